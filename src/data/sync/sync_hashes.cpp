/*
 * Wraps OpenSSL's SHA-256, HMAC-SHA-256 and PBKDF2-HMAC-SHA-256, each writing into a fresh 32-byte
 * array. The helpers bytesOf and require are shared so that empty inputs reach OpenSSL as valid
 * pointers and any failed call becomes a std::runtime_error naming the step.
 */
#include "data/sync/sync_hashes.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The SHA-256 output length, also used as the PBKDF2 output length, so one derivation yields
// exactly one block.
constexpr int digestLength = 32;

const unsigned char* bytesOf(QByteArrayView data)
{
    // OpenSSL wants a non-null pointer even for an empty input
    static const unsigned char empty = 0;
    // An empty view may hold a null data pointer, so a static byte stands in for its address; its
    // length stays zero.
    return data.isEmpty() ? &empty : reinterpret_cast<const unsigned char*>(data.data());
}

void require(int result, const char* step)
{
    // These OpenSSL calls return 1 on success and any other value on failure.
    if (result != 1)
        throw std::runtime_error(std::string(step) + " failed");
}

} // namespace

QByteArray sha256(QByteArrayView data)
{
    QByteArray digest(digestLength, Qt::Uninitialized);
    unsigned int length = 0;
    require(EVP_Digest(bytesOf(data), std::size_t(data.size()), reinterpret_cast<unsigned char*>(digest.data()),
                       &length, EVP_sha256(), nullptr),
            "SHA-256");
    return digest;
}

QByteArray hmacSha256(QByteArrayView key, QByteArrayView message)
{
    QByteArray mac(digestLength, Qt::Uninitialized);
    unsigned int length = 0;
    // HMAC returns a null pointer on failure, so it is checked directly instead of through
    // require.
    if (!HMAC(EVP_sha256(), bytesOf(key), int(key.size()), bytesOf(message), std::size_t(message.size()),
              reinterpret_cast<unsigned char*>(mac.data()), &length))
        throw std::runtime_error("HMAC-SHA-256 failed");
    return mac;
}

QByteArray pbkdf2(QByteArrayView password, QByteArrayView salt, int iterations)
{
    QByteArray derived(digestLength, Qt::Uninitialized);
    // OpenSSL refuses a count below one; one is the count the first block alone stands for
    require(PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(bytesOf(password)), int(password.size()), bytesOf(salt),
                              int(salt.size()), std::max(iterations, 1), EVP_sha256(), digestLength,
                              reinterpret_cast<unsigned char*>(derived.data())),
            "PBKDF2-HMAC-SHA-256");
    return derived;
}
