#include "message_runs.h"

#include "text/languages.h"

namespace {
void addMap(std::vector<TextEntry>& entries, const QString& key, const LibraryTexts& map)
{
    for (Library library : allLibraries)
        entries.push_back({key + u'.' + name(library), map[library].str()});
}

#define OLVA_ADD_ENTRY(name) entries.push_back({key + QStringLiteral("." #name), map.name.str()});
void addMap(std::vector<TextEntry>& entries, const QString& key, const PosterSizeTexts& map)
{
    OLVA_POSTER_SIZE_KEYS(OLVA_ADD_ENTRY)
}

void addMap(std::vector<TextEntry>& entries, const QString& key, const AspectTexts& map)
{
    OLVA_ASPECT_KEYS(OLVA_ADD_ENTRY)
}

void addMap(std::vector<TextEntry>& entries, const QString& key, const TrackLanguageTexts& map)
{
    OLVA_TRACK_LANGUAGE_KEYS(OLVA_ADD_ENTRY)
}
#undef OLVA_ADD_ENTRY
}

std::vector<TextEntry> textEntries(const Strings& table)
{
    std::vector<TextEntry> entries;
#define OLVA_ADD_TEXT(key) entries.push_back({QStringLiteral(#key), table.key.str()});
    OLVA_PLAIN_TEXTS(OLVA_ADD_TEXT)
#undef OLVA_ADD_TEXT
#define OLVA_ADD_LIST(key, size)                                                        \
    for (std::size_t i = 0; i < size; ++i)                                              \
        entries.push_back({QStringLiteral(#key "[%1]").arg(i), table.key[i].str()});
    OLVA_LISTS(OLVA_ADD_LIST)
#undef OLVA_ADD_LIST
#define OLVA_ADD_MAP(key, type) addMap(entries, QStringLiteral(#key), table.key);
    OLVA_MAPS(OLVA_ADD_MAP)
#undef OLVA_ADD_MAP
    return entries;
}

std::vector<std::pair<QString, const Strings*>> writtenTables()
{
    std::vector<std::pair<QString, const Strings*>> tables;
    for (const LanguageInfo& info : supportedLanguages()) {
        if (const Strings* table = stringsFor(info.code))
            tables.emplace_back(info.code, table);
    }
    return tables;
}
