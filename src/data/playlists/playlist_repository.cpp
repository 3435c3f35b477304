#include "data/playlists/playlist_repository.h"

#include "core/clock.h"
#include "data/crypto/credential_cipher.h"
#include "data/crypto/credentials_json.h"
#include "data/storage/database.h"
#include "core/errors.h"
#include "data/m3u/m3u_client.h"
#include "data/m3u/m3u_snapshot_store.h"
#include "data/playlists/playlist_meta.h"
#include "data/playlists/playlist_import_run.h"
#include "data/providers/provider_errors.h"
#include "data/storage/sqlite.h"
#include "data/sync/sync_journal.h"
#include "data/providers/xtream_client.h"
#include "text/message_table.h"

#include <algorithm>

PlaylistRepository::PlaylistRepository(AppDatabase& database, FileKeyCredentialCipher& cipher, XtreamClient& xtream,
                                       M3uClient& m3u)
    : database_(database), cipher_(cipher), xtream_(xtream), m3u_(m3u), journal_(&NoJournal::instance()),
      m3uStore_(std::make_unique<SealedM3uStore>(database, cipher))
{
    m3u_.setStore(m3uStore_.get());
    unsubscribe_ = database_.changes().subscribe([this](StoreSet stores) {
        if (stores.contains(Store::items))
            summaries_.clear();
    });
}

PlaylistRepository::~PlaylistRepository()
{
    if (unsubscribe_)
        unsubscribe_();
    m3u_.setStore(nullptr);
}

QCoro::Task<std::vector<Playlist>> PlaylistRepository::playlists()
{
    std::vector<Playlist> result;
    for (const auto& row : database_.allPlaylists())
        result.push_back(playlistModel(row));
    std::stable_sort(result.begin(), result.end(),
                     [](const Playlist& a, const Playlist& b) { return compareNoCase(a.name, b.name) < 0; });
    co_return result;
}

XtreamClient& PlaylistRepository::clientFor(PlaylistType type)
{
    if (type == PlaylistType::xtream)
        return xtream_;
    return m3u_;
}

QCoro::Task<QByteArray> PlaylistRepository::sealFile(QString text)
{
    auto sealing = cipher_.sealInBackground([text] { return credentialsJson(Credentials{QString(), text}); });
    co_return co_await std::move(sealing);
}

QCoro::Task<QByteArray> PlaylistRepository::importFile(QString id, QString text)
{
    // Both run on workers side by side: the parse, and the sealed copy kept for later refreshes.
    auto parsing = m3u_.importText(id, text);
    auto sealing = sealFile(text);
    co_await std::move(parsing);
    co_return co_await std::move(sealing);
}

QCoro::Task<void> PlaylistRepository::storeNewFile(QString id, QString text)
{
    // Writing tens of megabytes takes as long as parsing them: it happens while the parse goes on,
    // and is taken back when the text turns out not to be a playlist.
    auto parsing = m3u_.importText(id, text);
    auto sealing = sealFile(text);
    const QByteArray sealed = co_await std::move(sealing);
    database_.putMetaUtf8(PlaylistMeta::m3uFile(id), sealed, false);
    try {
        co_await std::move(parsing);
    } catch (...) {
        forgetFile(id);
        throw;
    }
}

void PlaylistRepository::forgetFile(const QString& id)
{
    try {
        deleteMetaPrefix(PlaylistMeta::m3uFile(id));
    } catch (...) {
        // The caller's own failure matters more; the next start removes the leftover.
    }
}

void PlaylistRepository::removeOrphanFiles()
{
    // A file stored by an add that never reached its playlist row (the process ended in between).
    const QString prefix = PlaylistMeta::m3uFile(QString());
    const auto orphans = database_.connection().query(
        "SELECT key FROM meta WHERE key >= ? AND key < ? AND substr(key, ?) NOT IN (SELECT id FROM playlists)",
        [](const SqlRow& row) { return row.text("key"); }, prefix, prefix + QChar(0xFFFF), qint64(prefix.size() + 1));
    for (const QString& key : orphans)
        if (!adding_.contains(key.mid(prefix.size())))
            deleteMetaPrefix(key);
}

QCoro::Task<std::optional<QString>> PlaylistRepository::openSealedText(QString sealed)
{
    try {
        const auto credentials = co_await cipher_.decrypt(sealed);
        co_return credentials.password;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Credentials>> PlaylistRepository::openCredentials(QString sealed)
{
    try {
        co_return co_await cipher_.decrypt(sealed);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<Credentials> PlaylistRepository::readCredentials(PlaylistRow row)
{
    auto credentials = co_await openCredentials(row.credentials);
    if (!credentials)
        throw ProviderException(S().errUnlockCredentials);
    co_return *credentials;
}

void PlaylistRepository::setSyncState(const QString& id, bool syncing, const std::optional<QString>& error)
{
    database_.connection().execute("UPDATE playlists SET syncing = ?, error = ? WHERE id = ?", syncing, error, id);
    database_.changes().notify({Store::playlists});
}

void PlaylistRepository::deleteMetaPrefix(const QString& prefix)
{
    database_.connection().execute("DELETE FROM meta WHERE key >= ? AND key < ?", prefix, prefix + QChar(0xFFFF));
}

void PlaylistRepository::recordPlaylist(const QString& id)
{
    journal_->record(JournalKeys::playlist(id), nowMs());
}
