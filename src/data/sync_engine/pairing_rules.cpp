/*
 * Holds the pure rules of pairing together with the sealing of keys. It builds and parses links,
 * formats codes, computes poll delays, cleans device names, converts Base64url both ways and draws
 * new secrets. `sealPairingKeys` encrypts the account keys as compact JSON under the 32-byte link
 * secret, with `pairingContext(userCode)` as the context. `openPairingKeysNow` reverses this,
 * checking the version byte and the shape of the JSON.
 */
#include "data/sync_engine/pairing_rules.h"

#include "core/errors.h"
#include "data/crypto/credential_cipher.h"

#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

const AesGcm pairingCipher{.keyLength = 32, .nonceLength = 12};
constexpr qsizetype secretBytes = 32;
constexpr qsizetype maxDeviceName = 60;

// Passed as the context both when sealing and when opening, so opening needs the same user code
// that was used to seal.
QByteArray pairingContext(const QString& userCode)
{
    return QByteArray(PairingRules::contextPrefix) + userCode.toUtf8();
}

// Any decode failure and any length other than 32 bytes raise the same message.
QByteArray secretKey(const QString& secret)
{
    QByteArray key;
    try {
        key = PairingRules::fromBase64Url(secret);
    } catch (const FormatError&) {
        throw FormatError("Invalid pairing secret");
    }
    if (key.size() != secretBytes)
        throw FormatError("Invalid pairing secret");
    return key;
}

} // namespace

QString PairingRules::displayCode(const QString& code)
{
    // "ABCD1234" becomes "ABCD-1234"; any other length is returned unchanged.
    if (code.size() != 8)
        return code;
    return code.left(4) + QLatin1Char('-') + code.mid(4);
}

QString PairingRules::link(const QString& verificationUrl, const QString& userCode, const QString& secret)
{
    // The secret goes after "#" as a fragment, which browsers do not send in requests.
    return verificationUrl + QStringLiteral("?c=") + userCode + QStringLiteral("#s=") + secret;
}

QString PairingRules::secretOfLink(const QString& link)
{
    const qsizetype at = link.lastIndexOf(QStringLiteral("#s="));
    // The last marker wins, and the +3 skips "#s=" itself. A link without a marker gives an empty
    // string.
    return at < 0 ? QString() : link.mid(at + 3);
}

int PairingRules::nextDelay(int intervalSeconds, const QString& status)
{
    // Turns 5 into 10 for `slowDown`; every other status keeps the interval.
    return status == QLatin1String("slowDown") ? intervalSeconds + 5 : intervalSeconds;
}

QString PairingRules::deviceNameFrom(const QString& hostName)
{
    QString name = hostName.trimmed();
    // Chops the six characters of ".local" and trims again: "  mac.local " becomes "mac".
    if (name.endsWith(QLatin1String(".local"), Qt::CaseInsensitive))
        name.chop(6);
    name = name.trimmed();
    if (name.size() > maxDeviceName) {
        // never cut a surrogate pair in half
        qsizetype end = maxDeviceName;
        // If the 60th unit is a high surrogate, the cut is made at 59.
        if (name.at(end - 1).isHighSurrogate())
            --end;
        name.truncate(end);
    }
    return name;
}

QString PairingRules::shownAddress(const QString& verificationUrl)
{
    static const QRegularExpression scheme(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    QString shown = verificationUrl;
    shown.remove(scheme);
    return shown;
}

QString PairingRules::toBase64Url(const QByteArray& bytes)
{
    // Uses the URL-safe alphabet without padding, so 32 bytes become 43 characters.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray PairingRules::fromBase64Url(const QString& text)
{
    static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]*$"));
    // A length ≡ 1 (mod 4) cannot be Base64. The padding is restored before strict decoding, and
    // empty text decodes to empty bytes.
    if (!alphabet.match(text).hasMatch() || text.size() % 4 == 1)
        throw FormatError("Invalid Base64url");
    QByteArray padded = text.toLatin1();
    while (padded.size() % 4 != 0)
        padded.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(padded, QByteArray::Base64UrlEncoding
                                                                    | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw FormatError("Invalid Base64url");
    return *decoded;
}

QString newPairingSecret()
{
    QByteArray bytes(secretBytes, Qt::Uninitialized);
    // `RAND_bytes` returns 1 only on success.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size())) != 1)
        throw std::runtime_error("random source failed");
    return PairingRules::toBase64Url(bytes);
}

QString pairingDeviceName()
{
    return PairingRules::deviceNameFrom(QHostInfo::localHostName());
}

QString sealPairingKeys(const QString& secret, const QString& userCode, const SyncKeys& keys)
{
    // Inside the JSON, `enc` and `mac` use standard Base64 rather than Base64url.
    const QJsonObject plain{{QStringLiteral("enc"), QString::fromLatin1(keys.enc.toBase64())},
                            {QStringLiteral("mac"), QString::fromLatin1(keys.mac.toBase64())},
                            {QStringLiteral("verifier"), keys.verifier}};
    return sealAesGcm(pairingCipher, secretKey(secret), QJsonDocument(plain).toJson(QJsonDocument::Compact),
                      pairingContext(userCode), PairingRules::keysVersion);
}

SyncKeys openPairingKeysNow(const QString& secret, const QString& userCode, const QString& sealed)
{
    QByteArray bytes;
    try {
        bytes = decodeBase64(sealed);
    } catch (const FormatError&) {
        throw FormatError("Unsupported pairing keys");
    }
    // version byte + nonce + tag leave nothing to open
    if (bytes.size() <= 1 + pairingCipher.nonceLength + 16 || quint8(bytes[0]) != PairingRules::keysVersion)
        throw FormatError("Unsupported pairing keys");
    // After the version byte, the rest goes to `openAesGcm` with the same context used when
    // sealing.
    const QByteArray plaintext = openAesGcm(pairingCipher, secretKey(secret), bytes.mid(1), pairingContext(userCode));

    QStringDecoder strictUtf8(QStringConverter::Utf8);
    // `hasError()` is checked below, after decoding, so invalid UTF-8 is rejected rather than
    // replaced.
    const QString text = strictUtf8(plaintext);
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject object = document.object();
    const auto isText = [&object](const char* name) { return object.value(QLatin1String(name)).isString(); };
    // All three members must be strings before any of them is decoded.
    if (strictUtf8.hasError() || !document.isObject() || !isText("enc") || !isText("mac") || !isText("verifier"))
        throw FormatError("Invalid pairing keys");
    SyncKeys keys;
    try {
        keys.enc = decodeBase64(object.value(QLatin1String("enc")).toString());
        keys.mac = decodeBase64(object.value(QLatin1String("mac")).toString());
    } catch (const FormatError&) {
        throw FormatError("Invalid pairing keys");
    }
    keys.verifier = object.value(QLatin1String("verifier")).toString();
    return keys;
}

QCoro::Task<SyncKeys> openPairingKeys(QString secret, QString userCode, QString sealed)
{
    // Runs synchronously, but inside a coroutine, so its exceptions reach the caller at
    // `co_await`, where `approved` catches them.
    co_return openPairingKeysNow(secret, userCode, sealed);
}
