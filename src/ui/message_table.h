#pragma once

// The message table: every text the viewer sees, in nine languages.
// Each language fills one Strings value; Text and Message have no default constructor, so a
// table that leaves a member out does not compile.

#include <QString>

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
    template <class F>
    constexpr Message(F function) : function_(function) {}
    QString operator()(Args... args) const { return function_(args...); }

private:
    Function function_;
};

// Plain texts, in table order. The list drives the struct, the language tables and the QML map.
#define OLVA_PLAIN_TEXTS(X) \
    X(appName)              \
    X(retry)                \
    X(startupProfiles)      \
    X(startupPlaylists)     \
    X(startupSlow)          \
    X(storageFailed)        \
    X(errReadProfiles)

struct Strings {
#define OLVA_DECLARE_TEXT(key) Text key;
    OLVA_PLAIN_TEXTS(OLVA_DECLARE_TEXT)
#undef OLVA_DECLARE_TEXT

    Message<qint64> startupElapsed;
};

extern const Strings stringsEn;

// The current table and language code; English until a language is applied.
const Strings& S();
const QString& currentLanguage();
// Makes the language current; an unsupported code makes "en" current.
void applyLanguage(const QString& code);
// The first of the system's preferred languages that is supported, else "en".
QString deviceLanguage();
// The text between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE.
QString isolate(const QString& text);
