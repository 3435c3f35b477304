// The authentication subset: e-mail codes, verification, refresh, logout and sign-in links.

#include "sync_stack/gateway.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {
// On a parse error or a body that is not an object, *ok is false and the returned object is empty,
// so callers must check ok before trusting a missing field.
QJsonObject bodyObject(const GatewayRequest& request, bool* ok)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    *ok = error.error == QJsonParseError::NoError && document.isObject();
    return document.object();
}

GatewayReply validationFailed(const QString& message)
{
    return jsonMessage(400, message, "validation_failed");
}

GatewayReply otpExpired()
{
    return jsonMessage(403, "Token has expired or is invalid", "otp_expired");
}

QString normalisedEmail(const QJsonObject& body)
{
    static const QRegularExpression shape(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)");
    const QString email = body.value("email").toString().trimmed().toLower();
    return email.size() <= 254 && shape.match(email).hasMatch() ? email : QString();
}

QByteArray sixDigits()
{
    // bounded(1000000) gives 0 to 999999, and zero-padding keeps six digits; for example 4217
    // becomes "004217".
    return QByteArray::number(QRandomGenerator::system()->bounded(1000000)).rightJustified(6, '0');
}
} // namespace

void Gateway::sendCode(const GatewayRequest& request, Respond respond)
{
    bool ok = false;
    const QJsonObject body = bodyObject(request, &ok);
    const QString email = normalisedEmail(body);
    if (!ok || email.isEmpty())
        return respond(validationFailed("Unable to validate email address: invalid format"));
    // A body without create_user is treated as true, so an unknown address gets a user row.
    const bool createUser = body.value("create_user").toBool(true);
    // Copied so the worker reads a snapshot of the options rather than the gateway's member.
    const auto options = options_;
    run(authPool_, [this, email, createUser, options](PgConnection& db) -> GatewayReply {
        db.exec("begin");
        if (createUser)
            db.exec("insert into auth.users (email) values ($1) on conflict (email) do nothing", {email.toUtf8()});
        const QByteArray userId = db.exec("select id from auth.users where email = $1", {email.toUtf8()}).scalar();
        if (userId.isEmpty())
            return jsonMessage(422, "Signups not allowed for otp", "otp_disabled");
        // "for update" locks the user row, so two requests for one address take turns and only one
        // gets past the rate check. A null code_sent_at (no code sent yet) yields false. With a 60
        // s interval and a code sent 30 s ago the result is "t", which gives 429.
        const QByteArray recent = db.exec(
            "select coalesce(code_sent_at > now() - make_interval(secs => $2::integer), false) from auth.users "
            "where id = $1 for update", {userId, QByteArray::number(options.codeIntervalSeconds)}).scalar();
        if (recent == "t")
            return jsonMessage(429, QStringLiteral("For security purposes, you can only request this after %1 seconds.")
                                        .arg(options.codeIntervalSeconds),
                               "over_email_send_rate_limit");
        const QByteArray code = sixDigits();
        // The hash is sha256 of address and code, so verify can recompute it from what the user
        // types without the code being stored.
        const QByteArray tokenHash = sha256Hex(email.toUtf8() + code);
        db.exec("update auth.users set code_sent_at = now() where id = $1", {userId});
        // Earlier e-mail codes for this user are removed, so only the newest code can be verified.
        db.exec("delete from auth.one_time_tokens where user_id = $1 and token_type = 'email'", {userId});
        db.exec("insert into auth.one_time_tokens (token_hash, user_id, token_type, expires_at) "
                "values ($1, $2, 'email', now() + make_interval(secs => $3::integer))",
                {tokenHash, userId, QByteArray::number(options.codeLifetimeSeconds)});
        db.exec("commit");
        // The message enters the mailbox only after the commit, so a code read from it always has
        // its token row in place.
        QMutexLocker lock(&mailboxMutex_);
        mailbox_.append({email, QString::fromUtf8(code), QString::fromUtf8(tokenHash),
                         QDateTime::currentMSecsSinceEpoch()});
        return GatewayReply::json(200, QByteArray("{}"));
    }, std::move(respond));
}

void Gateway::verify(const GatewayRequest& request, Respond respond)
{
    bool ok = false;
    const QJsonObject body = bodyObject(request, &ok);
    const QString type = body.value("type").toString();
    // Only these three types are accepted; magiclink and signup go through the same paths as
    // email.
    if (!ok || !QStringList{"email", "magiclink", "signup"}.contains(type))
        return respond(validationFailed("Verify requires a verification type"));
    if (body.value("token_hash").isString()) {
        const QByteArray tokenHash = body.value("token_hash").toString().toUtf8();
        // The token-hash path matches any token type, including the magiclink tokens from
        // generateLink. Deleting with "returning" consumes the token and reads its user in one
        // statement, so a hash works once and an expired one matches nothing.
        return run(authPool_, [this, tokenHash](PgConnection& db) -> GatewayReply {
            db.exec("begin");
            const PgResult used = db.exec(
                "delete from auth.one_time_tokens t using auth.users u where t.token_hash = $1 "
                "and t.expires_at > now() and u.id = t.user_id returning u.id, u.email", {tokenHash});
            if (used.rows.isEmpty())
                return otpExpired();
            const QByteArray sessionId = db.exec("insert into auth.sessions (user_id) values ($1) returning id",
                                                 {used.rows[0][0]}).scalar();
            return issueSession(db, *used.rows[0][0], QString::fromUtf8(*used.rows[0][1]), sessionId);
        }, std::move(respond));
    }
    const QString email = normalisedEmail(body);
    const QByteArray code = body.value("token").toString().toUtf8();
    if (email.isEmpty() || code.isEmpty())
        return respond(validationFailed("Verify requires either a token or a token hash"));
    run(authPool_, [this, email, code](PgConnection& db) -> GatewayReply {
        db.exec("begin");
        // Only the user's email-type token is looked at, so a magiclink token cannot be redeemed
        // with a code. Its row is locked so concurrent guesses count one after another.
        const PgResult held = db.exec(
            "select u.id, t.token_hash, t.expires_at > now(), t.attempts from auth.users u "
            "join auth.one_time_tokens t on t.user_id = u.id and t.token_type = 'email' where u.email = $1 "
            "for update of t", {email.toUtf8()});
        if (held.rows.isEmpty())
            return otpExpired();
        const QByteArray userId = *held.rows[0][0];
        const QByteArray tokenHash = *held.rows[0][1];
        // A wrong code and an expired one are answered the same way.
        if (tokenHash != sha256Hex(email.toUtf8() + code) || *held.rows[0][2] != "t") {
            // Five wrong guesses use the code up.
            db.exec("update auth.one_time_tokens set attempts = attempts + 1 where token_hash = $1", {tokenHash});
            db.exec("delete from auth.one_time_tokens where token_hash = $1 and (attempts >= 5 or expires_at <= now())",
                    {tokenHash});
            db.exec("commit");
            return otpExpired();
        }
        db.exec("delete from auth.one_time_tokens where token_hash = $1", {tokenHash});
        const QByteArray sessionId = db.exec("insert into auth.sessions (user_id) values ($1) returning id",
                                             {userId}).scalar();
        return issueSession(db, userId, email, sessionId);
    }, std::move(respond));
}

// Expects an open transaction on db holding the session row and commits it, so callers must not
// commit first. Only the refresh token's hash is stored; the raw token goes out once in the reply.
GatewayReply Gateway::issueSession(PgConnection& db, const QByteArray& userId, const QString& email,
                                   const QByteArray& sessionId)
{
    const QByteArray refreshToken = base64Url(randomBytes(32));
    db.exec("insert into auth.refresh_tokens (token_hash, session_id) values ($1, $2)",
            {sha256Hex(refreshToken), sessionId});
    db.exec("commit");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // With the default 3600 s and now = 1000, the token's exp and the reply's expires_at are both
    // 4600.
    const qint64 expiresAt = now + options_.accessTokenSeconds;
    const QJsonObject claims{{"aud", "authenticated"},
                             {"exp", expiresAt},
                             {"iat", now},
                             {"sub", QString::fromUtf8(userId)},
                             {"email", email},
                             {"role", "authenticated"},
                             {"aal", "aal1"},
                             {"session_id", QString::fromUtf8(sessionId)}};
    const QJsonObject user{{"id", QString::fromUtf8(userId)},
                           {"aud", "authenticated"},
                           {"role", "authenticated"},
                           {"email", email}};
    return GatewayReply::json(200, QJsonDocument(QJsonObject{{"access_token", QString::fromUtf8(tokens_.sign(claims))},
                                                             {"token_type", "bearer"},
                                                             {"expires_in", options_.accessTokenSeconds},
                                                             {"expires_at", expiresAt},
                                                             {"refresh_token", QString::fromUtf8(refreshToken)},
                                                             {"user", user}}));
}

void Gateway::refresh(const GatewayRequest& request, Respond respond)
{
    // grant_type is read from the query string, not from the body.
    if (request.queryValue("grant_type") != "refresh_token")
        return respond(jsonMessage(400, "unsupported grant type", "unsupported_grant_type"));
    bool ok = false;
    const QJsonObject body = bodyObject(request, &ok);
    const QByteArray refreshToken = body.value("refresh_token").toString().toUtf8();
    if (!ok || refreshToken.isEmpty())
        return respond(validationFailed("Refresh token required"));
    run(authPool_, [this, refreshToken](PgConnection& db) -> GatewayReply {
        db.exec("begin");
        const PgResult held = db.exec(
            "select r.session_id, r.revoked, s.user_id, u.email from auth.refresh_tokens r "
            "join auth.sessions s on s.id = r.session_id join auth.users u on u.id = s.user_id "
            "where r.token_hash = $1 for update of r", {sha256Hex(refreshToken)});
        if (held.rows.isEmpty())
            return jsonMessage(400, "Invalid Refresh Token: Refresh Token Not Found", "refresh_token_not_found");
        const QByteArray sessionId = *held.rows[0][0];
        if (*held.rows[0][1] == "t") {
            // A used token presented again may be a stolen copy: end the whole session.
            db.exec("delete from auth.sessions where id = $1", {sessionId});
            db.exec("commit");
            return jsonMessage(400, "Invalid Refresh Token: Already Used", "refresh_token_already_used");
        }
        // Rotation: the presented token is marked used and issueSession adds a fresh one to the
        // same session, so each refresh token works once.
        db.exec("update auth.refresh_tokens set revoked = true where token_hash = $1", {sha256Hex(refreshToken)});
        return issueSession(db, *held.rows[0][2], QString::fromUtf8(*held.rows[0][3]), sessionId);
    }, std::move(respond));
}

void Gateway::logout(const GatewayRequest& request, Respond respond)
{
    GatewayReply refusal;
    const auto caller = callerOf(request, &refusal);
    if (!caller)
        return respond(refusal);
    // The publishable key or the secret key alone has no session to end.
    if (caller->role != "authenticated")
        return respond(jsonMessage(401, "This endpoint requires a valid session", "no_authorization"));
    const QByteArray sessionId = caller->claims.value("session_id").toString().toUtf8();
    const QByteArray userId = caller->claims.value("sub").toString().toUtf8();
    // scope=global deletes every session of the user; otherwise only the one named in the token's
    // session_id.
    const bool everywhere = request.queryValue("scope") == "global";
    run(authPool_, [sessionId, userId, everywhere](PgConnection& db) -> GatewayReply {
        if (everywhere)
            db.exec("delete from auth.sessions where user_id = $1::uuid", {userId});
        else
            db.exec("delete from auth.sessions where id = $1::uuid", {sessionId});
        return GatewayReply::empty(204);
    }, std::move(respond));
}

void Gateway::generateLink(const GatewayRequest& request, Respond respond)
{
    // Only the exact header "Bearer <secret key>" is accepted; callerOf is not consulted.
    if (request.header("authorization") != "Bearer " + secretKey_)
        return respond(jsonMessage(403, "User not allowed", "not_admin"));
    bool ok = false;
    const QJsonObject body = bodyObject(request, &ok);
    const QString email = normalisedEmail(body);
    if (!ok || body.value("type").toString() != "magiclink" || email.isEmpty())
        return respond(validationFailed("generate_link needs type magiclink and an email"));
    const int lifetime = options_.codeLifetimeSeconds;
    run(authPool_, [email, lifetime](PgConnection& db) -> GatewayReply {
        // No user is created here: an unknown address gives 404.
        const QByteArray userId = db.exec("select id from auth.users where email = $1", {email.toUtf8()}).scalar();
        if (userId.isEmpty())
            return jsonMessage(404, "User not found", "user_not_found");
        // A long random token, so its hash cannot be guessed from the address.
        const QByteArray token = base64Url(randomBytes(32));
        // The response carries only this hash, which verify's token_hash path accepts. The raw
        // token is not sent.
        const QByteArray tokenHash = sha256Hex(email.toUtf8() + token);
        db.exec("insert into auth.one_time_tokens (token_hash, user_id, token_type, expires_at) "
                "values ($1, $2, 'magiclink', now() + make_interval(secs => $3::integer))",
                {tokenHash, userId, QByteArray::number(lifetime)});
        return GatewayReply::json(200, QJsonDocument(QJsonObject{{"id", QString::fromUtf8(userId)},
                                                                 {"email", email},
                                                                 {"hashed_token", QString::fromUtf8(tokenHash)},
                                                                 {"verification_type", "magiclink"}}));
    }, std::move(respond));
}
