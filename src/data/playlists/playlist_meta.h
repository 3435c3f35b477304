#pragma once

// What belongs to one playlist: its keys in the "meta" table and the tables holding its rows,
// with what deleting the playlist and clearing its saved catalog remove. A domain that stores
// rows or meta keys per playlist declares them here, once.

#include <QString>
#include <array>

namespace PlaylistMeta {
// "yes" once the last complete import stored the sort fields (added, year, rating).
inline QString sortFields(const QString& playlistId) { return QStringLiteral("sort-fields-v1:") + playlistId; }
// "yes" once the live library was stored with guide channel ids.
inline QString guideMapping(const QString& playlistId) { return QStringLiteral("guide-mapping-v3:") + playlistId; }
// The TMDB id the provider's details named for a title.
inline QString providerTmdb(const QString& itemId) { return QStringLiteral("provider-tmdb:") + itemId; }
// Every providerTmdb key of the playlist's titles, whose ids start with the playlist id.
inline QString providerTmdbPrefix(const QString& playlistId) { return providerTmdb(playlistId + QLatin1Char(':')); }
// The sealed full text of an imported M3U file.
inline QString m3uFile(const QString& playlistId) { return QStringLiteral("m3u-file:") + playlistId; }
// The sealed M3U snapshot.
inline QString m3uSnapshot(const QString& playlistId) { return QStringLiteral("m3u:") + playlistId; }
// Metadata cache entries of the playlist's titles.
inline QString tmdbInfoPrefix(const QString& playlistId) { return QStringLiteral("tmdb-info:") + playlistId + ':'; }
}

// Which of the two ways of forgetting a playlist's data removes something. Clearing drops the
// imported catalog and guide and keeps the playlist with what the viewer made of it.
struct PlaylistErasure {
    bool onDelete;
    bool onClear;
};

// A table whose rows carry the playlist's id in a "playlistId" column.
struct PlaylistTable {
    const char* name;
    PlaylistErasure erased;
};

inline constexpr std::array playlistTables{
    PlaylistTable{"progress", {true, false}},
    PlaylistTable{"favorites", {true, false}},
    PlaylistTable{"programmes", {true, true}},
    PlaylistTable{"categories", {true, true}},
    PlaylistTable{"items", {true, true}},
    PlaylistTable{"guideStatus", {true, true}},
    // The download queue removes these itself, with their files, through the deletion hook.
    PlaylistTable{"downloads", {false, false}},
};

// The meta keys that start with a prefix made from the playlist's id.
struct PlaylistMetaPrefix {
    QString (*of)(const QString& playlistId);
    PlaylistErasure erased;
};

inline constexpr std::array playlistMetaPrefixes{
    PlaylistMetaPrefix{PlaylistMeta::tmdbInfoPrefix, {true, false}},
    PlaylistMetaPrefix{PlaylistMeta::providerTmdbPrefix, {true, false}},
    PlaylistMetaPrefix{PlaylistMeta::guideMapping, {true, true}},
    PlaylistMetaPrefix{PlaylistMeta::sortFields, {true, true}},
    PlaylistMetaPrefix{PlaylistMeta::m3uSnapshot, {true, true}},
    // The file is the playlist itself: only deleting it goes.
    PlaylistMetaPrefix{PlaylistMeta::m3uFile, {true, false}},
};
