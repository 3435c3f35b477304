#pragma once

// The viewer's provider accounts: the form's rules, adding, editing, deleting and clearing a
// playlist, its sealed login and M3U file, stream URLs, and the sync engine's read and apply of
// the shared login record. Writes wait for the playlist's imports through their lock.

#include "core/playlist_input.h"
#include "data/playlists/playlist_files.h"
#include "data/playlists/playlist_logins.h"
#include "data/playlists/playlist_meta.h"
#include "data/playlists/playlist_progress.h"

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;
class XtreamClient;
class M3uClient;
class SyncJournal;
class CatalogImports;
class CatalogReader;
struct PlaylistSecret;

class PlaylistAccounts {
public:
    using DeletionHook = std::function<QCoro::Task<void>(QString playlistId)>;

    PlaylistAccounts(AppDatabase& database, FileKeyCredentialCipher& cipher, XtreamClient& xtream, M3uClient& m3u,
                     CatalogImports& imports, CatalogReader& catalog);

    void setJournal(SyncJournal& journal) { journal_ = &journal; }
    void setDeletionHook(DeletionHook hook) { deletionHook_ = std::move(hook); }

    // Ordered by name without regard to letter case.
    std::vector<Playlist> playlists() const;
    QCoro::Task<QString> add(PlaylistInput input, ImportProgressCallback onProgress);
    QCoro::Task<bool> update(QString id, PlaylistInput input);
    QCoro::Task<PlaylistInput> editable(QString id);
    QCoro::Task<void> remove(QString id, bool journal);
    QCoro::Task<void> clearSaved(QString id);
    QCoro::Task<CatalogItem> resolvePlayback(CatalogItem item);
    QCoro::Task<Credentials> readCredentials(PlaylistRow row);
    // The login record the sync engine shares; none for a file playlist or a login that cannot be opened.
    QCoro::Task<std::optional<PlaylistSecret>> syncDetails(QString id);
    QCoro::Task<RemoteResult> applyRemote(QString id, PlaylistSecret details);
    // Texts of M3U files whose add ended with the process.
    void removeLeftoverFiles() { files_.removeLeftovers(); }

    static QString validName(const QString& name);

private:
    // A changed address or login, sealed, and for a file playlist its new sealed text.
    struct Connection {
        QString baseUrl;
        QString sealedCredentials;
        std::optional<QByteArray> sealedFile;
    };

    QCoro::Task<bool> updateXtream(PlaylistRow row, QString name, PlaylistInput input);
    QCoro::Task<bool> updateM3u(PlaylistRow row, QString name, PlaylistInput input);
    void writeUpdated(const QString& id, const QString& name, const std::optional<Connection>& changed);
    QCoro::Task<RemoteResult> applyRemoteUnderLock(QString id, PlaylistSecret details);
    QCoro::Task<void> removeUnderLock(QString id, bool journal);
    void clearUnderLock(const QString& id);
    // Deletes the rows and meta keys that the declaration of what belongs to a playlist marks.
    void erase(const QString& id, bool PlaylistErasure::*when);
    void recordPlaylist(const QString& id);

    AppDatabase& database_;
    PlaylistLogins logins_;
    PlaylistFiles files_;
    XtreamClient& xtream_;
    M3uClient& m3u_;
    CatalogImports& imports_;
    CatalogReader& catalog_;
    SyncJournal* journal_;
    DeletionHook deletionHook_;
};
