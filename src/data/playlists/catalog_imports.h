#pragma once

// Asking the provider for a playlist's catalog and storing it: whole imports library by library
// with progress reports and cancellation, the refresh of stale catalogs, and one title's details.
// Every step that writes a playlist's catalog or account runs under that playlist's lock, which
// the accounts take too.

#include "core/mutex.h"
#include "data/playlists/playlist_logins.h"
#include "data/playlists/playlist_progress.h"

#include <QHash>
#include <memory>
#include <vector>

class AppDatabase;
class XtreamClient;
class M3uClient;
class CatalogReader;
struct ImportRun;

class CatalogImports {
public:
    CatalogImports(AppDatabase& database, FileKeyCredentialCipher& cipher, XtreamClient& xtream, M3uClient& m3u,
                   CatalogReader& catalog);

    // Imports the catalog; fails with ProviderException. Without `force` a fresh catalog stays.
    QCoro::Task<void> sync(QString id, bool force, bool skipValidation, ImportProgressCallback onProgress);
    // Cancels every import of the playlist in progress or queued, at once.
    void cancel(const QString& id);
    // Imports every stale catalog, one after another.
    QCoro::Task<void> refreshStale();
    QCoro::Task<void> loadDetails(CatalogItem item, bool force);

    // Runs the action once every earlier locked step of the playlist has finished.
    template <class Action>
    auto underLock(const QString& playlistId, Action action)
    {
        return locks_.withLock(playlistId, std::move(action));
    }

private:
    QCoro::Task<void> importUnderLock(std::shared_ptr<ImportRun> run, bool force, bool skipValidation);
    QCoro::Task<void> importLibraries(std::shared_ptr<ImportRun> run, PlaylistRow row, bool skipValidation);
    QCoro::Task<void> refreshStaleUnderLock();
    QCoro::Task<void> loadDetailsUnderLock(QString itemId, bool force);
    XtreamClient& clientFor(PlaylistType type);
    void setSyncState(const QString& id, bool syncing, const std::optional<QString>& error);

    AppDatabase& database_;
    PlaylistLogins logins_;
    XtreamClient& xtream_;
    M3uClient& m3u_;
    CatalogReader& catalog_;
    KeyedMutex locks_;
    Mutex staleLock_;
    bool interruptedReset_ = false;
    QHash<QString, std::vector<std::shared_ptr<ImportRun>>> imports_;
};
