// Importing a playlist's catalog library by library, with progress reports and cancellation.

#include "core/clock.h"
#include "data/storage/database.h"
#include "data/m3u/m3u_client.h"
#include "data/playlists/playlist_import_run.h"
#include "data/playlists/playlist_meta.h"
#include "data/playlists/playlist_store.h"
#include "data/providers/xtream_client.h"

#include <QStringList>
#include <chrono>
#include <qcoro/qcorotimer.h>

QCoro::Task<void> PlaylistRepository::sync(QString id, bool force, ProgressCallback onProgress)
{
    co_await syncCatalog(std::move(id), force, false, std::move(onProgress));
}

void PlaylistRepository::cancelSync(const QString& id)
{
    const auto runs = imports_.value(id);
    for (const auto& run : runs)
        run->cancel();
}

QCoro::Task<void> PlaylistRepository::syncCatalog(QString id, bool force, bool skipValidation,
                                                  ProgressCallback onProgress)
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

QCoro::Task<void> PlaylistRepository::importUnderLock(std::shared_ptr<ImportRun> run, bool force, bool skipValidation)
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
    if (!force && row->lastSync && nowMs() - *row->lastSync < staleAfterMs)
        co_return;

    std::optional<ProviderException> failure;
    try {
        setSyncState(row->id, true, std::nullopt);
        co_await importLibraries(run, *row, skipValidation);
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

QCoro::Task<void> PlaylistRepository::importLibraries(std::shared_ptr<ImportRun> run, PlaylistRow row,
                                                      bool skipValidation)
{
    const auto credentials = co_await readCredentials(row);
    auto& client = clientFor(row.type);
    if (!skipValidation) {
        if (row.type != PlaylistType::xtream)
            m3u_.forget(credentials.password, row.id);
        auto validation = unlessCancelled(run, client.validate(row.baseUrl, credentials, row.id));
        co_await std::move(validation);
    }

    QStringList failedNames;
    bool retryable = false;
    std::optional<ProviderException> lastFailure;
    const auto fetchOf = [&](Library library) {
        return unlessCancelled(run, client.library(row.id, row.baseUrl, credentials, library));
    };
    std::optional<QCoro::Task<LibrarySnapshot>> prefetched;
    for (size_t index = 0; index < allLibraries.size(); ++index) {
        const Library library = allLibraries[index];
        run->library = library;
        run->report(ImportStage::IMPORTING);
        // Parsing and storing a library hold the loop for a while; let it repaint in between.
        auto turn = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(turn);
        try {
            auto fetch = prefetched ? std::move(*std::exchange(prefetched, std::nullopt)) : fetchOf(library);
            auto snapshot = co_await std::move(fetch);
            // The next library is asked for while this one is stored; a failure of this library's
            // request has already stopped that.
            if (index + 1 < allLibraries.size())
                prefetched = fetchOf(allLibraries[index + 1]);
            database_.transaction([&] { storeLibrary(database_, row.id, library, snapshot); });
            summaries_.clear();
            database_.changes().notify({Store::items, Store::categories, Store::meta});
            run->completed.push_back(library);
            run->itemCount += int(snapshot.items.size());
            run->report(ImportStage::IMPORTING);
        } catch (const ProviderException& e) {
            if (e.providerWide() || e.cancelled())
                throw;
            failedNames << S().libraryNames[library].str();
            retryable = retryable || e.retryable();
            lastFailure = e;
        }
    }

    if (row.type != PlaylistType::xtream) {
        // The snapshot was sealed on a worker while the libraries were stored.
        auto storing = m3u_.saved(row.id);
        co_await std::move(storing);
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

QCoro::Task<void> PlaylistRepository::refreshStale()
{
    auto locked = staleLock_.withLock([this]() -> QCoro::Task<void> { return refreshStaleUnderLock(); });
    co_await std::move(locked);
}

QCoro::Task<void> PlaylistRepository::refreshStaleUnderLock()
{
    if (!interruptedReset_) {
        // Rows still marked syncing were left so by the end of the previous run.
        interruptedReset_ = true;
        database_.connection().execute("UPDATE playlists SET syncing = 0 WHERE syncing != 0");
        removeOrphanFiles();
        database_.changes().notify({Store::playlists});
    }
    for (const auto& row : database_.allPlaylists()) {
        const bool marker = database_.getMeta(PlaylistMeta::sortFields(row.id)).has_value();
        if (marker && row.lastSync && nowMs() - *row.lastSync < staleAfterMs)
            continue;
        try {
            // A catalog imported before the sort fields existed is imported again even when fresh.
            auto import = syncCatalog(row.id, !marker, false, {});
            co_await std::move(import);
        } catch (const ProviderException&) {
            // Stored as the playlist's error.
        }
    }
}
