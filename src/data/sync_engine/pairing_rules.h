#pragma once

// Signing this computer in from a phone that is already signed in: the code as shown, the link the
// phone opens (the pairing secret rides in its fragment, so it never reaches the backend), the poll
// spacing, and the account's keys sealed by the phone under that secret.

#include "data/sync/sync_crypto.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace PairingRules {
// Bound into every sealed key set, together with the user code; the approving device uses it too.
inline constexpr char contextPrefix[] = "olva-pair-v1:";
// The version byte of sealed pairing keys.
inline constexpr quint8 keysVersion = 1;

// ABCD2345 → ABCD-2345; a code of any other length is shown as it is.
QString displayCode(const QString& code);
// url + "?c=" + code + "#s=" + secret.
QString link(const QString& verificationUrl, const QString& userCode, const QString& secret);
// The secret a link carries ("" when it has none).
QString secretOfLink(const QString& link);
// The next poll's spacing in seconds: 5 more after "slowDown", else the same.
int nextDelay(int intervalSeconds, const QString& status);
// The name sent to the backend: a trailing ".local" dropped, blanks trimmed, at most 60 characters.
QString deviceNameFrom(const QString& hostName);
// The verification address as the instructions show it, without "http://" or "https://".
QString shownAddress(const QString& verificationUrl);

// Base64url without padding, and back with the padding restored (FormatError when it is not Base64url).
QString toBase64Url(const QByteArray& bytes);
QByteArray fromBase64Url(const QString& text);
}

// 32 random bytes as Base64url (43 characters).
QString newPairingSecret();

// This computer's host name as PairingRules::deviceNameFrom gives it; "" when it cannot be read.
QString pairingDeviceName();

// The approving device's side: the keys as "sealedKeys" carries them.
QString sealPairingKeys(const QString& secret, const QString& userCode, const SyncKeys& keys);
// Fails with FormatError ("Unsupported pairing keys", "Invalid pairing secret", "Invalid pairing
// keys") or AuthenticationError (another secret or user code, altered bytes).
SyncKeys openPairingKeysNow(const QString& secret, const QString& userCode, const QString& sealed);
QCoro::Task<SyncKeys> openPairingKeys(QString secret, QString userCode, QString sealed);
