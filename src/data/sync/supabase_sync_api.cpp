/*
 * Talks to a Supabase backend for sign-in by emailed code or pairing token hash, for the sync key
 * parameters, and for the sync_push, sync_pull and sync_reset procedures, sending every request
 * through the injected JsonTransport. The signed-in session lives in session_, loaded once from
 * the SealedSessionStore by currentSession and written back by store, which updates memory before
 * saving. call() is the single way out. It refuses when unconfigured, adds the apikey and JSON
 * headers, and for authenticated calls takes a token from validSession, which renews the session
 * near expiry through refresh. Renewals run one at a time under refreshLock_, and a 401 on an
 * authenticated call forces one renewal and one retry.
 */
#include "data/sync/supabase_sync_api.h"

#include "core/clock.h"
#include "data/sync/sync_error.h"
#include "text/message_table.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

// Any 2xx status counts as success. expectOk turns everything else into a server error carrying
// the given message.
bool succeeded(const JsonResponse& response)
{
    return response.status >= 200 && response.status <= 299;
}

// The statuses the auth endpoints answer a bad token or code with. Each caller maps them to its
// own error: signed out, wrong code or pairing expired.
bool refused(const JsonResponse& response)
{
    return response.status == 400 || response.status == 401 || response.status == 403;
}

void expectOk(const JsonResponse& response, const QString& message)
{
    if (!succeeded(response))
        throw SyncError::server(message);
}

// An absent body, or one that is not a JSON object, yields nullopt.
std::optional<QJsonObject> objectOf(const std::optional<QJsonValue>& body)
{
    if (!body || !body->isObject())
        return std::nullopt;
    return body->toObject();
}

// Beyond this a derivation would keep the unlock screen busy for hours: not a real account.
constexpr double mostIterations = 10'000'000;

// Seconds that still fit in milliseconds since the epoch with room to spare.
bool withinTimes(double seconds)
{
    // 1e11 seconds is 1e14 ms, far below the qint64 limit, so the conversions in sessionFromReply
    // can't overflow. Negative values are refused.
    return seconds >= 0 && seconds <= 1e11;
}

} // namespace

// Requires a non-empty string access_token, refresh_token and user.id, and throws unexpectedReply
// otherwise. The expiry is made absolute, in milliseconds, from whichever field the reply has.
SyncSession sessionFromReply(const std::optional<QJsonValue>& reply, const QString& fallbackEmail, qint64 now)
{
    const std::optional<QJsonObject> object = objectOf(reply);
    if (!object)
        throw SyncError::unexpectedReply();
    const QJsonValue access = object->value(QLatin1String("access_token"));
    const QJsonValue refresh = object->value(QLatin1String("refresh_token"));
    const QJsonObject user = object->value(QLatin1String("user")).toObject();
    const QJsonValue id = user.value(QLatin1String("id"));
    if (!access.isString() || access.toString().isEmpty() || !refresh.isString() || refresh.toString().isEmpty()
        || !id.isString() || id.toString().isEmpty())
        throw SyncError::unexpectedReply();

    qint64 expiresAt = 0;
    const QJsonValue at = object->value(QLatin1String("expires_at"));
    const QJsonValue in = object->value(QLatin1String("expires_in"));
    // expires_at wins over expires_in, and a null field counts as absent.
    if (!at.isUndefined() && !at.isNull()) {
        if (!at.isDouble() || !withinTimes(at.toDouble()))
            throw SyncError::unexpectedReply();
        // Seconds become milliseconds, so expires_at 2000 gives 2,000,000.
        expiresAt = qint64(at.toDouble() * 1000);
    } else if (!in.isUndefined() && !in.isNull()) {
        if (!in.isDouble() || !withinTimes(in.toDouble()))
            throw SyncError::unexpectedReply();
        // expires_in is relative: with now at 5,000 and expires_in 3600, expiresAt is 3,605,000.
        expiresAt = now + qint64(in.toDouble() * 1000);
    } else {
        // With neither field, the session is taken to last one hour from now.
        expiresAt = now + 3600 * 1000;
    }
    const QJsonValue email = user.value(QLatin1String("email"));
    // An email string in the reply wins. Otherwise the fallback is used, which may be empty.
    return SyncSession{.userId = id.toString(),
                       .email = email.isString() ? email.toString() : fallbackEmail,
                       .accessToken = access.toString(),
                       .refreshToken = refresh.toString(),
                       .expiresAt = expiresAt};
}

SupabaseSyncApi::SupabaseSyncApi(SyncApiSettings settings, SealedSessionStore& sessions, JsonTransport transport)
    : apiKey_(std::move(settings.apiKey)), sessions_(sessions), transport_(std::move(transport))
{
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    baseUrl_ = settings.baseUrl.trimmed();
    // Trailing slashes are stripped so that paths, which all begin with '/', join without a
    // doubled slash: "…/api//" becomes "…/api".
    baseUrl_.remove(trailingSlashes);
}

QMap<QByteArray, QByteArray> SupabaseSyncApi::plainHeaders() const
{
    // Headers every request carries. call() adds the bearer token and any extra headers on top.
    return {{"apikey", apiKey_.toUtf8()}, {"Content-Type", "application/json"}, {"Accept", "application/json"}};
}

QCoro::Task<std::optional<SyncSession>> SupabaseSyncApi::currentSession()
{
    // The store is read only once, and later calls answer from memory.
    if (!loaded_) {
        std::optional<SyncSession> stored;
        try {
            auto loading = sessions_.load();
            stored = co_await std::move(loading);
        } catch (...) {
            // A failed or unreadable load counts as signed out rather than failing the caller.
            stored.reset();
        }
        // a sign-in that finished meanwhile wins over what was on disk
        if (!loaded_) {
            session_ = std::move(stored);
            loaded_ = true;
        }
    }
    // QCoro moves from an lvalue it is given to co_return: hand it a copy, never the member
    std::optional<SyncSession> current = session_;
    co_return current;
}

QCoro::Task<void> SupabaseSyncApi::store(std::optional<SyncSession> session)
{
    // Memory is updated before the save is awaited. Calls made during the save already see the new
    // session (or none, for nullopt), and loaded_ stops a pending load from overwriting it.
    session_ = session;
    loaded_ = true;
    auto saving = sessions_.save(std::move(session));
    co_await std::move(saving);
}

QCoro::Task<SyncSession> SupabaseSyncApi::validSession()
{
    auto loading = currentSession();
    const std::optional<SyncSession> session = co_await std::move(loading);
    if (!session)
        throw SyncError::signInNeeded();
    // With more than refreshMarginMs left, the stored token is used as it is. Otherwise it is
    // renewed without force, so a renewal another caller already made is reused.
    if (session->expiresAt - nowMs() > refreshMarginMs)
        co_return *session;
    auto refreshing = refresh(false);
    co_return co_await std::move(refreshing);
}

QCoro::Task<SyncSession> SupabaseSyncApi::refresh(bool force, QString rejectedToken)
{
    // the lock keeps the action alive for the call
    auto action = [this, force, rejectedToken] { return refreshLocked(force, rejectedToken); };
    // withLock runs one refreshLocked at a time, so concurrent callers queue instead of sending
    // parallel renewals.
    auto locked = refreshLock_.withLock(action);
    co_return co_await std::move(locked);
}

QCoro::Task<SyncSession> SupabaseSyncApi::refreshLocked(bool force, QString rejectedToken)
{
    auto loading = currentSession();
    const std::optional<SyncSession> current = co_await std::move(loading);
    if (!current)
        throw SyncError::signInNeeded();
    // another caller renewed while this one waited for the lock
    if (!force && current->expiresAt - nowMs() > refreshMarginMs)
        co_return *current;
    // A forced refresh after a 401 is skipped when the session's token already differs from the
    // rejected one. Another caller renewed in between, and its token is returned.
    if (force && !rejectedToken.isEmpty() && current->accessToken != rejectedToken)
        co_return *current;

    // The refresh token travels in the body, with only plainHeaders and no bearer header.
    JsonRequest request{.method = "POST",
                        .url = baseUrl_ + QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                        .headers = plainHeaders(),
                        .body = QJsonObject{{QStringLiteral("refresh_token"), current->refreshToken}}};
    auto sending = transport_(std::move(request));
    const JsonResponse response = co_await std::move(sending);
    // signed out or signed in again while the request ran: that outcome stands
    if (!session_ || session_->refreshToken != current->refreshToken) {
        if (!session_)
            throw SyncError::signInNeeded();
        const SyncSession replaced = *session_;
        co_return replaced;
    }
    // A 400, 401 or 403 means the refresh token was refused: the session is cleared and signedOut
    // is thrown. Other failures keep the session and throw a server error.
    if (refused(response)) {
        auto clearing = store(std::nullopt);
        co_await std::move(clearing);
        throw SyncError::signedOut();
    }
    expectOk(response, S().errSyncUnreachable);
    // The reply may carry no email, so the current one is the fallback.
    const SyncSession renewed = sessionFromReply(response.body, current->email, nowMs());
    auto storing = store(renewed);
    co_await std::move(storing);
    co_return renewed;
}

QCoro::Task<JsonResponse> SupabaseSyncApi::call(QByteArray method, QString path, std::optional<QJsonValue> body,
                                                bool authenticated, QMap<QByteArray, QByteArray> extraHeaders)
{
    // Fails before any request when configured() is false.
    if (!configured())
        throw SyncError::notConfigured();
    // Builds the request anew for each attempt. Extra headers are inserted after the plain ones,
    // so an extra header with the same name replaces the plain one.
    const auto requestWith = [&](const QString& token) {
        JsonRequest request{.method = method, .url = baseUrl_ + path, .headers = plainHeaders(), .body = body};
        for (auto it = extraHeaders.cbegin(); it != extraHeaders.cend(); ++it)
            request.headers.insert(it.key(), it.value());
        if (authenticated)
            request.headers.insert("Authorization", "Bearer " + token.toUtf8());
        return request;
    };

    QString token;
    if (authenticated) {
        auto validating = validSession();
        const SyncSession session = co_await std::move(validating);
        token = session.accessToken;
    }
    auto sending = transport_(requestWith(token));
    JsonResponse response = co_await std::move(sending);
    // Only an authenticated call answered with 401 is retried. Every other status, failures
    // included, goes back to the caller to judge.
    if (!authenticated || response.status != 401)
        co_return response;

    // Forces a renewal but passes the refused token, so a renewal already made by another call is
    // reused instead of repeated.
    auto refreshing = refresh(true, token);
    const SyncSession renewed = co_await std::move(refreshing);
    auto resending = transport_(requestWith(renewed.accessToken));
    response = co_await std::move(resending);
    // A 401 even with the renewed token clears the session and throws signedOut. Any other status
    // is returned.
    if (response.status == 401) {
        auto clearing = store(std::nullopt);
        co_await std::move(clearing);
        throw SyncError::signedOut();
    }
    co_return response;
}

QCoro::Task<void> SupabaseSyncApi::sendCode(QString email)
{
    // create_user true asks the server to create an account for an address it does not know.
    const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("create_user"), true}};
    auto calling = call("POST", QStringLiteral("/auth/v1/otp"), body, false);
    const JsonResponse response = co_await std::move(calling);
    // 429, the rate limit on codes, gets its own message, and other failures get the generic one.
    if (response.status == 429)
        throw SyncError(SyncErrorKind::auth, S().errTooManyCodes);
    expectOk(response, S().errSendCode);
}

QCoro::Task<SyncSession> SupabaseSyncApi::verifyCode(QString email, QString code)
{
    const QJsonObject body{
        {QStringLiteral("type"), QStringLiteral("email")}, {QStringLiteral("email"), email}, {QStringLiteral("token"), code}};
    auto calling = call("POST", QStringLiteral("/auth/v1/verify"), body, false);
    const JsonResponse response = co_await std::move(calling);
    // A refused verification is reported under the code error kind with errWrongCode, not as a
    // server error.
    if (refused(response))
        throw SyncError(SyncErrorKind::code, S().errWrongCode);
    expectOk(response, S().errVerifyCode);
    const SyncSession session = sessionFromReply(response.body, email, nowMs());
    auto storing = store(session);
    co_await std::move(storing);
    co_return session;
}

QCoro::Task<SyncSession> SupabaseSyncApi::verifyTokenHash(QString type, QString tokenHash)
{
    const QJsonObject body{{QStringLiteral("type"), type}, {QStringLiteral("token_hash"), tokenHash}};
    auto calling = call("POST", QStringLiteral("/auth/v1/verify"), body, false);
    const JsonResponse response = co_await std::move(calling);
    // Here a refusal is reported as pairingExpired.
    if (refused(response))
        throw SyncError::pairingExpired();
    expectOk(response, S().errVerifyCode);
    // No email is known for a paired device, so the session's email is whatever the reply carries,
    // or empty.
    const SyncSession session = sessionFromReply(response.body, QString(), nowMs());
    auto storing = store(session);
    co_await std::move(storing);
    co_return session;
}

QCoro::Task<void> SupabaseSyncApi::signOut()
{
    auto loading = currentSession();
    const std::optional<SyncSession> session = co_await std::move(loading);
    if (session) {
        try {
            // scope=local ends only this session on the server. Any failure, including signedOut
            // from call itself, is swallowed, and the local session is cleared below regardless.
            auto calling = call("POST", QStringLiteral("/auth/v1/logout?scope=local"), QJsonObject{}, true);
            co_await std::move(calling);
        } catch (...) {
            // best effort: the session ends here whatever the backend says
        }
    }
    auto clearing = store(std::nullopt);
    co_await std::move(clearing);
}

QCoro::Task<std::optional<KeyParameters>> SupabaseSyncApi::keyParameters()
{
    auto calling = call("GET", QStringLiteral("/rest/v1/sync_keys?select=salt,iterations,verifier"), std::nullopt, true);
    const JsonResponse response = co_await std::move(calling);
    expectOk(response, S().errReadSyncSettings);
    // No array, or an empty one, is returned as nullopt rather than as an error.
    if (!response.body || !response.body->isArray() || response.body->toArray().isEmpty())
        co_return std::nullopt;
    const QJsonValue first = response.body->toArray().first();
    const QJsonValue salt = first.toObject().value(QLatin1String("salt"));
    const QJsonValue iterations = first.toObject().value(QLatin1String("iterations"));
    const QJsonValue verifier = first.toObject().value(QLatin1String("verifier"));
    const double count = iterations.toDouble();
    // Iterations must be a whole number from 1 to mostIterations before the int conversion. For
    // example, 2.5 fails because qint64(2.5) is 2, and 0 or 20,000,000 fail the range.
    if (!first.isObject() || !salt.isString() || !verifier.isString() || !iterations.isDouble() || count < 1
        || count > mostIterations || count != double(qint64(count)))
        throw SyncError::unexpectedReply();
    co_return KeyParameters{.salt = salt.toString(), .iterations = int(count), .verifier = verifier.toString()};
}

QCoro::Task<bool> SupabaseSyncApi::createKeyParameters(KeyParameters parameters)
{
    const QJsonObject body{{QStringLiteral("salt"), parameters.salt},
                           {QStringLiteral("iterations"), parameters.iterations},
                           {QStringLiteral("verifier"), parameters.verifier}};
    // Prefer return=minimal asks the REST API to send no row back, and only the status is read.
    auto calling = call("POST", QStringLiteral("/rest/v1/sync_keys"), body, true, {{"Prefer", "return=minimal"}});
    const JsonResponse response = co_await std::move(calling);
    // 409, a conflict with an existing row, gives false instead of throwing, and any success gives
    // true.
    if (response.status == 409)
        co_return false;
    expectOk(response, S().errSavePassphrase);
    co_return true;
}

QCoro::Task<std::optional<QJsonValue>> SupabaseSyncApi::rpc(QString name, QJsonObject body)
{
    auto calling = call("POST", QStringLiteral("/rest/v1/rpc/") + name, body, true);
    const JsonResponse response = co_await std::move(calling);
    const std::optional<QJsonObject> refusal = objectOf(response.body);
    // A failed call whose JSON body has the message sync_key_changed is its own error kind. Every
    // other failure gets errSyncSave.
    if (response.status >= 400 && refusal && refusal->value(QLatin1String("message")) == QLatin1String("sync_key_changed"))
        throw SyncError(SyncErrorKind::keyChanged, S().errKeyChanged);
    expectOk(response, S().errSyncSave);
    co_return response.body;
}

QCoro::Task<std::optional<QJsonObject>> SupabaseSyncApi::push(QJsonObject changes)
{
    auto calling = rpc(QStringLiteral("sync_push"), QJsonObject{{QStringLiteral("changes"), changes}});
    const std::optional<QJsonValue> reply = co_await std::move(calling);
    // A reply that is not an object, such as an empty body, yields nullopt.
    co_return objectOf(reply);
}

QCoro::Task<QJsonObject> SupabaseSyncApi::pull(qint64 cursor)
{
    // The cursor is sent as a JSON number, which is a double, and pullPageRows caps the rows in
    // one page.
    const QJsonObject body{{QStringLiteral("since"), double(cursor)}, {QStringLiteral("max_rows"), pullPageRows}};
    auto calling = rpc(QStringLiteral("sync_pull"), body);
    const std::optional<QJsonValue> page = co_await std::move(calling);
    const std::optional<QJsonObject> reply = objectOf(page);
    if (!reply)
        throw SyncError::unexpectedReply();
    co_return *reply;
}

QCoro::Task<void> SupabaseSyncApi::reset()
{
    auto calling = rpc(QStringLiteral("sync_reset"), QJsonObject{});
    co_await std::move(calling);
}

QCoro::Task<std::optional<QJsonObject>> SupabaseSyncApi::pairCall(QString name, QJsonObject body)
{
    auto calling = call("POST", QStringLiteral("/functions/v1/") + name, body, false);
    const JsonResponse response = co_await std::move(calling);
    // Bodies of 400 replies are parsed as well as 200 ones, and the callers read their status
    // field. Any other status, or a body that is not an object, gives nullopt.
    if (response.status != 200 && response.status != 400)
        co_return std::nullopt;
    co_return objectOf(response.body);
}

QCoro::Task<std::optional<PairStart>> SupabaseSyncApi::pairStart(QString platform, QString deviceName)
{
    const QJsonObject body{{QStringLiteral("platform"), platform}, {QStringLiteral("deviceName"), deviceName}};
    auto calling = pairCall(QStringLiteral("pair-start"), body);
    const std::optional<QJsonObject> reply = co_await std::move(calling);
    if (!reply)
        co_return std::nullopt;
    const QString status = reply->value(QLatin1String("status")).toString();
    // Only pending and slowDown start a pairing. Any other status, or none, is treated as no
    // answer.
    if (status != QLatin1String("pending") && status != QLatin1String("slowDown"))
        co_return std::nullopt;
    PairStart start{.status = status};
    // absent members take their defaults; a member of another type is no answer to act on
    for (const auto& [name, field] : {std::pair{"deviceCode", &start.deviceCode}, std::pair{"userCode", &start.userCode},
                                      std::pair{"verificationUrl", &start.verificationUrl}}) {
        // toString of an absent value gives an empty string, so deviceCode, userCode and
        // verificationUrl may come back empty.
        const QJsonValue value = reply->value(QLatin1String(name));
        if (!value.isUndefined() && !value.isString())
            co_return std::nullopt;
        *field = value.toString();
    }
    const QJsonValue interval = reply->value(QLatin1String("interval"));
    const QJsonValue retryIn = reply->value(QLatin1String("retryIn"));
    // A present interval or retryIn of another type rejects the whole reply, unlike expiresIn
    // below.
    if ((!interval.isUndefined() && !interval.isDouble()) || (!retryIn.isUndefined() && !retryIn.isDouble()))
        co_return std::nullopt;
    // never poll faster than once a second, whatever the reply says
    if (interval.isDouble())
        start.interval = std::clamp(interval.toInt(5), 1, 3600);
    // retryIn may be 0 and is capped at an hour.
    if (retryIn.isDouble())
        start.retryIn = std::clamp(retryIn.toInt(0), 0, 3600);
    // only shown to the viewer, so an odd value is left out rather than failing the pairing
    if (const QJsonValue expiresIn = reply->value(QLatin1String("expiresIn")); expiresIn.isDouble())
        start.expiresIn = std::clamp(expiresIn.toInt(0), 0, 86400);
    co_return start;
}

QCoro::Task<PairPoll> SupabaseSyncApi::pairPoll(QString deviceCode)
{
    auto calling = pairCall(QStringLiteral("pair-poll"), QJsonObject{{QStringLiteral("deviceCode"), deviceCode}});
    const std::optional<QJsonObject> reply = co_await std::move(calling);
    // Unlike pairStart, a missing reply or status throws pairingUnavailable rather than returning
    // empty.
    if (!reply || !reply->value(QLatin1String("status")).isString())
        throw SyncError::pairingUnavailable();
    // Each optional member is kept only when it is a string, and anything else becomes nullopt.
    const auto text = [&reply](const char* name) -> std::optional<QString> {
        const QJsonValue value = reply->value(QLatin1String(name));
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    };
    // The status is passed through unchecked, for the caller to interpret along with the token
    // fields.
    co_return PairPoll{.status = reply->value(QLatin1String("status")).toString(),
                       .tokenHash = text("tokenHash"),
                       .tokenType = text("tokenType"),
                       .sealedKeys = text("sealedKeys")};
}
