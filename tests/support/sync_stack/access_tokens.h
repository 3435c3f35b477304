#pragma once

// Access tokens as the platform issues them: HS256 JSON Web Tokens whose claims the REST layer
// hands to PostgreSQL as request.jwt.claims.

#include <QByteArray>
#include <QJsonObject>
#include <optional>

class AccessTokens {
public:
    explicit AccessTokens(QByteArray secret);

    QByteArray sign(const QJsonObject& claims) const;
    // The claims of a token signed with our secret that has not expired; none otherwise.
    // `expired` is set when the signature holds but the time has passed.
    std::optional<QJsonObject> verify(const QByteArray& token, bool* expired = nullptr) const;

private:
    QByteArray secret_;
};

// Base64url without padding.
QByteArray base64Url(const QByteArray& bytes);
// Cryptographically random bytes.
QByteArray randomBytes(int count);
// SHA-256 as lower-case hex.
QByteArray sha256Hex(const QByteArray& bytes);
