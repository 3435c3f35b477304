#pragma once

// Keys of the "meta" table that belong to one playlist.

#include <QString>

namespace PlaylistMeta {
// "yes" once the last complete import stored the sort fields (added, year, rating).
inline QString sortFields(const QString& playlistId) { return QStringLiteral("sort-fields-v1:") + playlistId; }
// "yes" once the live library was stored with guide channel ids.
inline QString guideMapping(const QString& playlistId) { return QStringLiteral("guide-mapping-v3:") + playlistId; }
// The TMDB id the provider's details named for a title.
inline QString providerTmdb(const QString& itemId) { return QStringLiteral("provider-tmdb:") + itemId; }
// The sealed full text of an imported M3U file.
inline QString m3uFile(const QString& playlistId) { return QStringLiteral("m3u-file:") + playlistId; }
// The sealed M3U snapshot.
inline QString m3uSnapshot(const QString& playlistId) { return QStringLiteral("m3u:") + playlistId; }
// Metadata cache entries of the playlist's titles.
inline QString tmdbInfoPrefix(const QString& playlistId) { return QStringLiteral("tmdb-info:") + playlistId + ':'; }
}
