/*
 * Turns a SyncSession into JSON and back and keeps it under one key of the key-value store, sealed
 * with the device cipher. save seals compact JSON and stores it, or removes the entry when given
 * none. load opens the entry with openSealedEntry, parses the text and validates it with fromJson;
 * a failure at any of these steps gives none.
 */
#include "data/sync/sync_session.h"

#include "data/crypto/credential_cipher.h"
#include "data/storage/key_value_store.h"

#include <QJsonDocument>

QJsonObject SyncSession::toJson() const
{
    // The expiry is stored as a JSON number, a double, which holds millisecond times exactly up to
    // 2^53.
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("email"), email},
            {QStringLiteral("accessToken"), accessToken},
            {QStringLiteral("refreshToken"), refreshToken},
            {QStringLiteral("expiresAt"), double(expiresAt)}};
}

std::optional<SyncSession> SyncSession::fromJson(const QJsonObject& object)
{
    const QJsonValue expiresAt = object.value(QLatin1String("expiresAt"));
    // All four texts must be present as strings; a missing or mistyped field gives none rather
    // than an empty value.
    for (const char* name : {"userId", "email", "accessToken", "refreshToken"})
        if (!object.value(QLatin1String(name)).isString())
            return std::nullopt;
    if (!expiresAt.isDouble())
        return std::nullopt;
    // The double expiry is truncated back to whole milliseconds.
    return SyncSession{.userId = object.value(QLatin1String("userId")).toString(),
                       .email = object.value(QLatin1String("email")).toString(),
                       .accessToken = object.value(QLatin1String("accessToken")).toString(),
                       .refreshToken = object.value(QLatin1String("refreshToken")).toString(),
                       .expiresAt = qint64(expiresAt.toDouble())};
}

SealedSessionStore::SealedSessionStore(SqliteKeyValueStore& keyValues, FileKeyCredentialCipher& cipher)
    : keyValues_(keyValues), cipher_(cipher)
{
}

QCoro::Task<std::optional<QString>> openSealedEntry(SqliteKeyValueStore& keyValues, FileKeyCredentialCipher& cipher,
                                                    QString key)
{
    const std::optional<QString> sealed = keyValues.get(key);
    if (!sealed)
        co_return std::nullopt;
    // Any exception while unsealing becomes none, so a sealed entry that will not open reads as no
    // entry.
    try {
        auto opening = cipher.open(*sealed);
        QString text = co_await std::move(opening);
        co_return text;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<SyncSession>> SealedSessionStore::load()
{
    // an entry that does not open leaves the device signed out
    auto opening = openSealedEntry(keyValues_, cipher_, QLatin1String(key));
    const std::optional<QString> text = co_await std::move(opening);
    if (!text)
        co_return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject())
        co_return std::nullopt;
    co_return SyncSession::fromJson(document.object());
}

QCoro::Task<void> SealedSessionStore::save(std::optional<SyncSession> session)
{
    if (!session) {
        // Signing out removes the entry directly; nothing needs sealing.
        keyValues_.remove(QLatin1String(key));
        co_return;
    }
    const QString text = QString::fromUtf8(QJsonDocument(session->toJson()).toJson(QJsonDocument::Compact));
    auto sealing = cipher_.seal(text);
    const QString sealed = co_await std::move(sealing);
    // Written only after sealing has succeeded; an exception from seal propagates and leaves the
    // previous entry untouched.
    keyValues_.set(QLatin1String(key), sealed);
}
