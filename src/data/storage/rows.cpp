/*
 * Converts between database rows and the app's types. The readers build each row struct from an
 * SqlRow by column name, code() gives the text stored for a Library or ContentKind, and itemModel
 * and playlistModel turn row structs into the model types. Each column a reader names must be in
 * the query's result, because SqlRow raises StorageError for a missing column.
 */
#include "data/storage/rows.h"

#include "data/storage/sqlite.h"

// Starts from a full copy and replaces only the fields whose outer optional is set. An empty inner
// optional in detailSync or epgChannelId sets that field to null.
ItemRow ItemRow::copyWith(const Changes& changes) const
{
    ItemRow copy = *this;
    if (changes.description)
        copy.description = *changes.description;
    if (changes.detailSync)
        copy.detailSync = *changes.detailSync;
    if (changes.epgChannelId)
        copy.epgChannelId = *changes.epgChannelId;
    return copy;
}

std::string_view code(Library library)
{
    // These strings are what the library column stores, so they must keep matching the text in
    // rows already written.
    switch (library) {
    case Library::LIVE: return "LIVE";
    case Library::MOVIES: return "MOVIES";
    case Library::SERIES: return "SERIES";
    }
    // This line is reached only for a value outside the listed enumerators, and it gives an empty
    // view.
    return {};
}

std::string_view code(ContentKind kind)
{
    switch (kind) {
    case ContentKind::MOVIE: return "MOVIE";
    case ContentKind::EPISODE: return "EPISODE";
    case ContentKind::LIVE: return "LIVE";
    case ContentKind::SERIES: return "SERIES";
    }
    return {};
}

PlaylistRow playlistRow(const SqlRow& row)
{
    // Braced initialisation is positional, so these readers must follow PlaylistRow's field order.
    // A NULL type column reaches playlistTypeOf as an empty optional.
    return {row.text("id"),          row.text("name"),     row.text("baseUrl"),
            row.text("credentials"), row.optInteger("lastSync"), row.flag("syncing"),
            row.optText("error"),    playlistTypeOf(row.optText("type"))};
}

ItemRow itemRow(const SqlRow& row)
{
    ItemRow item;
    item.id = row.text("id");
    item.playlistId = row.text("playlistId");
    item.categoryId = row.text("categoryId");
    item.library = libraryFrom(row.text("library"));
    item.remoteId = row.text("remoteId");
    item.kind = contentKindFrom(row.text("kind"));
    item.title = row.text("title");
    item.subtitle = row.text("subtitle");
    item.description = row.text("description");
    item.artworkUrl = row.optText("artworkUrl");
    item.extension = row.text("extension");
    item.parentId = row.optText("parentId");
    item.sortOrder = row.integer("sortOrder");
    item.detailSync = row.optInteger("detailSync");
    item.epgChannelId = row.optText("epgChannelId");
    item.added = row.optInteger("added");
    item.year = row.optInteger("year");
    item.rating = row.optReal("rating");
    item.tmdbId = row.optInteger("tmdbId");
    item.genre = row.optText("genre");
    // The column is named cast, which is an SQL keyword, so the migration quotes it. Reading it by
    // name here needs no quoting.
    item.cast = row.optText("cast");
    item.director = row.optText("director");
    return item;
}

CategoryRow categoryRow(const SqlRow& row)
{
    return {row.text("id"), row.text("playlistId"), row.text("name"), libraryFrom(row.text("library")),
            row.integer("sortOrder")};
}

FavoriteRow favoriteRow(const SqlRow& row)
{
    return {row.text("profileId"), row.text("playlistId"), row.text("contentId"),
            contentKindFrom(row.text("kind")), row.integer("createdAt")};
}

GuideStatus guideStatusRow(const SqlRow& row)
{
    return {row.text("playlistId"), row.optInteger("lastSync"), row.optInteger("attemptedAt"),
            row.flag("syncing"), row.optText("error")};
}

Programme programmeRow(const SqlRow& row)
{
    return {row.text("playlistId"), row.text("channelId"), row.integer("startsAt"),
            row.integer("endsAt"),  row.text("title"),     row.text("description")};
}

PlaybackProgress progressRow(const SqlRow& row)
{
    return {row.text("profileId"),         row.text("playlistId"),  row.text("contentId"),
            contentKindFrom(row.text("kind")), row.integer("positionMs"), row.integer("durationMs"),
            row.integer("updatedAt")};
}

CatalogItem itemModel(const ItemRow& row)
{
    CatalogItem item;
    item.id = row.id;
    item.playlistId = row.playlistId;
    item.title = row.title;
    item.subtitle = row.subtitle;
    item.description = row.description;
    item.kind = row.kind;
    // The seed is derived from the library alone, so every item of one library gets the same seed.
    item.artSeed = javaHashCode(name(row.library));
    item.artworkUrl = row.artworkUrl;
    item.remoteId = row.remoteId;
    item.extension = row.extension;
    item.parentId = row.parentId;
    item.epgChannelId = row.epgChannelId;
    // Only episodes decode sortOrder. For example, 20005 gives season 2 and episode 5.
    if (row.kind == ContentKind::EPISODE) {
        // episode rows keep season × 10000 + episode in sortOrder
        const qint64 remainder = row.sortOrder % 10000;
        item.seasonNumber = int(row.sortOrder / 10000);
        // C++ % keeps the sign of the dividend, so this branch keeps episodeNumber within 0 to
        // 9999 when sortOrder is negative.
        item.episodeNumber = int(remainder < 0 ? remainder + 10000 : remainder);
    }
    // The model does not receive categoryId, sortOrder, or the columns added, year, rating,
    // tmdbId, genre, cast and director.
    return item;
}

Playlist playlistModel(const PlaylistRow& row)
{
    // Credentials stay in the row and are not part of the Playlist model.
    return {row.id, row.name, row.baseUrl, row.lastSync, row.syncing, row.error, row.type};
}
