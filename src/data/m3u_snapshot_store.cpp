/*
 * Keeps each playlist's M3U snapshot and playlist file as sealed text in the database's meta
 * table. `save` encodes the snapshot, wraps it as credentials and encrypts it. `load` and
 * `loadFile` both go through `open`, which decrypts a stored value and returns its password field;
 * `load` then decodes that text back into a snapshot.
 */
#include "data/m3u_snapshot_store.h"

#include "data/credential_cipher.h"
#include "data/database.h"
#include "data/m3u_rules.h"

QCoro::Task<void> SealedM3uStore::save(QString playlistId, M3uSnapshot snapshot)
{
    const QString sealed = co_await cipher_.encrypt(m3uCredentials(snapshot.encode()));
    // Nobody watches snapshots: the import that stored it announces its own changes.
    database_.putMeta(snapshotKey(playlistId), sealed, false);
}

QCoro::Task<std::optional<M3uSnapshot>> SealedM3uStore::load(QString playlistId)
{
    const std::optional<QString> text = co_await open(snapshotKey(playlistId));
    // A playlist with nothing stored gives none here, before any decoding.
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
    // The plain text travels in the password field because `save` wrapped it that way with
    // `m3uCredentials`.
    const Credentials opened = co_await cipher_.decrypt(*sealed);
    co_return opened.password;
}
