/*
 * Flattens a language's message and screen tables into key/text entries. It also caches one
 * WholeTable per language that has both tables written. X-macro lists from the table headers
 * decide which fields are visited, so a key added to those lists appears here without further
 * change. writtenTables walks the supported languages in picker order and keeps the ones
 * wholeTableFor finds.
 */
#include "message_runs.h"

#include "text/languages.h"

namespace {
void addMap(std::vector<TextEntry>& entries, const QString& key, const LibraryTexts& map)
{
    // Gives one entry per library, keyed by the map's key, a dot and the library's name.
    for (Library library : allLibraries)
        entries.push_back({key + u'.' + name(library), map[library].str()});
}

// The per-field step for fixed-key maps stringizes the field name, so key "k" and field f give
// "k.f".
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

std::vector<TextEntry> textEntries(const WholeTable& table)
{
    std::vector<TextEntry> entries;
#define OLVA_ADD_TEXT(key) entries.push_back({QStringLiteral(#key), table.key.str()});
// Lists give one entry per index, such as "monthsShort[0]", up to the size the macro list states.
#define OLVA_ADD_LIST(key, size)                                                        \
    for (std::size_t i = 0; i < size; ++i)                                              \
        entries.push_back({QStringLiteral(#key "[%1]").arg(i), table.key[i].str()});
#define OLVA_ADD_MAP(key, type) addMap(entries, QStringLiteral(#key), table.key);
    OLVA_PLAIN_TEXTS(OLVA_ADD_TEXT)
    OLVA_LISTS(OLVA_ADD_LIST)
    OLVA_MAPS(OLVA_ADD_MAP)
    OLVA_SCREEN_PLAIN_TEXTS(OLVA_ADD_TEXT)
    OLVA_SCREEN_LISTS(OLVA_ADD_LIST)
    OLVA_SCREEN_MAPS(OLVA_ADD_MAP)
#undef OLVA_ADD_MAP
#undef OLVA_ADD_LIST
#undef OLVA_ADD_TEXT
    return entries;
}

const WholeTable* wholeTableFor(QStringView code)
{
    // Built once on the first call. It copies both tables into a WholeTable for each supported
    // language. Languages missing either table are left out, so lookups for them return nullptr.
    static const std::vector<std::pair<QString, WholeTable>> written = [] {
        std::vector<std::pair<QString, WholeTable>> tables;
        for (const LanguageInfo& info : supportedLanguages()) {
            const Strings* strings = stringsFor(info.code);
            const ScreenStrings* screen = screenStringsFor(info.code);
            if (strings && screen)
                tables.emplace_back(info.code, WholeTable{*strings, *screen});
        }
        return tables;
    }();
    // A linear search, compared against the code by value, over at most the supported languages.
    for (const auto& [writtenCode, table] : written) {
        if (writtenCode == code)
            return &table;
    }
    return nullptr;
}

std::vector<std::pair<QString, const WholeTable*>> writtenTables()
{
    std::vector<std::pair<QString, const WholeTable*>> tables;
    for (const LanguageInfo& info : supportedLanguages()) {
        if (const WholeTable* table = wholeTableFor(info.code))
            tables.emplace_back(info.code, table);
    }
    return tables;
}
