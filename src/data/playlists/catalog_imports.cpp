#include "data/playlists/catalog_imports.h"

#include "core/background.h"
#include "core/clock.h"
#include "data/m3u/m3u_client.h"
#include "data/playlists/catalog_reader.h"
#include "data/playlists/playlist_import_run.h"
#include "data/playlists/playlist_meta.h"
#include "data/playlists/playlist_store.h"
#include "data/playlists/summary_rows.h"
#include "data/providers/xtream_client.h"
#include "data/storage/catalog_writer.h"
#include "data/storage/database.h"

#include <QStringList>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace {

// Drops the last reference on a worker, where freeing a whole library does not hold up the loop.
template <class T>
void releaseInBackground(std::shared_ptr<const T> snapshot)
{
    backgroundPool().start([snapshot = std::move(snapshot)]() mutable {
        const bool last = snapshot.use_count() == 1;
        snapshot.reset();
#ifdef __GLIBC__
        // the rows were spread over the worker's heap arena; give its free pages back
        if (last)
            malloc_trim(0);
#endif
    });
}

} // namespace

CatalogImports::CatalogImports(AppDatabase& database, FileKeyCredentialCipher& cipher, XtreamClient& xtream,
                               M3uClient& m3u, CatalogReader& catalog)
    : database_(database), logins_(cipher), xtream_(xtream), m3u_(m3u), catalog_(catalog)
{
}

void CatalogImports::cancel(const QString& id)
{
    const auto runs = imports_.value(id);
    for (const auto& run : runs)
        run->cancel();
}

QCoro::Task<void> CatalogImports::sync(QString id, bool force, bool skipValidation, ImportProgressCallback onProgress)
{
    auto run = std::make_shared<ImportRun>();
    run->playlistId = id;
    run->onProgress = std::move(onProgress);
    // Registered before the lock is taken, so an import still queued can be cancelled too.
    imports_[id].push_back(run);
    auto unregister = [this, id, run] {
        auto found = imports_.find(id);
        if (found == imports_.end())
            return;
        std::erase(*found, run);
        if (found->empty())
            imports_.erase(found);
    };
    try {
        auto locked = locks_.withLock(id, [this, run, force, skipValidation] {
            return importUnderLock(run, force, skipValidation);
        });
        co_await std::move(locked);
    } catch (...) {
        unregister();
        throw;
    }
    unregister();
}

QCoro::Task<void> CatalogImports::importUnderLock(std::shared_ptr<ImportRun> run, bool force, bool skipValidation)
{
    const auto row = database_.playlist(run->playlistId);
    if (!row)
        co_return;
    run->name = row->name;
    if (run->cancelled) {
        const auto cancelled = ImportRun::cancellation();
        setSyncState(row->id, false, cancelled.message());
        throw cancelled;
    }
    if (!force && row->lastSync && nowMs() - *row->lastSync < catalogStaleAfterMs)
        co_return;

    std::optional<ProviderException> failure;
    try {
        setSyncState(row->id, true, std::nullopt);
        auto importing = importLibraries(run, *row, skipValidation);
        co_await std::move(importing);
    } catch (const ProviderException& e) {
        failure = e;
    } catch (...) {
        // The local database failed (full disk, read-only file): what the viewer can act on.
        ProviderFailureDetails details;
        details.cause = std::current_exception();
        failure = ProviderException(S().errLocalCatalog, details);
    }
    if (!failure)
        co_return;
    try {
        // The older catalog stays visible and dated: lastSync is left alone.
        setSyncState(row->id, false, failure->message());
    } catch (...) {
        // The row cannot be written either; the failure below still reaches the caller.
    }
    run->report(ImportStage::FAILED, &*failure);
    throw *failure;
}

QCoro::Task<void> CatalogImports::importLibraries(std::shared_ptr<ImportRun> run, PlaylistRow row, bool skipValidation)
{
    auto reading = logins_.read(row);
    const auto credentials = co_await std::move(reading);
    run->throwIfCancelled();
    auto& client = clientFor(row.type);
    if (!skipValidation) {
        if (row.type != PlaylistType::xtream)
            m3u_.forget(credentials.password, row.id);
        auto validation = unlessCancelled(run, client.validate(row.baseUrl, credentials, row.id, run->requests));
        co_await std::move(validation);
    }

    QStringList failedNames;
    bool retryable = false;
    std::optional<ProviderException> lastFailure;
    const auto fetchOf = [&](Library library) {
        return unlessCancelled(run, client.library(row.id, row.baseUrl, credentials, library, run->requests));
    };
    std::optional<QCoro::Task<LibrarySnapshot>> prefetched;
    for (size_t index = 0; index < allLibraries.size(); ++index) {
        const Library library = allLibraries[index];
        run->library = library;
        run->report(ImportStage::IMPORTING);
        // Let the loop repaint between libraries.
        auto turn = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(turn);
        run->throwIfCancelled();
        try {
            auto fetch = prefetched ? std::move(*std::exchange(prefetched, std::nullopt)) : fetchOf(library);
            auto snapshot = co_await std::move(fetch);
            // A library fetched ahead may have settled before the cancel came.
            run->throwIfCancelled();
            // The next library is asked for while this one is stored; a failure of this library's
            // request has already stopped that.
            if (index + 1 < allLibraries.size())
                prefetched = fetchOf(allLibraries[index + 1]);
            // Stored off the loop; the loop's reads see the previous library until the commit.
            auto stored = std::make_shared<const LibrarySnapshot>(std::move(snapshot));
            // The titles are read back in the same transaction, off the loop, as the library's
            // snapshot: the first browse finds them in memory.
            auto storing = database_.writer().transaction(
                [stored, playlistId = row.id, library](SqliteConnection& connection) {
                    storeLibrary(connection, playlistId, library, *stored);
                    return SummarySnapshot(std::make_shared<const std::vector<ItemRow>>(
                        readLibraryTitles(connection, playlistId, library)));
                });
            SummarySnapshot titles = co_await std::move(storing);
            releaseInBackground(catalog_.libraryStored(row.id, library, std::move(titles)));
            database_.changes().notify({Store::items, Store::categories, Store::meta});
            run->completed.push_back(library);
            run->itemCount += int(stored->items.size());
            // Freeing a hundred thousand rows takes the loop tens of milliseconds.
            releaseInBackground(std::move(stored));
            run->report(ImportStage::IMPORTING);
        } catch (const ProviderException& e) {
            if (e.providerWide() || e.cancelled())
                throw;
            failedNames << S().libraryNames[library].str();
            retryable = retryable || e.retryable();
            lastFailure = e;
        }
    }

    try {
        // The writer sits idle until the next import: its page cache, full of the rows it wrote,
        // need not stay in memory.
        auto shrinking = database_.writer().transaction([](SqliteConnection& connection) {
            connection.exec("PRAGMA shrink_memory");
        });
        co_await std::move(shrinking);
    } catch (const std::exception&) {
        // only memory was at stake
    }
    if (row.type != PlaylistType::xtream) {
        // The snapshot was sealed on a worker while the libraries were stored.
        auto storing = m3u_.saved(row.id);
        co_await std::move(storing);
        run->throwIfCancelled();
    }
    if (lastFailure) {
        ProviderFailureDetails details;
        details.retryable = retryable;
        throw ProviderException(failedNames.join(QStringLiteral(", ")) + QStringLiteral(" refresh failed. ") +
                                    lastFailure->message(),
                                details);
    }
    database_.transaction([&] {
        database_.connection().execute("UPDATE playlists SET syncing = 0, lastSync = ?, error = NULL WHERE id = ?",
                                       nowMs(), row.id);
        database_.putMeta(PlaylistMeta::sortFields(row.id), QStringLiteral("yes"));
    });
    database_.changes().notify({Store::playlists});
    run->report(ImportStage::COMPLETE);
}

QCoro::Task<void> CatalogImports::refreshStale()
{
    auto locked = staleLock_.withLock([this]() -> QCoro::Task<void> { return refreshStaleUnderLock(); });
    co_await std::move(locked);
}

QCoro::Task<void> CatalogImports::refreshStaleUnderLock()
{
    if (!interruptedReset_) {
        // Rows still marked syncing were left so by the end of the previous run.
        interruptedReset_ = true;
        database_.connection().execute("UPDATE playlists SET syncing = 0 WHERE syncing != 0");
        database_.changes().notify({Store::playlists});
    }
    for (const auto& row : database_.allPlaylists()) {
        const bool marker = database_.getMeta(PlaylistMeta::sortFields(row.id)).has_value();
        if (marker && row.lastSync && nowMs() - *row.lastSync < catalogStaleAfterMs)
            continue;
        try {
            // A catalog imported before the sort fields existed is imported again even when fresh.
            auto import = sync(row.id, !marker, false, {});
            co_await std::move(import);
        } catch (const ProviderException&) {
            // Stored as the playlist's error.
        }
    }
}

QCoro::Task<void> CatalogImports::loadDetails(CatalogItem item, bool force)
{
    auto locked = locks_.withLock(item.playlistId, [this, id = item.id, force]() -> QCoro::Task<void> {
        return loadDetailsUnderLock(id, force);
    });
    co_await std::move(locked);
}

QCoro::Task<void> CatalogImports::loadDetailsUnderLock(QString itemId, bool force)
{
    const auto stored = database_.item(itemId);
    if (!stored)
        co_return;
    if (!force && stored->detailSync && nowMs() - *stored->detailSync < catalogStaleAfterMs)
        co_return;
    const auto playlist = database_.playlist(stored->playlistId);
    if (!playlist)
        co_return;
    auto reading = logins_.read(*playlist);
    const auto credentials = co_await std::move(reading);
    auto asking = clientFor(playlist->type).details(playlist->baseUrl, credentials, *stored);
    const auto snapshot = co_await std::move(asking);

    database_.transaction([&] {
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
    database_.changes().notify({Store::items, Store::meta});
}

XtreamClient& CatalogImports::clientFor(PlaylistType type)
{
    if (type == PlaylistType::xtream)
        return xtream_;
    return m3u_;
}

void CatalogImports::setSyncState(const QString& id, bool syncing, const std::optional<QString>& error)
{
    database_.connection().execute("UPDATE playlists SET syncing = ?, error = ? WHERE id = ?", syncing, error, id);
    database_.changes().notify({Store::playlists});
}
