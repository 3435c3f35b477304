/*
 * Derives the sync keys from a passphrase and seals or opens the playlist payloads that carry a
 * provider login. deriveSyncKeysNow stretches the passphrase with PBKDF2 into a master value,
 * splits it by HMAC under fixed labels into the encryption and MAC keys, and makes the verifier
 * from the MAC key; deriveSyncKeys runs that on the worker pool. Sealing writes the login as
 * ordered JSON, encrypts it with AES-GCM bound to the playlist's remote id and marks it with a
 * version byte for its login shape; opening checks that byte, decrypts, and requires the decrypted
 * shape to match it.
 */
#include "data/sync/sync_crypto.h"

#include "core/background.h"
#include "core/errors.h"
#include "core/json_text.h"
#include "data/sync/sync_hashes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

// The type text of an M3U URL playlist, written into sealed payloads and compared against the type
// field of opened ones.
constexpr char m3uUrlType[] = "m3u-url";

// version byte + nonce + at least one byte of ciphertext + tag
constexpr qsizetype shortestPayload = 1 + 12 + 1 + 16;

// A 32-byte key makes this AES-256; the 12-byte nonce is the one counted in shortestPayload.
const AesGcm payloadCipher{.keyLength = 32, .nonceLength = 12};

// The associated data of a payload: for remote id "abc" it is the prefix followed by "abc", so a
// payload sealed for one id fails authentication under any other.
QByteArray playlistContext(const QString& remoteId)
{
    return QByteArray(SyncLabels::playlistContextPrefix) + remoteId.toUtf8();
}

// Wipes the master value once the keys are taken from it.
struct Wiped {
    QByteArray bytes;
    // Runs even when a later HMAC step throws, so the master value is cleared on every path out of
    // deriveSyncKeysNow.
    ~Wiped()
    {
        if (!bytes.isEmpty())
            OPENSSL_cleanse(bytes.data(), std::size_t(bytes.size()));
    }
};

} // namespace

QString newSalt()
{
    QByteArray salt(16, Qt::Uninitialized);
    // RAND_bytes returns 1 only on success; any other result throws instead of handing out an
    // unfilled salt.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        throw std::runtime_error("random source failed");
    return QString::fromLatin1(salt.toBase64());
}

SyncKeys deriveSyncKeysNow(const QString& passphrase, const QByteArray& salt, int iterations)
{
    QByteArray password = passphrase.normalized(QString::NormalizationForm_C).toUtf8();
    const Wiped master{pbkdf2(password, salt, iterations)};
    // The UTF-8 copy of the passphrase is cleared as soon as PBKDF2 has consumed it.
    OPENSSL_cleanse(password.data(), std::size_t(password.size()));
    SyncKeys keys;
    // Both keys are HMACs of the master under different labels, so knowing one key gives neither
    // the other nor the master.
    keys.enc = hmacSha256(master.bytes, SyncLabels::encryption);
    keys.mac = hmacSha256(master.bytes, SyncLabels::authentication);
    // from mac, never from the master: the verifier is public
    keys.verifier = QString::fromLatin1(hmacSha256(keys.mac, SyncLabels::verifier).toBase64());
    return keys;
}

QCoro::Task<SyncKeys> deriveSyncKeys(QString passphrase, QString salt, int iterations)
{
    // Decoded on the calling thread, so a salt that is not Base64 fails before any work is sent to
    // the pool.
    const QByteArray saltBytes = decodeBase64(salt);
    // Captures by value because the lambda runs on another thread while this coroutine is
    // suspended.
    auto deriving = inBackground([passphrase, saltBytes, iterations] {
        return deriveSyncKeysNow(passphrase, saltBytes, iterations);
    });
    co_return co_await std::move(deriving);
}

QString playlistFingerprint(const SyncKeys& keys, const QString& url, const QString& username)
{
    // Prefix, url, a newline and username, all as UTF-8, keyed with the MAC key so the fingerprint
    // cannot be computed without the account's keys.
    const QByteArray text = QByteArray(SyncLabels::fingerprintPrefix) + url.toUtf8() + '\n' + username.toUtf8();
    return QString::fromLatin1(hmacSha256(keys.mac, text).toBase64());
}

QString sealPlaylistNow(const SyncKeys& keys, const QString& remoteId, const PlaylistSecret& secret)
{
    // An M3U URL login gets empty username and password fields plus the type field, so both shapes
    // carry the four text fields openPlaylistNow requires.
    const bool m3uUrl = secret.type == QLatin1String(m3uUrlType);
    OrderedJson fields{{QStringLiteral("name"), secret.name}, {QStringLiteral("url"), secret.url}};
    if (m3uUrl) {
        fields.emplace_back(QStringLiteral("username"), QString());
        fields.emplace_back(QStringLiteral("password"), QString());
        fields.emplace_back(QStringLiteral("type"), QLatin1String(m3uUrlType));
    } else {
        fields.emplace_back(QStringLiteral("username"), secret.username);
        fields.emplace_back(QStringLiteral("password"), secret.password);
    }
    // The ordered form keeps the field order fixed in every sealed payload.
    QByteArray plaintext = orderedJsonText(fields).toUtf8();
    const quint8 version = m3uUrl ? SyncCrypto::m3uUrlPayload : SyncCrypto::xtreamPayload;
    QString sealed = sealAesGcm(payloadCipher, keys.enc, plaintext, playlistContext(remoteId), version);
    // The plaintext login is cleared once it has been sealed.
    OPENSSL_cleanse(plaintext.data(), std::size_t(plaintext.size()));
    return sealed;
}

PlaylistSecret openPlaylistNow(const SyncKeys& keys, const QString& remoteId, const QString& payload)
{
    const QByteArray bytes = decodeBase64(payload);
    // An empty decode gives version 0, which the check below refuses.
    const quint8 version = bytes.isEmpty() ? 0 : quint8(bytes[0]);
    // A payload of 30 bytes is the shortest accepted: 1 version byte, 12 nonce bytes, 1 ciphertext
    // byte and 16 tag bytes.
    if (bytes.size() < shortestPayload || (version != SyncCrypto::xtreamPayload && version != SyncCrypto::m3uUrlPayload))
        throw FormatError("Unsupported playlist payload");
    // mid(1) drops the version byte; the nonce, ciphertext and tag that remain go to openAesGcm,
    // which throws on wrong keys, wrong id or altered bytes.
    const QByteArray plaintext = openAesGcm(payloadCipher, keys.enc, bytes.mid(1), playlistContext(remoteId));

    QStringDecoder strictUtf8(QStringConverter::Utf8);
    // A strict decoder, so invalid UTF-8 is refused instead of being replaced with substitute
    // characters.
    const QString text = strictUtf8(plaintext);
    if (strictUtf8.hasError())
        throw FormatError("Invalid playlist payload");
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject object = document.object();
    const auto isText = [&object](const char* name) { return object.value(QLatin1String(name)).isString(); };
    if (!document.isObject() || !isText("name") || !isText("url") || !isText("username") || !isText("password"))
        throw FormatError("Invalid playlist payload");

    PlaylistSecret secret{.name = object.value(QLatin1String("name")).toString(),
                          .url = object.value(QLatin1String("url")).toString()};
    if (version == SyncCrypto::m3uUrlPayload) {
        // A version-2 payload must carry the type field, as a string equal to the M3U URL type.
        if (object.value(QLatin1String("type")).toString() != QLatin1String(m3uUrlType)
            || !object.value(QLatin1String("type")).isString())
            throw FormatError("Unsupported playlist type");
        secret.type = QLatin1String(m3uUrlType);
        return secret;
    }
    // a version-2 payload whose version byte was rewritten (the byte is not authenticated)
    if (object.value(QLatin1String("type")).toString() == QLatin1String(m3uUrlType))
        throw FormatError("Unsupported playlist type");
    // Only the Xtream shape keeps the username and password; the M3U URL shape returns before
    // reaching here.
    secret.username = object.value(QLatin1String("username")).toString();
    secret.password = object.value(QLatin1String("password")).toString();
    return secret;
}

QCoro::Task<QString> sealPlaylist(SyncKeys keys, QString remoteId, PlaylistSecret secret)
{
    // Runs on the caller's thread with no suspension; only the key derivation is moved to the
    // worker pool.
    co_return sealPlaylistNow(keys, remoteId, secret);
}

QCoro::Task<PlaylistSecret> openPlaylist(SyncKeys keys, QString remoteId, QString payload)
{
    co_return openPlaylistNow(keys, remoteId, payload);
}
