#pragma once

// The hash primitives of end-to-end sync: SHA-256, HMAC-SHA-256 and one-block PBKDF2-HMAC-SHA-256.
// Thin names over OpenSSL, whose outputs are the published constructions'. They keep no state
// between calls, so a worker and the event loop may hash at the same time.

#include <QByteArray>
#include <QByteArrayView>

QByteArray sha256(QByteArrayView data);
// A key longer than the 64-byte block is hashed first, as HMAC prescribes.
QByteArray hmacSha256(QByteArrayView key, QByteArrayView message);
// 32 bytes. A count of 0 or less gives the first block alone, as a count of 1 does.
QByteArray pbkdf2(QByteArrayView password, QByteArrayView salt, int iterations);
