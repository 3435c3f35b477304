// Writing one imported library.

#include "data/playlist_store.h"

#include "data/database.h"
#include "data/playlist_meta.h"
#include "data/xtream_client.h"

#include <QHash>

namespace {
// Both statements number their parameters alike, so one binding serves either. A new title, or one
// stored elsewhere (another library or playlist, or an episode), is written whole; a title stored in
// this library already is rewritten in place, and only when something differs, so that a re-import
// of an unchanged catalog writes nothing. Neither touches an indexed column in place.
const std::string insertSql =
    "INSERT OR REPLACE INTO items (id, playlistId, categoryId, library, remoteId, kind, title, subtitle, "
    "description, artworkUrl, extension, parentId, sortOrder, detailSync, epgChannelId, added, year, rating, "
    "tmdbId, genre, \"cast\", director) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, NULL, "
    "?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22)";
// A blank description (bound as '') keeps the stored one; detailSync is never replaced.
const std::string updateSql =
    "UPDATE items SET categoryId = ?3, remoteId = ?5, kind = ?6, title = ?7, subtitle = ?8, "
    "description = CASE WHEN ?9 = '' THEN description ELSE ?9 END, artworkUrl = ?10, extension = ?11, "
    "sortOrder = ?13, epgChannelId = ?15, added = ?16, year = ?17, rating = ?18, tmdbId = ?19, genre = ?20, "
    "\"cast\" = ?21, director = ?22 WHERE id = ?1 AND (categoryId IS NOT ?3 OR remoteId IS NOT ?5 OR "
    "kind IS NOT ?6 OR title IS NOT ?7 OR subtitle IS NOT ?8 OR (?9 <> '' AND description IS NOT ?9) OR "
    "artworkUrl IS NOT ?10 OR extension IS NOT ?11 OR sortOrder IS NOT ?13 OR epgChannelId IS NOT ?15 OR "
    "added IS NOT ?16 OR year IS NOT ?17 OR rating IS NOT ?18 OR tmdbId IS NOT ?19 OR genre IS NOT ?20 OR "
    "\"cast\" IS NOT ?21 OR director IS NOT ?22)";

// Binds everything but the playlist and library, which stay bound for the whole library.
void bindTitle(SqlStatement& statement, const ItemRow& item)
{
    statement.bind(1, item.id);
    statement.bind(3, item.categoryId);
    statement.bind(5, item.remoteId);
    statement.bind(6, code(item.kind));
    statement.bind(7, item.title);
    statement.bind(8, item.subtitle);
    if (item.description.trimmed().isEmpty())
        statement.bind(9, std::string_view(""));
    else
        statement.bind(9, item.description);
    statement.bind(10, item.artworkUrl);
    statement.bind(11, item.extension);
    statement.bind(12, item.parentId);
    statement.bind(13, item.sortOrder);
    statement.bind(15, item.epgChannelId);
    statement.bind(16, item.added);
    statement.bind(17, item.year);
    statement.bind(18, item.rating);
    statement.bind(19, item.tmdbId);
    statement.bind(20, item.genre);
    statement.bind(21, item.cast);
    statement.bind(22, item.director);
}
} // namespace

void storeLibrary(AppDatabase& database, const QString& playlistId, Library library, const LibrarySnapshot& snapshot)
{
    auto& connection = database.connection();
    const QString libraryName = name(library);

    // A re-import rewrites the titles it finds again in place and deletes only those that vanished:
    // dropping the library and inserting it anew would rebuild every index entry.
    QHash<QString, bool> stored; // id → found again
    {
        auto& select = connection.cached("SELECT id FROM items WHERE playlistId = ? AND library = ? AND "
                                         "parentId IS NULL");
        select.bindAll(playlistId, libraryName);
        const SqlRow row = select.row();
        while (select.step())
            stored.insert(row.text("id"), false);
        select.reset();
    }
    connection.execute("DELETE FROM categories WHERE playlistId = ? AND library = ?", playlistId, libraryName);
    for (const auto& category : snapshot.categories)
        database.putCategory(category);

    auto& insert = connection.cached(insertSql);
    auto& update = connection.cached(updateSql);
    for (auto* statement : {&insert, &update}) {
        statement->reset();
        statement->bind(2, playlistId);
        statement->bind(4, code(library));
    }
    for (const auto& item : snapshot.items) {
        const auto found = stored.find(item.id);
        const bool known = found != stored.end();
        if (known)
            *found = true;
        auto& statement = known && !item.parentId ? update : insert;
        bindTitle(statement, item);
        statement.run();
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (!it.value())
            connection.execute("DELETE FROM items WHERE id = ?", it.key());

    if (library == Library::LIVE)
        database.putMeta(PlaylistMeta::guideMapping(playlistId), QStringLiteral("yes"), false);
    if (library == Library::SERIES)
        connection.execute("DELETE FROM items WHERE playlistId = ? AND parentId IS NOT NULL AND parentId NOT IN "
                           "(SELECT id FROM items WHERE playlistId = ? AND library = ? AND parentId IS NULL)",
                           playlistId, playlistId, libraryName);
}
