#pragma once

// The message table: every text C++ code reads (errors, sort labels, start-up lines), in nine
// languages. The texts only screens read live in a second table, `ScreenStrings` (screen_table.h),
// which few files include, so adding a screen text does not rebuild the code that includes this one.
//
// Each language fills one constant `Strings` and one constant `ScreenStrings` value with designated
// initialisers, member by member in the order of their keys headers. `Text` and `Message` have no
// default constructor and the lists are fixed-size arrays of `Text`, so a table that leaves a member
// out does not compile.
//
// A language file (`strings_xx.cpp`) is self-contained: its plain texts, lists and maps, and its own
// version of each parameterised message whose wording, word order or plural forms differ; for the
// others it names the English function (`en::key`). It defines `tables::xx()` and
// `screen_tables::xx()` returning its two tables; `OLVA_TABLE_LANGUAGES` below lists the codes once.
//
// QML reads both tables as one through the `Texts` singleton (ui/kit/texts.h): `Texts.retry`,
// `Texts.avatarFaceNames[3]`, `Texts.libraryNames["MOVIES"]`, and the parameterised messages through
// `Texts.format("upNextIn", [5])` (library arguments as the `Library` value or its name).

#include <QString>

#include <array>
#include <cstddef>

enum class Library;

class Text {
public:
    constexpr Text(const char16_t* value) : value_(value) {}
    QString str() const { return QString::fromUtf16(value_); }
    operator QString() const { return str(); }
    const char16_t* raw() const { return value_; }

private:
    const char16_t* value_;
};

template <class... Args>
class Message {
public:
    using Function = QString (*)(Args...);
    // From a function or a lambda without captures of exactly this signature.
    template <class F>
    constexpr Message(F function) : function_(function) {}
    QString operator()(Args... args) const { return function_(args...); }

private:
    Function function_;
};

// Texts keyed by a library.
struct LibraryTexts {
    Text LIVE;
    Text MOVIES;
    Text SERIES;
    const Text& operator[](Library library) const;
};

// Names of audio and subtitle languages keyed by their two-letter code.
#define OLVA_TRACK_LANGUAGE_KEYS(X)                                                                          \
    X(ar) X(bg) X(bn) X(bs) X(ca) X(cs) X(da) X(de) X(el) X(en) X(es) X(et) X(fa) X(fi) X(fr) X(he) X(hi)   \
    X(hr) X(hu) X(id) X(it) X(ja) X(ko) X(ku) X(lt) X(lv) X(mk) X(ms) X(nl) X(no) X(nb) X(pa) X(pl) X(pt)   \
    X(ro) X(ru) X(sk) X(sl) X(sq) X(sr) X(sv) X(ta) X(te) X(th) X(tr) X(uk) X(ur) X(vi) X(zh)

#define OLVA_DECLARE_TEXT(key) Text key;

struct TrackLanguageTexts {
    OLVA_TRACK_LANGUAGE_KEYS(OLVA_DECLARE_TEXT)
    // The text of that code; none for an unknown code.
    const Text* find(QStringView code) const;
};

// The members of a table from the four lists of its keys header (screen_table.h builds its own).
#define OLVA_DECLARE_LIST(key, size) std::array<Text, size> key;
#define OLVA_DECLARE_MAP(key, type) type key;
#define OLVA_DECLARE_MESSAGE(key, ...) Message<__VA_ARGS__> key;
#define OLVA_DECLARE_TABLE(PLAIN_TEXTS, LISTS, MAPS, MESSAGES)                                                   \
    PLAIN_TEXTS(OLVA_DECLARE_TEXT) LISTS(OLVA_DECLARE_LIST) MAPS(OLVA_DECLARE_MAP) MESSAGES(OLVA_DECLARE_MESSAGE)
// The declaration of an English parameterised message.
#define OLVA_DECLARE_EN(key, ...) QString key(__VA_ARGS__);

#include "text/message_keys.h"

struct Strings {
    OLVA_DECLARE_TABLE(OLVA_PLAIN_TEXTS, OLVA_LISTS, OLVA_MAPS, OLVA_MESSAGES)
};

// The English parameterised messages, which other languages reuse where their wording is the same.
namespace en {
OLVA_MESSAGES(OLVA_DECLARE_EN)
}

// The codes of the languages that have a table (`strings_xx.cpp`), English first.
#define OLVA_TABLE_LANGUAGES(X) X(en) X(ar) X(de) X(el) X(es) X(fr) X(it) X(pt) X(ru)

// Each language's table; none while that language's texts are not written yet.
namespace tables {
#define OLVA_DECLARE_TABLE_OF(code) const Strings* code();
OLVA_TABLE_LANGUAGES(OLVA_DECLARE_TABLE_OF)
#undef OLVA_DECLARE_TABLE_OF
}

// The table of a supported language code; none for other codes and for languages not written yet.
const Strings* stringsFor(QStringView code);

// The current table and language code; English until a language is applied.
const Strings& S();
const QString& currentLanguage();
// Makes the language current; an unsupported code, or one whose table is not written yet, makes "en"
// current.
void applyLanguage(const QString& code);
// Called after every applyLanguage that changes the table (the QML texts reload through it).
void setLanguageObserver(void (*observer)());
// The text between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE.
QString isolate(const QString& text);

// deviceLanguage, parseLanguage and languageInfo live in text/languages.h.
#include "text/languages.h"
