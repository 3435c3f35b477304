#pragma once

// Sealing of secrets with AES-GCM. The device cipher keeps a random 256-bit key in the data
// directory; the two layout routines are shared with the sync cryptography and pairing.

#include "core/models.h"

#include <QByteArray>
#include <functional>
#include <qcoro/qcorotask.h>

// AES-GCM parameters: key length in bytes (16, 24 or 32) and nonce length.
struct AesGcm {
    int keyLength = 32;
    int nonceLength = 12;
};

// [version] + nonce + ciphertext + 16-byte tag, as standard Base64 with padding. A fresh random
// nonce for every seal, so equal plaintexts never give equal sealed texts. A plaintext passed as
// an rvalue is encrypted in its own buffer.
QString sealAesGcm(const AesGcm& algorithm, const QByteArray& key, QByteArray plaintext, const QByteArray& aad = {},
                   std::optional<quint8> version = std::nullopt);
// The same sealed text as ASCII bytes, for values stored without a UTF-16 copy.
QByteArray sealAesGcmBytes(const AesGcm& algorithm, const QByteArray& key, QByteArray plaintext,
                           const QByteArray& aad = {}, std::optional<quint8> version = std::nullopt);
// The bytes must not include a version byte. Raises FormatError("Invalid ciphertext") for 28
// bytes or fewer and AuthenticationError when the tag does not verify. Bytes passed as an rvalue
// are decrypted in their own buffer.
QByteArray openAesGcm(const AesGcm& algorithm, const QByteArray& key, QByteArray bytes, const QByteArray& aad = {});

// Standard Base64 with padding; raises FormatError for anything else.
QByteArray decodeBase64(const QString& text);

class FileKeyCredentialCipher {
public:
    explicit FileKeyCredentialCipher(QString keyPath, AesGcm algorithm = {});

    QCoro::Task<QString> seal(QString text);
    QCoro::Task<QString> open(QString sealed);
    // Seals the UTF-8 text `plaintext` makes, both on a worker thread: for values of many
    // megabytes. The sealed text comes back as ASCII bytes.
    QCoro::Task<QByteArray> sealInBackground(std::function<QByteArray()> plaintext);
    // The login as {"username": …, "password": …}, sealed.
    QCoro::Task<QString> encrypt(Credentials credentials);
    // Raises FormatError("Invalid credentials") unless the opened text is a login object.
    QCoro::Task<Credentials> decrypt(QString sealed);

private:
    // Loads the key file, or creates it when absent. A damaged file is never replaced: the
    // values sealed under the old key stay unreadable and the call fails.
    const QByteArray& key();

    QString keyPath_;
    AesGcm algorithm_;
    QByteArray key_;
};

// The login record a sealed sync payload carries; `type` is none for an Xtream provider or
// "m3u-url" for an M3U playlist given by URL.
struct PlaylistSecret {
    QString name;
    QString url;
    QString username;
    QString password;
    std::optional<QString> type;

    QString toString() const { return QStringLiteral("PlaylistSecret([redacted])"); }
    bool operator==(const PlaylistSecret&) const = default;
};

size_t qHash(const PlaylistSecret& secret, size_t seed = 0);
