/*
 * Seals and opens secrets with AES-GCM through OpenSSL, and wraps that in a cipher whose key comes
 * from a file on first use. sealAesGcm builds an optional version byte, a random nonce, the
 * ciphertext and a 16-byte tag, and returns them as Base64. openAesGcm takes that layout without
 * the version byte and checks the tag before it returns any plaintext. FileKeyCredentialCipher
 * seals UTF-8 text, and encrypt and decrypt carry a login as a JSON object with a username and a
 * password. A failed OpenSSL step raises runtime_error, malformed input raises FormatError and a
 * tag mismatch raises AuthenticationError.
 */
#include "data/credential_cipher.h"

#include "data/device_key.h"
#include "data/errors.h"
#include "data/json_text.h"

#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr int tagLength = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The key is checked against the configured length before that length picks the cipher. For
// example, a 32-byte key with keyLength 32 gives AES-256-GCM, while a 16-byte key with keyLength
// 32 throws before the switch is reached.
const EVP_CIPHER* cipherFor(const AesGcm& algorithm, const QByteArray& key)
{
    if (key.size() != algorithm.keyLength)
        throw std::invalid_argument("AES-GCM key of the wrong length");
    switch (algorithm.keyLength) {
    case 16:
        return EVP_aes_128_gcm();
    case 24:
        return EVP_aes_192_gcm();
    case 32:
        return EVP_aes_256_gcm();
    default:
        throw std::invalid_argument("unsupported AES-GCM key length");
    }
}

// The context is freed on every exit path, including a require that throws halfway through sealing
// or opening.
CipherContext newContext()
{
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        throw std::bad_alloc();
    return context;
}

const unsigned char* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytesOf(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

// OpenSSL's EVP calls return 1 on success, so any other value becomes a runtime_error that names
// the failed step.
void require(int result, const char* step)
{
    if (result != 1)
        throw std::runtime_error(std::string("AES-GCM ") + step + " failed");
}

} // namespace

QString sealAesGcm(const AesGcm& algorithm, const QByteArray& key, const QByteArray& plaintext, const QByteArray& aad,
                   std::optional<quint8> version)
{
    const EVP_CIPHER* cipher = cipherFor(algorithm, key);
    QByteArray out;
    if (version)
        out.append(char(*version));
    // nonceAt is 1 with a version byte and 0 without. With a version, a 12-byte nonce and a 5-byte
    // plaintext, out grows to 1 + 12 + 5 + 16 = 34 bytes.
    const qsizetype nonceAt = out.size();
    out.resize(nonceAt + algorithm.nonceLength + plaintext.size() + tagLength);
    unsigned char* nonce = bytesOf(out) + nonceAt;
    unsigned char* body = nonce + algorithm.nonceLength;
    require(RAND_bytes(nonce, algorithm.nonceLength), "nonce");

    auto context = newContext();
    // The cipher is set first, without a key or nonce, so the nonce length can be changed before
    // the key and nonce are supplied.
    require(EVP_EncryptInit_ex(context.get(), cipher, nullptr, nullptr, nullptr), "init");
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, algorithm.nonceLength, nullptr), "nonce length");
    require(EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), nonce), "key");
    int written = 0;
    // Passing AAD with a null output authenticates it without encrypting it, and an empty AAD
    // skips the step entirely.
    if (!aad.isEmpty())
        require(EVP_EncryptUpdate(context.get(), nullptr, &written, bytesOf(aad), int(aad.size())), "aad");
    require(EVP_EncryptUpdate(context.get(), body, &written, bytesOf(plaintext), int(plaintext.size())), "encrypt");
    int finalWritten = 0;
    require(EVP_EncryptFinal_ex(context.get(), body + written, &finalWritten), "final");
    // GCM ciphertext is as long as the plaintext, so the tag lands in the last 16 bytes that the
    // resize reserved.
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagLength, body + plaintext.size()), "tag");
    return QString::fromLatin1(out.toBase64());
}

QByteArray openAesGcm(const AesGcm& algorithm, const QByteArray& key, const QByteArray& bytes, const QByteArray& aad)
{
    // At least one body byte is needed beyond the nonce and the tag. With a 12-byte nonce, 29
    // bytes is the smallest input accepted.
    if (bytes.size() <= algorithm.nonceLength + tagLength)
        throw FormatError("Invalid ciphertext");
    const EVP_CIPHER* cipher = cipherFor(algorithm, key);
    const unsigned char* nonce = bytesOf(bytes);
    const unsigned char* body = nonce + algorithm.nonceLength;
    const int bodyLength = int(bytes.size()) - algorithm.nonceLength - tagLength;
    // The tag is copied out because the call that sets it takes a non-const pointer, and bytes is
    // const.
    QByteArray tag = bytes.right(tagLength);
    QByteArray plaintext(bodyLength, Qt::Uninitialized);

    auto context = newContext();
    require(EVP_DecryptInit_ex(context.get(), cipher, nullptr, nullptr, nullptr), "init");
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, algorithm.nonceLength, nullptr), "nonce length");
    require(EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), nonce), "key");
    int written = 0;
    if (!aad.isEmpty())
        require(EVP_DecryptUpdate(context.get(), nullptr, &written, bytesOf(aad), int(aad.size())), "aad");
    require(EVP_DecryptUpdate(context.get(), bytesOf(plaintext), &written, body, bodyLength), "decrypt");
    // The expected tag must be set after all the data and before the final call, which is where
    // the comparison happens.
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagLength, tag.data()), "tag");
    int finalWritten = 0;
    // A wrong key, nonce or AAD, or altered bytes, fails here. The throw discards the decrypted
    // buffer, so no unverified plaintext is returned.
    if (EVP_DecryptFinal_ex(context.get(), bytesOf(plaintext) + written, &finalWritten) != 1)
        throw AuthenticationError("Authentication failed");
    return plaintext;
}

QByteArray decodeBase64(const QString& text)
{
    // a character outside Latin-1 becomes "?", which is no Base64 character either
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // AbortOnBase64DecodingErrors makes any invalid character or padding produce a failed result
    // instead of skipping it.
    if (!decoded)
        throw FormatError("Invalid Base64");
    return *decoded;
}

FileKeyCredentialCipher::FileKeyCredentialCipher(QString keyPath, AesGcm algorithm)
    : keyPath_(std::move(keyPath)), algorithm_(algorithm)
{
}

const QByteArray& FileKeyCredentialCipher::key()
{
    // Loading is synchronous and happens before any suspension, so concurrent first uses on the
    // event loop share one load and only one key is ever created.
    if (key_.isEmpty())
        key_ = loadOrCreateDeviceKey(keyPath_, algorithm_.keyLength);
    return key_;
}

QCoro::Task<QString> FileKeyCredentialCipher::seal(QString text)
{
    co_return sealAesGcm(algorithm_, key(), text.toUtf8());
}

QCoro::Task<QString> FileKeyCredentialCipher::open(QString sealed)
{
    const QByteArray& deviceKey = key();
    co_return QString::fromUtf8(openAesGcm(algorithm_, deviceKey, decodeBase64(sealed)));
}

QCoro::Task<QString> FileKeyCredentialCipher::encrypt(Credentials credentials)
{
    const QString text = orderedJsonText({{QStringLiteral("username"), credentials.username},
                                          {QStringLiteral("password"), credentials.password}});
    co_return co_await seal(text);
}

QCoro::Task<Credentials> FileKeyCredentialCipher::decrypt(QString sealed)
{
    const QString text = co_await open(sealed);
    // Text that is not a JSON object parses to an empty object, so neither value is a string and
    // the check below throws FormatError.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    const QJsonValue username = object.value(QLatin1String("username"));
    const QJsonValue password = object.value(QLatin1String("password"));
    if (!username.isString() || !password.isString())
        throw FormatError("Invalid credentials");
    co_return Credentials{username.toString(), password.toString()};
}

size_t qHash(const PlaylistSecret& secret, size_t seed)
{
    // Whether the type is present is hashed along with its value, so a missing type and an empty
    // type hash apart, as they also compare unequal.
    return qHashMulti(seed, secret.name, secret.url, secret.username, secret.password, secret.type.has_value(),
                      secret.type.value_or(QString()));
}
