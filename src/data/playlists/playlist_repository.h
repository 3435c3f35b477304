#pragma once

// The viewer's provider accounts and their imported catalogs: adding, editing, importing library
// by library, refreshing, clearing and deleting playlists, title details, stream URLs and the
// catalog queries of browsing, search and the guide. The only writer of the "playlists",
// "categories" and "items" tables.

#include "core/mutex.h"
#include "core/playlist_input.h"
#include "data/playlists/playlist_progress.h"
#include "data/storage/rows.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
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
class ProviderException;
struct SortAvailability;
struct PlaylistSecret;
struct LibrarySnapshot;
struct ImportRun;

// The login record handed to the sync engine.
using SyncDetails = PlaylistSecret;

// A category with the number of its library's top-level titles.
struct CategorySummary {
    Category category;
    int titleCount = 0;
    bool operator==(const CategorySummary&) const = default;
};

class PlaylistRepository {
public:
    using ProgressCallback = std::function<void(const PlaylistImportProgress&)>;
    using DeletionHook = std::function<QCoro::Task<void>(QString playlistId)>;

    PlaylistRepository(AppDatabase& database, FileKeyCredentialCipher& cipher, XtreamClient& xtream, M3uClient& m3u);
    ~PlaylistRepository();

    // The change journal; the sync engine replaces the no-op journal once it exists.
    void setJournal(SyncJournal& journal) { journal_ = &journal; }
    // Called with the playlist id before a playlist's rows are deleted (the download queue's removal).
    void setDeletionHook(DeletionHook hook) { deletionHook_ = std::move(hook); }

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
    QCoro::Task<std::vector<ItemRow>> librarySummaries(QString playlistId, Library library);
    QCoro::Task<std::vector<CategorySummary>> categories(QString playlistId, Library library);
    QCoro::Task<SortAvailability> sortAvailability(QString playlistId, Library library);

    QCoro::Task<std::optional<SyncDetails>> syncDetails(QString id);
    QCoro::Task<RemoteResult> applyRemote(QString id, SyncDetails details);

    // Catalogs and details stay fresh this long.
    static constexpr qint64 staleAfterMs = 86'400'000;

    // The trimmed name when it has 1 to 80 characters and no control character; else ValidationError.
    static QString validName(const QString& name);

private:
    // A changed address or login, sealed, and for a file playlist its new sealed text.
    struct Connection {
        QString baseUrl;
        QString sealedCredentials;
        std::optional<QByteArray> sealedFile;
    };

    QCoro::Task<void> syncCatalog(QString id, bool force, bool skipValidation, ProgressCallback onProgress);
    QCoro::Task<void> importUnderLock(std::shared_ptr<ImportRun> run, bool force, bool skipValidation);
    QCoro::Task<void> importLibraries(std::shared_ptr<ImportRun> run, PlaylistRow row, bool skipValidation);
    QCoro::Task<void> refreshStaleUnderLock();

    QCoro::Task<bool> updateXtream(PlaylistRow row, QString name, PlaylistInput input);
    QCoro::Task<bool> updateM3u(PlaylistRow row, QString name, PlaylistInput input);
    void writeUpdated(const QString& id, const QString& name, const std::optional<Connection>& changed);
    QCoro::Task<RemoteResult> applyRemoteUnderLock(QString id, SyncDetails details);
    QCoro::Task<void> removeUnderLock(QString id, bool journal);
    QCoro::Task<void> loadDetailsUnderLock(QString itemId, bool force);
    const std::vector<ItemRow>& summaries(const QString& playlistId, Library library);

    XtreamClient& clientFor(PlaylistType type);
    // Texts (an M3U file) are sealed as the password of an otherwise empty login.
    QCoro::Task<QByteArray> sealFile(QString text);
    // Parses an M3U file's text and seals it for storing; raises errNotM3u as the parse does.
    QCoro::Task<QByteArray> importFile(QString id, QString text);
    // The same for a playlist being added, whose sealed text is stored while the parse runs.
    QCoro::Task<void> storeNewFile(QString id, QString text);
    // Removes the stored file of a playlist whose add failed.
    void forgetFile(const QString& id);
    void removeOrphanFiles();
    // None when the sealed value cannot be opened.
    QCoro::Task<std::optional<QString>> openSealedText(QString sealed);
    QCoro::Task<std::optional<Credentials>> openCredentials(QString sealed);
    void setSyncState(const QString& id, bool syncing, const std::optional<QString>& error);
    void deleteMetaPrefix(const QString& prefix);
    void recordPlaylist(const QString& id);

    AppDatabase& database_;
    FileKeyCredentialCipher& cipher_;
    XtreamClient& xtream_;
    M3uClient& m3u_;
    SyncJournal* journal_;
    DeletionHook deletionHook_;
    KeyedMutex locks_;
    Mutex staleLock_;
    bool interruptedReset_ = false;
    // Playlists between their stored file and their row.
    QSet<QString> adding_;
    QHash<QString, std::vector<ItemRow>> summaries_;
    QHash<QString, std::vector<std::shared_ptr<ImportRun>>> imports_;
    std::unique_ptr<SealedM3uStore> m3uStore_;
    std::function<void()> unsubscribe_;
};
