#pragma once

// The signed-in sync user and where it is kept: sealed with the device key in the key-value store,
// so neither token is ever on disk in the clear.

#include <QJsonObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class SqliteKeyValueStore;
class FileKeyCredentialCipher;

struct SyncSession {
    QString userId;
    QString email;
    QString accessToken;
    QString refreshToken;
    qint64 expiresAt = 0; // ms since the epoch

    QJsonObject toJson() const;
    // None unless the object has the four texts and a numeric expiry.
    static std::optional<SyncSession> fromJson(const QJsonObject& object);

    QString toString() const { return QStringLiteral("SyncSession([redacted])"); }
    bool operator==(const SyncSession&) const = default;
};

// The text sealed under a key of the key-value store; none when there is no such entry or it does not
// open (another device key, a damaged value or an unreadable key file).
QCoro::Task<std::optional<QString>> openSealedEntry(SqliteKeyValueStore& keyValues, FileKeyCredentialCipher& cipher,
                                                    QString key);

class SealedSessionStore {
public:
    static constexpr auto key = "olva_sync:session";

    SealedSessionStore(SqliteKeyValueStore& keyValues, FileKeyCredentialCipher& cipher);

    // None when nothing is stored, or when the stored value cannot be unsealed or read (sealed
    // under another device key, damaged): the user is signed out.
    QCoro::Task<std::optional<SyncSession>> load();
    // None removes the stored session.
    QCoro::Task<void> save(std::optional<SyncSession> session);

private:
    SqliteKeyValueStore& keyValues_;
    FileKeyCredentialCipher& cipher_;
};
