#pragma once

// The unlocked sync keys of this device ("olva_sync:keys"), sealed with the device key and
// tied to the backend user they belong to.

#include "data/sync/sync_crypto.h"

#include <optional>
#include <qcoro/qcorotask.h>

class SqliteKeyValueStore;
class FileKeyCredentialCipher;

class SyncKeyStore {
public:
    static constexpr auto storeKey = "olva_sync:keys";

    SyncKeyStore(SqliteKeyValueStore& keyValues, FileKeyCredentialCipher& cipher);

    // None for another user, a value that cannot be unsealed or a damaged object.
    QCoro::Task<std::optional<SyncKeys>> load(QString userId);
    // Best effort.
    QCoro::Task<void> save(QString userId, SyncKeys keys);
    void remove();

private:
    SqliteKeyValueStore& keyValues_;
    FileKeyCredentialCipher& cipher_;
};
