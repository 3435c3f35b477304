/*
 * Seals and opens secrets with AES-GCM, encrypting and decrypting inside the caller's own buffer
 * so that large values are not copied, and it carries its own Base64 encoder and a fast Base64
 * decoder. encryptInPlace moves the plaintext up to make room for an optional version byte and the
 * nonce, then encrypts it where it lies and appends the tag. sealAesGcm and sealAesGcmBytes differ
 * only in whether the Base64 comes back as UTF-16 or as bytes. openAesGcm verifies the tag and
 * then shifts the plaintext down over the nonce. FileKeyCredentialCipher loads its key on the
 * loop's thread and can hand the sealing to a worker.
 */
#include "data/crypto/credential_cipher.h"

#include "core/background.h"
#include "data/crypto/credentials_json.h"
#include "data/crypto/device_key.h"
#include "core/errors.h"

#include <QHashFunctions>
#include <array>
#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr int tagLength = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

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

// Each character's position in this string is its 6-bit value, and base64Values is built from
// that.
constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each Base64 character; -1 for any other, padding included.
constexpr std::array<signed char, 256> base64Values = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    // Only the 64 alphabet entries are set, and all of them are ASCII, so indexing by the char
    // value stays inside the 256 entries.
    for (int i = 0; i < 64; ++i)
        values[std::size_t(base64Alphabet[i])] = static_cast<signed char>(i);
    return values;
}();

// Standard Base64 with padding, written straight into the text: sealed values can be tens of
// megabytes, and an encoded copy beside the text would double them.
template <typename Text, typename Unit>
Text base64Of(QByteArrayView bytes)
{
    // The length rounds up to whole groups of four. For example, 5 bytes give (5 + 2) / 3 * 4 = 8
    // characters.
    Text text((bytes.size() + 2) / 3 * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<Unit*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    qsizetype remaining = bytes.size();
    for (; remaining >= 3; remaining -= 3, in += 3, out += 4) {
        // Three bytes form 24 bits, which are split into four 6-bit indexes. For example, bytes 00
        // 00 01 give group 1 and the text "AAAB".
        const quint32 group = quint32(in[0]) << 16 | quint32(in[1]) << 8 | in[2];
        out[0] = Unit(base64Alphabet[group >> 18]);
        out[1] = Unit(base64Alphabet[group >> 12 & 63]);
        out[2] = Unit(base64Alphabet[group >> 6 & 63]);
        out[3] = Unit(base64Alphabet[group & 63]);
    }
    // One or two leftover bytes are zero-filled. One byte gives two characters and "==", and two
    // bytes give three characters and "=".
    if (remaining > 0) {
        const quint32 group = quint32(in[0]) << 16 | (remaining == 2 ? quint32(in[1]) << 8 : 0);
        out[0] = Unit(base64Alphabet[group >> 18]);
        out[1] = Unit(base64Alphabet[group >> 12 & 63]);
        out[2] = remaining == 2 ? Unit(base64Alphabet[group >> 6 & 63]) : Unit('=');
        out[3] = Unit('=');
    }
    return text;
}

void require(int result, const char* step)
{
    if (result != 1)
        throw std::runtime_error(std::string("AES-GCM ") + step + " failed");
}

} // namespace

namespace {

// The plaintext's buffer becomes [version] + nonce + ciphertext + tag.
void encryptInPlace(const AesGcm& algorithm, const QByteArray& key, QByteArray& plaintext, const QByteArray& aad,
                    std::optional<quint8> version)
{
    const EVP_CIPHER* cipher = cipherFor(algorithm, key);
    // The plaintext moves up to make room for [version] + nonce and is encrypted where it lies.
    const qsizetype length = plaintext.size();
    const qsizetype nonceAt = version ? 1 : 0;
    const qsizetype bodyAt = nonceAt + algorithm.nonceLength;
    // With a version, a 12-byte nonce and 5 plaintext bytes, bodyAt is 13 and the buffer becomes
    // 13 + 5 + 16 = 34 bytes.
    plaintext.resize(bodyAt + length + tagLength);
    unsigned char* const sealed = bytesOf(plaintext);
    unsigned char* const nonce = sealed + nonceAt;
    unsigned char* const body = sealed + bodyAt;
    // The source and destination can overlap, hence memmove. This must run before the version byte
    // and nonce are written, because they overwrite the plaintext's first bytes.
    std::memmove(body, sealed, std::size_t(length));
    if (version)
        sealed[0] = *version;
    require(RAND_bytes(nonce, algorithm.nonceLength), "nonce");

    auto context = newContext();
    require(EVP_EncryptInit_ex(context.get(), cipher, nullptr, nullptr, nullptr), "init");
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, algorithm.nonceLength, nullptr), "nonce length");
    require(EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), nonce), "key");
    int written = 0;
    if (!aad.isEmpty())
        require(EVP_EncryptUpdate(context.get(), nullptr, &written, bytesOf(aad), int(aad.size())), "aad");
    // The body is encrypted over itself, with input and output at the same address, so no second
    // buffer of the value's size is needed.
    require(EVP_EncryptUpdate(context.get(), body, &written, body, int(length)), "encrypt");
    int finalWritten = 0;
    require(EVP_EncryptFinal_ex(context.get(), body + written, &finalWritten), "final");
    // The tag fills the 16 bytes that the resize reserved after the ciphertext.
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagLength, body + length), "tag");
}

} // namespace

QString sealAesGcm(const AesGcm& algorithm, const QByteArray& key, QByteArray plaintext, const QByteArray& aad,
                   std::optional<quint8> version)
{
    encryptInPlace(algorithm, key, plaintext, aad, version);
    // QString stores UTF-16, so each Base64 character is written as a char16_t unit.
    return base64Of<QString, char16_t>(plaintext);
}

QByteArray sealAesGcmBytes(const AesGcm& algorithm, const QByteArray& key, QByteArray plaintext, const QByteArray& aad,
                           std::optional<quint8> version)
{
    encryptInPlace(algorithm, key, plaintext, aad, version);
    return base64Of<QByteArray, char>(plaintext);
}

QByteArray openAesGcm(const AesGcm& algorithm, const QByteArray& key, QByteArray bytes, const QByteArray& aad)
{
    // With a 12-byte nonce, 28 bytes or fewer are rejected before any OpenSSL call is made.
    if (bytes.size() <= algorithm.nonceLength + tagLength)
        throw FormatError("Invalid ciphertext");
    const EVP_CIPHER* cipher = cipherFor(algorithm, key);
    unsigned char* const nonce = bytesOf(bytes);
    unsigned char* const body = nonce + algorithm.nonceLength;
    const int bodyLength = int(bytes.size()) - algorithm.nonceLength - tagLength;

    auto context = newContext();
    require(EVP_DecryptInit_ex(context.get(), cipher, nullptr, nullptr, nullptr), "init");
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, algorithm.nonceLength, nullptr), "nonce length");
    require(EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), nonce), "key");
    int written = 0;
    if (!aad.isEmpty())
        require(EVP_DecryptUpdate(context.get(), nullptr, &written, bytesOf(aad), int(aad.size())), "aad");
    require(EVP_DecryptUpdate(context.get(), body, &written, body, bodyLength), "decrypt");
    // The tag is the last 16 bytes of the input and must be set before the final call compares it.
    require(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagLength, body + bodyLength), "tag");
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(context.get(), body + written, &finalWritten) != 1)
        throw AuthenticationError("Authentication failed");
    // Once the tag verifies, the plaintext is shifted down over the nonce and the nonce and tag
    // are cut off, so the returned array reuses the input's buffer.
    std::memmove(nonce, body, std::size_t(bodyLength));
    bytes.truncate(bodyLength);
    return bytes;
}

QByteArray decodeBase64(const QString& text)
{
    // Every group of four before the last is decoded here, straight from the text, and may hold
    // alphabet characters only. The last group, which may be padded or short, is left to Qt's
    // strict decoder, so the accepted forms stay exactly those it accepts.
    const qsizetype length = text.size();
    // The last group is always 1 to 4 characters long. For example, length 12 gives lastGroupAt 8,
    // length 10 gives 8, length 8 gives 4, and length 4 gives 0.
    const qsizetype lastGroupAt = length <= 4 ? 0 : (length % 4 == 0 ? length - 4 : length - length % 4);
    QByteArray decoded;
    // The three extra bytes let the last group's decoded bytes be appended without a reallocation.
    decoded.reserve(lastGroupAt / 4 * 3 + 3);
    decoded.resize(lastGroupAt / 4 * 3);
    const auto* in = reinterpret_cast<const char16_t*>(text.constData());
    char* out = decoded.data();
    // Units above 255 are never Base64, and padding maps to -1, so a pad before the last group is
    // rejected.
    const auto value = [](char16_t c) { return c < 256 ? int(base64Values[c]) : -1; };
    for (qsizetype at = 0; at < lastGroupAt; at += 4, in += 4, out += 3) {
        const int a = value(in[0]), b = value(in[1]), c = value(in[2]), d = value(in[3]);
        // The OR of the four values is negative when any of them is -1.
        if ((a | b | c | d) < 0)
            throw FormatError("Invalid Base64");
        const quint32 group = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
        out[0] = char(group >> 16);
        out[1] = char(group >> 8);
        out[2] = char(group);
    }
    // a character outside Latin-1 becomes "?", which is no Base64 character either
    const auto last = QByteArray::fromBase64Encoding(QStringView(text).mid(lastGroupAt).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    if (!last)
        throw FormatError("Invalid Base64");
    decoded += last.decoded;
    return decoded;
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

QCoro::Task<QByteArray> FileKeyCredentialCipher::sealInBackground(std::function<QByteArray()> plaintext)
{
    // The key file is read on the loop's thread; the worker gets values only.
    const QByteArray deviceKey = key();
    const AesGcm algorithm = algorithm_;
    auto sealing = inBackground(
        [algorithm, deviceKey, plaintext = std::move(plaintext)] { return sealAesGcmBytes(algorithm, deviceKey, plaintext()); });
    co_return co_await std::move(sealing);
}

QCoro::Task<QString> FileKeyCredentialCipher::open(QString sealed)
{
    const QByteArray& deviceKey = key();
    co_return QString::fromUtf8(openAesGcm(algorithm_, deviceKey, decodeBase64(sealed)));
}

QCoro::Task<QString> FileKeyCredentialCipher::encrypt(Credentials credentials)
{
    // credentialsJson returns UTF-8 bytes as a temporary, so they are encrypted in their own
    // buffer.
    co_return sealAesGcm(algorithm_, key(), credentialsJson(credentials));
}

QCoro::Task<Credentials> FileKeyCredentialCipher::decrypt(QString sealed)
{
    const QByteArray& deviceKey = key();
    // readCredentialsJson gives none unless both username and password are strings, and that none
    // becomes the FormatError below.
    std::optional<Credentials> login = readCredentialsJson(openAesGcm(algorithm_, deviceKey, decodeBase64(sealed)));
    if (!login)
        throw FormatError("Invalid credentials");
    co_return std::move(*login);
}

size_t qHash(const PlaylistSecret& secret, size_t seed)
{
    return qHashMulti(seed, secret.name, secret.url, secret.username, secret.password, secret.type.has_value(),
                      secret.type.value_or(QString()));
}
