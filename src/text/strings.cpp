/*
 * Keeps a registry of each language's message and screen tables and one current language shared by
 * the whole program. applyLanguage looks a code up in the registry and keeps it only when both of
 * its tables exist; otherwise it uses the en tables and the code "en". It then calls the observer
 * if the message table changed. S(), screenStrings() and currentLanguage() all read that same
 * state. The text maps resolve a string key by matching it against member names spelled out by the
 * key macros.
 */
#include "text/screen_table.h"

#include "core/models.h"

namespace {
struct Registered {
    QStringView code;
    const Strings* (*table)();
    const ScreenStrings* (*screenTable)();
};

// Every language's two tables.
#define OLVA_REGISTER(code) {u"" #code, tables::code, screen_tables::code},
// The same language list declares tables and screen_tables, so every entry has both accessors; u""
// #code turns the code token into a UTF-16 literal.
constexpr Registered registry[] = {OLVA_TABLE_LANGUAGES(OLVA_REGISTER)};
#undef OLVA_REGISTER

// Exact, case-sensitive linear search; an unregistered code gives nullptr.
const Registered* registered(QStringView code)
{
    for (const Registered& entry : registry) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

struct Current {
    const Strings* table = tables::en();
    const ScreenStrings* screenTable = screen_tables::en();
    QString code = QStringLiteral("en");
    void (*observer)() = nullptr;
};

Current& current()
{
    // Initialised on first call, so the en defaults are in place even when S() runs during another
    // file's static initialisation.
    static Current state;
    return state;
}

// Returns the member whose listed name equals key, checked in list order, and nullptr when none
// match; for example "fit" does not find FIT.
template <class Map>
const Text* findKey(const Map& map, QStringView key, std::initializer_list<std::pair<QLatin1String, Text Map::*>> keys)
{
    for (const auto& [name, member] : keys) {
        if (key == name)
            return &(map.*member);
    }
    return nullptr;
}
}

#define OLVA_KEY_ENTRY(Type, key) {QLatin1String(#key), &Type::key},

const Text& LibraryTexts::operator[](Library library) const
{
    switch (library) {
    case Library::LIVE:
        return LIVE;
    case Library::MOVIES:
        return MOVIES;
    case Library::SERIES:
        break;
    }
    return SERIES;
}

const Text* PosterSizeTexts::find(QStringView code) const
{
#define OLVA_ENTRY(key) OLVA_KEY_ENTRY(PosterSizeTexts, key)
    return findKey(*this, code, {OLVA_POSTER_SIZE_KEYS(OLVA_ENTRY)});
#undef OLVA_ENTRY
}

const Text* AspectTexts::find(QStringView name) const
{
#define OLVA_ENTRY(key) OLVA_KEY_ENTRY(AspectTexts, key)
    return findKey(*this, name, {OLVA_ASPECT_KEYS(OLVA_ENTRY)});
#undef OLVA_ENTRY
}

const Text* TrackLanguageTexts::find(QStringView code) const
{
#define OLVA_ENTRY(key) OLVA_KEY_ENTRY(TrackLanguageTexts, key)
    return findKey(*this, code, {OLVA_TRACK_LANGUAGE_KEYS(OLVA_ENTRY)});
#undef OLVA_ENTRY
}

const Strings* stringsFor(QStringView code)
{
    const Registered* entry = registered(code);
    return entry ? entry->table() : nullptr;
}

const ScreenStrings* screenStringsFor(QStringView code)
{
    const Registered* entry = registered(code);
    return entry ? entry->screenTable() : nullptr;
}

const Strings& S()
{
    return *current().table;
}

const ScreenStrings& screenStrings()
{
    return *current().screenTable;
}

const QString& currentLanguage()
{
    return current().code;
}

// The observer fires only on a change of message table. Reapplying the current language stays
// silent, and so does an unwritten code while en is current.
void applyLanguage(const QString& code)
{
    const Strings* table = stringsFor(code);
    const ScreenStrings* screenTable = screenStringsFor(code);
    const bool written = table && screenTable;
    Current& state = current();
    const Strings* previous = state.table;
    state.table = written ? table : tables::en();
    state.screenTable = written ? screenTable : screen_tables::en();
    state.code = written ? code : QStringLiteral("en");
    if (state.table != previous && state.observer)
        state.observer();
}

void setLanguageObserver(void (*observer)())
{
    current().observer = observer;
}

QString isolate(const QString& text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}
