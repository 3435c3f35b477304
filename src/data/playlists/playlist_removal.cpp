// Deleting a playlist with everything stored for it, and clearing its imported catalog.

#include "core/clock.h"
#include "data/storage/database.h"
#include "data/m3u/m3u_client.h"
#include "data/playlists/playlist_meta.h"
#include "data/playlists/playlist_repository.h"

// Runs the removal under the per-playlist lock, so it cannot interleave with another locked task
// on the same id, such as a clear of its catalog.
QCoro::Task<void> PlaylistRepository::remove(QString id, bool journal)
{
    auto locked = locks_.withLock(id, [this, id, journal]() -> QCoro::Task<void> {
        return removeUnderLock(id, journal);
    });
    co_await std::move(locked);
}

QCoro::Task<void> PlaylistRepository::removeUnderLock(QString id, bool journal)
{
    // The hook is awaited before any row goes, while the playlist's rows can still be read.
    if (deletionHook_)
        co_await deletionHook_(id);
    // Every deletion shares one transaction, so either the playlist and all rows keyed to it go,
    // or none do.
    database_.transaction([&] {
        auto& connection = database_.connection();
        // Progress and favorites go here too, unlike in a clear of the saved catalog.
        for (const char* table : {"progress", "favorites", "programmes", "categories", "items"})
            connection.execute(std::string("DELETE FROM ") + table + " WHERE playlistId = ?", id);
        // Each helper names a family of meta keys belonging to this playlist, and every key
        // starting with one of them is deleted.
        for (const auto& prefix :
             {PlaylistMeta::tmdbInfoPrefix(id), PlaylistMeta::providerTmdb(id + ':'), PlaylistMeta::guideMapping(id),
              PlaylistMeta::sortFields(id), PlaylistMeta::m3uSnapshot(id), PlaylistMeta::m3uFile(id)})
            deleteMetaPrefix(prefix);
        connection.execute("DELETE FROM guideStatus WHERE playlistId = ?", id);
        // The playlists row goes last, after every row that refers to it by playlistId.
        connection.execute("DELETE FROM playlists WHERE id = ?", id);
    });
    // The cached summaries are emptied for every playlist, not only this one.
    summaries_.clear();
    m3u_.drop(id);
    // With journal false, no journal entry is recorded for the removal.
    if (journal)
        recordPlaylist(id);
    // Every store is announced, since rows in each may have gone.
    database_.changes().notify(StoreSet(allStores));
}

QCoro::Task<void> PlaylistRepository::clearSaved(QString id)
{
    // Imports in progress or queued are cancelled before the lock is awaited.
    cancelSync(id);
    auto locked = locks_.withLock(id, [this, id]() -> QCoro::Task<void> {
        database_.transaction([&] {
            auto& connection = database_.connection();
            // guideStatus goes with the catalog here, while progress and favorites stay.
            for (const char* table : {"programmes", "categories", "items", "guideStatus"})
                connection.execute(std::string("DELETE FROM ") + table + " WHERE playlistId = ?", id);
            for (const auto& prefix :
                 {PlaylistMeta::guideMapping(id), PlaylistMeta::sortFields(id), PlaylistMeta::m3uSnapshot(id)})
                deleteMetaPrefix(prefix);
            // The playlist row stays, with lastSync and error set to NULL.
            connection.execute("UPDATE playlists SET lastSync = NULL, error = NULL WHERE id = ?", id);
        });
        summaries_.clear();
        m3u_.drop(id);
        // Only the stores this clear touched are announced.
        database_.changes().notify(
            {Store::playlists, Store::items, Store::categories, Store::meta, Store::programmes, Store::guideStatus});
        co_return;
    });
    co_await std::move(locked);
}
