#include "text/message_table.h"

#include "core/models.h"

namespace {
struct Registered {
    QStringView code;
    const Strings* (*table)();
};

// Every language's table, one line each.
constexpr Registered registry[] = {
    {u"en", tables::en}, {u"ar", tables::ar}, {u"de", tables::de}, {u"el", tables::el}, {u"es", tables::es},
    {u"fr", tables::fr}, {u"it", tables::it}, {u"pt", tables::pt}, {u"ru", tables::ru},
};

struct Current {
    const Strings* table = tables::en();
    QString code = QStringLiteral("en");
    void (*observer)() = nullptr;
};

Current& current()
{
    static Current state;
    return state;
}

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
    for (const Registered& entry : registry) {
        if (entry.code == code)
            return entry.table();
    }
    return nullptr;
}

const Strings& S()
{
    return *current().table;
}

const QString& currentLanguage()
{
    return current().code;
}

void applyLanguage(const QString& code)
{
    const Strings* table = stringsFor(code);
    Current& state = current();
    const Strings* previous = state.table;
    state.table = table ? table : tables::en();
    state.code = table ? code : QStringLiteral("en");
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
