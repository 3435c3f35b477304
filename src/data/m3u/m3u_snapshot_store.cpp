#include "data/m3u/m3u_snapshot_store.h"

#include "data/crypto/credential_cipher.h"
#include "data/storage/catalog_writer.h"
#include "data/storage/database.h"
#include "data/crypto/credentials_json.h"

QCoro::Task<void> M3uSnapshotStore::save(QString playlistId, M3uSnapshot snapshot)
{
    auto sealing = seal(std::move(snapshot));
    const QByteArray sealed = co_await std::move(sealing);
    auto writing = write(playlistId, sealed);
    co_await std::move(writing);
}

QCoro::Task<QByteArray> SealedM3uStore::seal(M3uSnapshot snapshot)
{
    // Kept as the password of a login, as every sealed text is.
    auto sealing = cipher_.sealInBackground(
        [snapshot = std::move(snapshot)] { return loginJsonWithUtf8Password(snapshot.encodeUtf8()); });
    co_return co_await std::move(sealing);
}

QCoro::Task<void> SealedM3uStore::write(QString playlistId, QByteArray sealed)
{
    // Tens of megabytes, written beside the catalog's libraries rather than on the loop. Nobody
    // watches snapshots: the import that stored it announces its own changes.
    auto writing = database_.writer().transaction([key = snapshotKey(playlistId), sealed](SqliteConnection& connection) {
        AppDatabase::putMetaUtf8(connection, key, sealed);
    });
    co_await std::move(writing);
}

QCoro::Task<std::optional<M3uSnapshot>> SealedM3uStore::load(QString playlistId)
{
    const std::optional<QString> text = co_await open(snapshotKey(playlistId));
    if (!text)
        co_return std::nullopt;
    co_return M3uSnapshot::decode(*text);
}

QCoro::Task<std::optional<QString>> SealedM3uStore::loadFile(QString playlistId)
{
    co_return co_await open(fileKey(playlistId));
}

QCoro::Task<std::optional<QString>> SealedM3uStore::open(QString key)
{
    const std::optional<QString> sealed = database_.getMeta(key);
    if (!sealed)
        co_return std::nullopt;
    const Credentials opened = co_await cipher_.decrypt(*sealed);
    co_return opened.password;
}
