#pragma once

// End-to-end encryption of sync: the keys a passphrase derives, the verifier that proves two
// devices derived the same keys, the keyed fingerprint of a provider login and the sealed playlist
// payload that carries a login through the backend.

#include "data/crypto/credential_cipher.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

// The unlocked keys of one sync account. Never sent anywhere; stored only sealed.
struct SyncKeys {
    QByteArray enc;   // 32 bytes, AES-256-GCM key of sealed playlist payloads
    QByteArray mac;   // 32 bytes, HMAC key of fingerprints and of the verifier
    QString verifier; // Base64 of 32 bytes

    QString toString() const { return QStringLiteral("SyncKeys([redacted])"); }
    bool operator==(const SyncKeys&) const = default;
};

// An account's key parameters as the backend stores them.
struct KeyParameters {
    QString salt; // Base64 of 16 random bytes
    int iterations = 0;
    QString verifier;

    bool operator==(const KeyParameters&) const = default;
};

// Fixed for derivation version 1: every device of an account must use the same texts, so changing
// one strands every account.
namespace SyncLabels {
constexpr char encryption[] = "olva-sync-enc-v1";
constexpr char authentication[] = "olva-sync-mac-v1";
constexpr char verifier[] = "olva-sync-verifier-v1";
constexpr char fingerprintPrefix[] = "login\n";
constexpr char playlistContextPrefix[] = "olva-playlist:";
}

namespace SyncCrypto {
// Every new account derives with this count.
constexpr int newAccountIterations = 150'000;
// The version bytes of a sealed playlist payload.
constexpr quint8 xtreamPayload = 1;
constexpr quint8 m3uUrlPayload = 2;
}

// 16 fresh random bytes as Base64 (24 characters).
QString newSalt();

// The passphrase is taken in NFC, so a precomposed and a combining accent derive the same keys.
// The costly step runs on the worker pool; the caller's loop keeps turning. A salt that is not
// Base64 fails with FormatError.
QCoro::Task<SyncKeys> deriveSyncKeys(QString passphrase, QString salt, int iterations);

// The same derivation on the calling thread (the worker runs this).
SyncKeys deriveSyncKeysNow(const QString& passphrase, const QByteArray& salt, int iterations);

// Equal under one account exactly when url and username are equal.
QString playlistFingerprint(const SyncKeys& keys, const QString& url, const QString& username);

// Bound to the playlist's remote id: a payload moved to another row does not open.
QCoro::Task<QString> sealPlaylist(SyncKeys keys, QString remoteId, PlaylistSecret secret);
// Fails with FormatError ("Unsupported playlist payload", "Invalid playlist payload", "Unsupported
// playlist type", or a Base64 failure) or AuthenticationError (wrong keys or id, altered bytes).
QCoro::Task<PlaylistSecret> openPlaylist(SyncKeys keys, QString remoteId, QString payload);

// The synchronous forms of the two above.
QString sealPlaylistNow(const SyncKeys& keys, const QString& remoteId, const PlaylistSecret& secret);
PlaylistSecret openPlaylistNow(const SyncKeys& keys, const QString& remoteId, const QString& payload);
