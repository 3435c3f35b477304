/*
 * Issues and checks HS256 JSON Web Tokens under one shared secret. sign base64url-encodes a fixed
 * header and the compact claims, then appends an HMAC-SHA256 of "header.claims". verify recomputes
 * that HMAC, compares it without stopping early, and only then reads the header's algorithm and
 * the claims' expiry. The helpers give unpadded base64url, system-random bytes and hex SHA-256.
 */
#include "sync_stack/access_tokens.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // Fills whole 32-bit words first, and the loop below fills what remains. For a count of 10,
    // two words cover 8 bytes, and bytes 8 and 9 are drawn one at a time.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                         reinterpret_cast<quint32*>(bytes.data()) + count / 4);
    for (int i = count / 4 * 4; i < count; ++i)
        bytes[i] = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

QByteArray sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

AccessTokens::AccessTokens(QByteArray secret)
    : secret_(std::move(secret))
{
}

QByteArray AccessTokens::sign(const QJsonObject& claims) const
{
    const QByteArray head = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray body = base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QByteArray signingInput = head + '.' + body;
    return signingInput + '.'
         + base64Url(QMessageAuthenticationCode::hash(signingInput, secret_, QCryptographicHash::Sha256));
}

std::optional<QJsonObject> AccessTokens::verify(const QByteArray& token, bool* expired) const
{
    if (expired)
        *expired = false;
    const QList<QByteArray> parts = token.split('.');
    // Tokens over 8192 bytes are refused before any hashing.
    if (parts.size() != 3 || token.size() > 8192)
        return std::nullopt;
    const QByteArray signingInput = parts[0] + '.' + parts[1];
    const QByteArray wanted = QMessageAuthenticationCode::hash(signingInput, secret_, QCryptographicHash::Sha256);
    const auto given = QByteArray::fromBase64Encoding(parts[2], QByteArray::Base64UrlEncoding
                                                                   | QByteArray::AbortOnBase64DecodingErrors);
    // A signature that fails to decode, or has the wrong length, is rejected.
    if (!given || given.decoded.size() != wanted.size())
        return std::nullopt;
    // ORs the XOR of every byte pair, so the time taken does not depend on where the first
    // mismatch lies.
    unsigned char difference = 0;
    for (int i = 0; i < wanted.size(); ++i)
        difference |= static_cast<unsigned char>(wanted[i] ^ given.decoded[i]);
    if (difference != 0)
        return std::nullopt;
    const QJsonObject head = QJsonDocument::fromJson(QByteArray::fromBase64(parts[0], QByteArray::Base64UrlEncoding)).object();
    if (head.value("alg").toString() != "HS256")
        return std::nullopt;
    const QJsonObject claims = QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding)).object();
    // Claims that are empty or lack a numeric exp are rejected.
    if (claims.isEmpty() || !claims.value("exp").isDouble())
        return std::nullopt;
    // An exp equal to the current second already counts as expired. Only this path sets *expired,
    // so callers can tell expiry apart from other failures.
    if (claims.value("exp").toDouble() <= double(QDateTime::currentSecsSinceEpoch())) {
        if (expired)
            *expired = true;
        return std::nullopt;
    }
    return claims;
}
