#pragma once

// The viewer's provider accounts and their imported catalogs: adding, editing, importing library
// by library, refreshing, clearing and deleting playlists, title details, stream URLs and the
// catalog queries of browsing, search and the guide. The only writer of the "playlists",
// "categories" and "items" tables.
//
// A facade over three parts it owns and wires: the accounts (PlaylistAccounts), the imports
// (CatalogImports, which also hold the per-playlist lock) and the catalog reader (CatalogReader).

#include "core/playlist_input.h"
#include "data/playlists/catalog_reader.h"
#include "data/playlists/playlist_progress.h"
#include "data/storage/rows.h"

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AppDatabase;
class FileKeyCredentialCipher;
class XtreamClient;
class M3uClient;
class SyncJournal;
class SealedM3uStore;
class CatalogImports;
class PlaylistAccounts;
struct SortAvailability;
struct PlaylistSecret;

// The login record handed to the sync engine.
using SyncDetails = PlaylistSecret;

class PlaylistRepository {
public:
    using ProgressCallback = ImportProgressCallback;
    using DeletionHook = std::function<QCoro::Task<void>(QString playlistId)>;

    PlaylistRepository(AppDatabase& database, FileKeyCredentialCipher& cipher, XtreamClient& xtream, M3uClient& m3u);
    ~PlaylistRepository();

    // The change journal; the sync engine replaces the no-op journal once it exists.
    void setJournal(SyncJournal& journal);
    // Called with the playlist id before a playlist's rows are deleted (the download queue's removal).
    void setDeletionHook(DeletionHook hook);

    // Ordered by name without regard to letter case.
    QCoro::Task<std::vector<Playlist>> playlists();
    QCoro::Task<QString> add(PlaylistInput input, ProgressCallback onProgress = {});
    // True when the address or the login changed, so the catalog should be imported again.
    QCoro::Task<bool> update(QString id, PlaylistInput input);
    QCoro::Task<PlaylistInput> editable(QString id);
    QCoro::Task<void> remove(QString id, bool journal = true);
    // Imports the catalog; fails with ProviderException.
    QCoro::Task<void> sync(QString id, bool force = true, ProgressCallback onProgress = {});
    QCoro::Task<void> refreshStale();
    // Drops the imported catalog and guide; the playlist, favorites, progress and downloads stay.
    QCoro::Task<void> clearSaved(QString id);
    // Cancels every import of the playlist in progress or queued, at once.
    void cancelSync(const QString& id);

    QCoro::Task<void> loadDetails(CatalogItem item, bool force = false);
    QCoro::Task<CatalogItem> resolvePlayback(CatalogItem item);
    QCoro::Task<Credentials> readCredentials(PlaylistRow row);

    QCoro::Task<std::vector<CatalogItem>> episodes(QString seriesId);
    QCoro::Task<std::optional<CatalogItem>> item(QString id);
    // One shared snapshot per library until its catalog changes; it never changes itself.
    QCoro::Task<SummarySnapshot> librarySummaries(QString playlistId, Library library);
    QCoro::Task<std::vector<CategorySummary>> categories(QString playlistId, Library library);
    QCoro::Task<SortAvailability> sortAvailability(QString playlistId, Library library);

    QCoro::Task<std::optional<SyncDetails>> syncDetails(QString id);
    QCoro::Task<RemoteResult> applyRemote(QString id, SyncDetails details);

    // The synchronous catalog reads the queries above are made of, for callers on the loop that
    // would rather not await.
    const CatalogReader& catalog() const { return *catalog_; }

    // Catalogs and details stay fresh this long.
    static constexpr qint64 staleAfterMs = catalogStaleAfterMs;

    // The trimmed name when it has 1 to 80 characters and no control character; else ValidationError.
    static QString validName(const QString& name);

private:
    M3uClient& m3u_;
    std::unique_ptr<SealedM3uStore> m3uStore_;
    std::unique_ptr<CatalogReader> catalog_;
    std::unique_ptr<CatalogImports> imports_;
    std::unique_ptr<PlaylistAccounts> accounts_;
};
