// A title's details loaded on demand, and the stream URL resolved just before playback.

#include "core/clock.h"
#include "data/storage/database.h"
#include "core/errors.h"
#include "data/m3u/m3u_client.h"
#include "data/playlists/playlist_meta.h"
#include "data/playlists/playlist_repository.h"
#include "data/providers/provider_errors.h"
#include "data/providers/xtream_client.h"
#include "data/providers/xtream_urls.h"
#include "text/message_table.h"

// The lock is taken for the item's playlist, so loading details waits for that playlist's imports
// and updates.
QCoro::Task<void> PlaylistRepository::loadDetails(CatalogItem item, bool force)
{
    const QString playlistId = item.playlistId;
    // Built apart from the co_await: g++ 12 destroys temporaries of a co_await expression twice.
    auto locked = locks_.withLock(playlistId, [this, id = item.id, force]() -> QCoro::Task<void> {
        return loadDetailsUnderLock(id, force);
    });
    co_await std::move(locked);
}

QCoro::Task<void> PlaylistRepository::loadDetailsUnderLock(QString itemId, bool force)
{
    const auto stored = database_.item(itemId);
    if (!stored)
        co_return;
    // Skipped without force when details were loaded less than staleAfterMs ago. For example, a
    // detailSync 10 ms old returns at once, while a missing detailSync always loads.
    if (!force && stored->detailSync && nowMs() - *stored->detailSync < staleAfterMs)
        co_return;
    const auto playlist = database_.playlist(stored->playlistId);
    if (!playlist)
        co_return;
    const auto credentials = co_await readCredentials(*playlist);
    // The provider client is chosen by the playlist's type, with the login read from the sealed
    // row.
    const auto snapshot = co_await clientFor(playlist->type).details(playlist->baseUrl, credentials, *stored);

    database_.transaction([&] {
        // Returned episodes replace all of the item's children: every row with this parentId is
        // deleted, then each new episode is written.
        if (snapshot.episodes) {
            database_.connection().execute("DELETE FROM items WHERE parentId = ?", itemId);
            for (const auto& episode : *snapshot.episodes)
                database_.putItem(episode);
        }
        // Read again: the list import may have replaced the row while the provider answered.
        if (const auto current = database_.item(itemId))
            database_.putItem(current->copyWith({.description = snapshot.description, .detailSync = nowMs(), .epgChannelId = {}}));
        if (snapshot.tmdbId)
            database_.putMeta(PlaylistMeta::providerTmdb(itemId), QString::number(*snapshot.tmdbId), false);
    });
    // Items and meta are announced once the transaction is done, whether or not episodes or a TMDB
    // id came back.
    database_.changes().notify({Store::items, Store::meta});
}

QCoro::Task<CatalogItem> PlaylistRepository::resolvePlayback(CatalogItem item)
{
    const auto playlist = database_.playlist(item.playlistId);
    if (!playlist)
        throw ProviderException(S().errPlaylistRemoved);
    const auto credentials = co_await readCredentials(*playlist);
    // An Xtream URL is built locally; an M3U URL is asked of the client, and a series must first
    // be narrowed to an episode.
    if (playlist->type == PlaylistType::xtream)
        co_return item.withStreamUrl(XtreamUrls::stream(playlist->baseUrl, credentials, item));
    check(item.kind != ContentKind::SERIES, S().errChooseEpisode);
    const QString url = co_await m3u_.streamUrl(item.playlistId, credentials, item.remoteId);
    co_return item.withStreamUrl(url);
}
