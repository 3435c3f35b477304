#include "data/playlists/playlist_files.h"

#include "data/crypto/credential_cipher.h"
#include "data/crypto/credentials_json.h"
#include "data/m3u/m3u_client.h"
#include "data/playlists/playlist_meta.h"
#include "data/storage/catalog_writer.h"
#include "data/storage/database.h"
#include "data/storage/sqlite.h"

#include <utility>

QCoro::Task<QByteArray> PlaylistFiles::seal(QString text)
{
    // Sealed as the password of an otherwise empty login, like every other sealed playlist value.
    auto sealing = cipher_.sealInBackground([text] { return credentialsJson(Credentials{QString(), text}); });
    co_return co_await std::move(sealing);
}

QCoro::Task<QByteArray> PlaylistFiles::sealReplacement(QString id, QString text)
{
    // Both run on workers side by side: the parse, and the sealed copy kept for later refreshes.
    auto parsing = m3u_.importText(id, text);
    auto sealing = seal(text);
    co_await std::move(parsing);
    co_return co_await std::move(sealing);
}

QCoro::Task<void> PlaylistFiles::storeNew(QString id, QString text)
{
    // Writing tens of megabytes takes as long as parsing them: it happens while the parse goes on,
    // and is taken back when the text turns out not to be a playlist.
    auto parsing = m3u_.importText(id, text);
    auto sealing = seal(text);
    const QByteArray sealed = co_await std::move(sealing);
    // tens of megabytes: written off the loop
    auto writing = database_.writer().transaction([key = PlaylistMeta::m3uFile(id), sealed](SqliteConnection& connection) {
        AppDatabase::putMetaUtf8(connection, key, sealed);
    });
    co_await std::move(writing);
    try {
        co_await std::move(parsing);
    } catch (...) {
        forget(id);
        throw;
    }
}

void PlaylistFiles::write(const QString& id, const QByteArray& sealed)
{
    database_.putMetaUtf8(PlaylistMeta::m3uFile(id), sealed, false);
}

void PlaylistFiles::forget(const QString& id)
{
    try {
        deleteKey(PlaylistMeta::m3uFile(id));
    } catch (...) {
        // The caller's own failure matters more; the next start removes the leftover.
    }
}

void PlaylistFiles::removeLeftovers()
{
    if (std::exchange(leftoversRemoved_, true))
        return;
    const QString prefix = PlaylistMeta::m3uFile(QString());
    const auto orphans = database_.connection().query(
        "SELECT key FROM meta WHERE key >= ? AND key < ? AND substr(key, ?) NOT IN (SELECT id FROM playlists)",
        [](const SqlRow& row) { return row.text("key"); }, prefix, prefix + QChar(0xFFFF), qint64(prefix.size() + 1));
    for (const QString& key : orphans)
        if (!adding_.contains(key.mid(prefix.size())))
            deleteKey(key);
}

void PlaylistFiles::deleteKey(const QString& key)
{
    database_.connection().execute("DELETE FROM meta WHERE key = ?", key);
}
