/*
 * Keeps this device's sync keys sealed in the key-value store under storeKey. save builds a
 * compact JSON object with the user id, the base64 enc and mac keys and the verifier, seals it
 * with the cipher and stores the text. load opens that entry and rejects it for another user or
 * for wrong field types. Keys are accepted only when each decodes to 32 bytes. Every failure in
 * load yields none, and errors in save and remove are swallowed.
 */
#include "data/sync_engine/sync_key_store.h"

#include "data/crypto/credential_cipher.h"
#include "data/storage/key_value_store.h"
#include "data/sync/sync_session.h"

#include <QJsonDocument>
#include <QJsonObject>

SyncKeyStore::SyncKeyStore(SqliteKeyValueStore& keyValues, FileKeyCredentialCipher& cipher)
    : keyValues_(keyValues), cipher_(cipher)
{
}

QCoro::Task<std::optional<SyncKeys>> SyncKeyStore::load(QString userId)
{
    auto opening = openSealedEntry(keyValues_, cipher_, QString::fromLatin1(storeKey));
    const std::optional<QString> text = co_await std::move(opening);
    // An entry that is absent or cannot be opened ends the load with none.
    if (!text)
        co_return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(text->toUtf8()).object();
    const QJsonValue user = object.value(QLatin1String("userId"));
    const QJsonValue enc = object.value(QLatin1String("enc"));
    const QJsonValue mac = object.value(QLatin1String("mac"));
    const QJsonValue verifier = object.value(QLatin1String("verifier"));
    // Keys stored for a different user id are not returned, so another account never reuses them.
    if (!user.isString() || user.toString() != userId || !enc.isString() || !mac.isString() || !verifier.isString())
        co_return std::nullopt;
    try {
        SyncKeys keys{decodeBase64(enc.toString()), decodeBase64(mac.toString()), verifier.toString()};
        // Both keys must be exactly 32 bytes; a key of any other length makes the whole entry
        // unusable.
        if (keys.enc.size() != 32 || keys.mac.size() != 32)
            co_return std::nullopt;
        co_return keys;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> SyncKeyStore::save(QString userId, SyncKeys keys)
{
    // The keys are base64 text so they fit in JSON strings; load decodes them back.
    const QJsonObject object{{QStringLiteral("userId"), userId},
                             {QStringLiteral("enc"), QString::fromLatin1(keys.enc.toBase64())},
                             {QStringLiteral("mac"), QString::fromLatin1(keys.mac.toBase64())},
                             {QStringLiteral("verifier"), keys.verifier}};
    try {
        auto sealing = cipher_.seal(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
        const QString sealed = co_await std::move(sealing);
        keyValues_.set(QString::fromLatin1(storeKey), sealed);
    } catch (...) {
        // the keys stay in memory; the next unlock stores them again
    }
}

void SyncKeyStore::remove()
{
    try {
        // A failure to remove the entry is ignored.
        keyValues_.remove(QString::fromLatin1(storeKey));
    } catch (...) {
    }
}
