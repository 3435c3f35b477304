#include "support/fake/fake_sync_backend.h"

#include "core/clock.h"

#include <QJsonDocument>
#include <QUuid>

namespace {

// Arrays are serialized as arrays and everything else as an object, so a scalar or null value
// produces the body "{}".
ServerReply jsonReply(const QJsonValue& value, int status = 200)
{
    const QByteArray text = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return ServerReply::json(text, status);
}

// Error bodies carry one "message" field, which is where the client reads the server's reason
// from.
ServerReply failure(int status, const QString& message)
{
    return jsonReply(QJsonObject{{"message", message}}, status);
}

// The arrays a push may carry, in the order a pull hands them back.
const char* const rowArrays[] = {"profiles", "playlists", "progress", "favorites", "preferences", "sorting",
                                 "profile_settings"};

} // namespace

// The account's server-side state is shared through shared_ptr, so references returned by
// `accountFor` stay valid when `accounts_` grows.
struct FakeSyncBackend::Account {
    QString id;
    QString email;
    // Stays empty until the first successful POST to /sync_keys, and is emptied again by
    // sync_reset; while it is empty, push is refused.
    std::optional<QJsonObject> syncKeys;
    // every pushed row with the array it came in, in arrival order; the cursor is the index + 1
    std::vector<std::pair<QString, QJsonObject>> rows;
    // Null until a push carries non-null settings; pull echoes it back unchanged.
    QJsonValue settings = QJsonValue::Null;
};

// One pending device pairing, stored under its device code until a poll has handed out the
// approval.
struct FakeSyncBackend::Pairing {
    QString userCode;
    // Stays empty until `approvePairing`; the same hash is also stored in `tokenHashes_` so that
    // /verify can redeem it.
    QString tokenHash;
    QString sealedKeys;
    bool approved = false;
};

// Every request the server accepts goes through `answer`, so `script_` and the state below apply
// to all of them.
FakeSyncBackend::FakeSyncBackend()
    : server_(std::make_unique<HttpTestServer>([this](const ServedRequest& request) { return answer(request); }))
{
}

FakeSyncBackend::~FakeSyncBackend() = default;

QString FakeSyncBackend::url() const
{
    QString base = server_->baseUrl();
    base.chop(1);
    return base;
}

std::vector<ServedRequest> FakeSyncBackend::requestsTo(const QString& path) const
{
    std::vector<ServedRequest> found;
    // Only the path is compared, because the server stores the query separately;
    // "/rest/v1/sync_keys?select=*" therefore counts as "/rest/v1/sync_keys".
    for (const auto& request : server_->requests())
        if (request.path == path)
            found.push_back(request);
    return found;
}

// A user code that matches no pairing leaves everything unchanged. Each matching pairing gets a
// fresh hash, which /verify can redeem once.
void FakeSyncBackend::approvePairing(const QString& userCode, const QString& email, const QString& sealedKeys)
{
    for (const auto& pairing : std::as_const(pairings_)) {
        if (pairing->userCode != userCode)
            continue;
        // Called for its side effect: it creates the account if the e-mail has never signed in, so
        // the redeemed hash always has an account behind it.
        accountFor(email);
        pairing->approved = true;
        pairing->tokenHash = QStringLiteral("hash-%1").arg(++serial_);
        pairing->sealedKeys = sealedKeys;
        tokenHashes_.insert(pairing->tokenHash, email);
    }
}

std::optional<QJsonObject> FakeSyncBackend::syncKeysOf(const QString& email) const
{
    const auto account = accounts_.value(email);
    return account ? account->syncKeys : std::nullopt;
}

int FakeSyncBackend::rowCountOf(const QString& email) const
{
    const auto account = accounts_.value(email);
    return account ? int(account->rows.size()) : 0;
}

// `operator[]` inserts a null pointer for an unknown e-mail, and the check below replaces it, so
// every lookup through here creates the account at most once.
FakeSyncBackend::Account& FakeSyncBackend::accountFor(const QString& email)
{
    auto& account = accounts_[email];
    if (!account) {
        account = std::make_shared<Account>();
        // The id is random and is reported as the session's user id; tests can only compare it to
        // itself, not to a fixed value.
        account->id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        account->email = email;
    }
    return *account;
}

// Resolves the Authorization header to an account. Any of these gives null: a missing "Bearer "
// prefix, a token that was never issued, a token cleared by `expireAccessTokens`, or a token ended
// by logout.
FakeSyncBackend::Account* FakeSyncBackend::bearer(const ServedRequest& request)
{
    const QByteArray header = request.headers.value("authorization");
    if (!header.startsWith("Bearer "))
        return nullptr;
    // Drops the 7 characters of "Bearer ". Header names are already lowercase because
    // HttpTestServer lowercases them when it parses the request.
    const QString email = accessTokens_.value(QString::fromUtf8(header.mid(7)));
    return email.isEmpty() ? nullptr : accounts_.value(email).get();
}

// Every call issues a new access and refresh token pair and consumes two serial values. Earlier
// tokens stay valid unless logout or `expireAccessTokens` removes them.
ServerReply FakeSyncBackend::session(Account& account)
{
    const QString access = QStringLiteral("access-%1").arg(++serial_);
    const QString refresh = QStringLiteral("refresh-%1").arg(++serial_);
    accessTokens_.insert(access, account.email);
    refreshTokens_.insert(refresh, account.email);
    // `expires_at` is in seconds. For example, with `nowMs()` at 5,000 and the default lifetime of
    // 3600 it is 5 + 3600 = 3605.
    return jsonReply(QJsonObject{
        {"access_token", access},
        {"token_type", "bearer"},
        {"expires_in", double(tokenLifetimeSeconds_)},
        {"expires_at", double(nowMs() / 1000 + tokenLifetimeSeconds_)},
        {"refresh_token", refresh},
        {"user", QJsonObject{{"id", account.id}, {"email", account.email}}},
    });
}

ServerReply FakeSyncBackend::answer(const ServedRequest& request)
{
    // A script that returns nullopt passes the request on, so it can intercept only the cases it
    // cares about.
    if (script_) {
        if (auto reply = script_(request))
            return *reply;
    }
    // The key is checked before routing, so even unknown paths answer 401 when the key is missing.
    if (request.headers.value("apikey") != publishableKey)
        return failure(401, "Invalid API key");
    // A body that is not a JSON object (empty, invalid or an array) parses to an empty object, and
    // every field lookup on it then fails.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (request.path.startsWith("/auth/v1/"))
        return auth(request, body);
    if (request.path.startsWith("/functions/v1/"))
        return functions(request, body);
    // Every /rest/v1/ route needs a current access token; the 401 text matches what the client
    // expects for a token that has run out.
    if (request.path.startsWith("/rest/v1/")) {
        Account* account = bearer(request);
        if (!account)
            return failure(401, "JWT expired");
        return rest(request, *account, body);
    }
    return failure(404, "not found");
}

ServerReply FakeSyncBackend::auth(const ServedRequest& request, const QJsonObject& body)
{
    // Keeps the leading '/', so "/auth/v1/otp" becomes "/otp".
    const QString path = request.path.mid(QStringLiteral("/auth/v1").size());
    if (path == "/otp") {
        const QString email = body.value("email").toString();
        // The only check on the address is that it contains '@'. Asking again replaces the earlier
        // code.
        if (!email.contains('@'))
            return failure(400, "invalid email");
        // The code is 100000 plus the next serial; if five serials were used before, the code is
        // "100006".
        codes_.insert(email, QStringLiteral("%1").arg(100000 + ++serial_));
        return jsonReply(QJsonObject{});
    }
    if (path == "/verify") {
        // Sign-in through pairing: `take` removes the hash, so a second /verify with the same hash
        // gets 403.
        if (body.contains("token_hash")) {
            const QString email = tokenHashes_.take(body.value("token_hash").toString());
            if (email.isEmpty())
                return failure(403, "Token has expired or is invalid");
            return session(accountFor(email));
        }
        const QString email = body.value("email").toString();
        // The type must be "email" and the token must match the stored code. The emptiness check
        // keeps an address without a code from matching an empty token.
        if (body.value("type") != "email" || codes_.value(email).isEmpty() || codes_.value(email) != body.value("token").toString())
            return failure(403, "Token has expired or is invalid");
        // A code works once, and only on success; wrong guesses leave it valid.
        codes_.remove(email);
        return session(accountFor(email));
    }
    if (path == "/token" && request.queryValue("grant_type") == "refresh_token") {
        // refresh tokens are used once
        const QString email = refreshTokens_.take(body.value("refresh_token").toString());
        if (email.isEmpty())
            return failure(400, "Invalid Refresh Token");
        // Counts successful refreshes only, for `refreshCount`.
        ++refreshes_;
        return session(accountFor(email));
    }
    if (path == "/logout") {
        Account* account = bearer(request);
        if (!account)
            return failure(401, "JWT expired");
        // Logout ends every access and refresh token of the account, not only the one sent, so all
        // of the account's sessions are signed out.
        for (auto it = accessTokens_.begin(); it != accessTokens_.end();)
            it = it.value() == account->email ? accessTokens_.erase(it) : std::next(it);
        for (auto it = refreshTokens_.begin(); it != refreshTokens_.end();)
            it = it.value() == account->email ? refreshTokens_.erase(it) : std::next(it);
        return ServerReply::text({}, "text/plain", 204);
    }
    return failure(404, "not found");
}

ServerReply FakeSyncBackend::rest(const ServedRequest& request, Account& account, const QJsonObject& body)
{
    const QString path = request.path.mid(QStringLiteral("/rest/v1").size());
    // Always an array with zero or one row, in the style of a table select.
    if (path == "/sync_keys" && request.method == "GET") {
        QJsonArray rows;
        if (account.syncKeys)
            rows.append(*account.syncKeys);
        return jsonReply(rows);
    }
    if (path == "/sync_keys" && request.method == "POST") {
        // A second POST conflicts even if its values are identical. Replacing the keys requires
        // sync_reset first.
        if (account.syncKeys)
            return failure(409, "duplicate key value violates unique constraint");
        if (!body.value("salt").isString() || !body.value("iterations").isDouble() || !body.value("verifier").isString())
            return failure(400, "invalid input");
        // Only these three fields are stored; anything else in the body is dropped.
        account.syncKeys = QJsonObject{
            {"salt", body.value("salt")}, {"iterations", body.value("iterations")}, {"verifier", body.value("verifier")}};
        return ServerReply::text({}, "text/plain", 201);
    }
    // Without keys the verifier is an empty string, which pull returns as is.
    const QString verifier = account.syncKeys ? account.syncKeys->value("verifier").toString() : QString();
    if (path == "/rpc/sync_push") {
        const QJsonObject changes = body.value("changes").toObject();
        // A push must carry the verifier currently stored, so a device with an out-of-date key
        // gets "sync_key_changed" and nothing is stored.
        if (!account.syncKeys || changes.value("verifier").toString() != verifier)
            return failure(400, "sync_key_changed");
        // Rows are appended array by array in the order of `rowArrays`, whatever order the keys
        // had in the request, so within one push all profiles come before all playlists.
        for (const char* name : rowArrays)
            for (const QJsonValue row : changes.value(name).toArray())
                account.rows.emplace_back(name, row.toObject());
        // A missing or null "settings" keeps the previous value, so a push cannot clear the
        // settings.
        if (changes.contains("settings") && !changes.value("settings").isNull())
            account.settings = changes.value("settings");
        // The reply is always these two empty objects, whatever was pushed.
        return jsonReply(QJsonObject{{"profiles", QJsonObject{}}, {"playlists", QJsonObject{}}});
    }
    if (path == "/rpc/sync_pull") {
        // `since` is the number of rows already consumed and defaults to 0 when absent.
        const qint64 since = qint64(body.value("since").toDouble());
        // The page size defaults to 500 rows when "max_rows" is absent.
        const qint64 pageRows = qint64(body.value("max_rows").toDouble(500));
        QJsonObject page{{"verifier", verifier}, {"settings", account.settings}};
        QHash<QString, QJsonArray> arrays;
        qint64 cursor = since;
        // Takes at most `pageRows` rows starting at `since`. With 7 rows, since 2 and max_rows 3,
        // rows 2 to 4 are returned, the cursor becomes 5 and "more" is true.
        for (; cursor < qint64(account.rows.size()) && cursor - since < pageRows; ++cursor)
            arrays[account.rows[std::size_t(cursor)].first].append(account.rows[std::size_t(cursor)].second);
        // Only arrays that have rows in this page appear; the others are absent rather than empty.
        for (auto it = arrays.cbegin(); it != arrays.cend(); ++it)
            page.insert(it.key(), it.value());
        page.insert("cursor", double(cursor));
        // If `since` is already at or past the end, the page is empty, the cursor stays at `since`
        // and "more" is false.
        page.insert("more", cursor < qint64(account.rows.size()));
        return jsonReply(page);
    }
    if (path == "/rpc/sync_reset") {
        // Clears the rows, the keys and the settings but keeps the account and its tokens, so the
        // same session can upload new keys right away.
        account.rows.clear();
        account.syncKeys.reset();
        account.settings = QJsonValue::Null;
        return ServerReply::text({}, "text/plain", 204);
    }
    return failure(404, "not found");
}

ServerReply FakeSyncBackend::functions(const ServedRequest& request, const QJsonObject& body)
{
    // Unlike the other prefixes, this one ends in '/', so only the function name remains.
    const QString name = request.path.mid(QStringLiteral("/functions/v1/").size());
    if (name == "pair-start") {
        // Only a non-empty deviceName is required; its value is not stored.
        if (body.value("deviceName").toString().isEmpty())
            return jsonReply(QJsonObject{{"status", "invalid"}}, 400);
        auto pairing = std::make_shared<Pairing>();
        // The user code and the device code each take their own serial, so neither can be derived
        // from the other.
        pairing->userCode = QStringLiteral("CODE%1").arg(++serial_);
        const QString deviceCode = QStringLiteral("device-%1").arg(++serial_);
        pairings_.insert(deviceCode, pairing);
        return jsonReply(QJsonObject{{"status", "pending"},
                                     {"deviceCode", deviceCode},
                                     {"userCode", pairing->userCode},
                                     {"verificationUrl", url() + "/pair"},
                                     {"interval", 5}});
    }
    // Unknown or already consumed device codes get "invalid" with status 400.
    if (name == "pair-poll") {
        const auto pairing = pairings_.value(body.value("deviceCode").toString());
        if (!pairing)
            return jsonReply(QJsonObject{{"status", "invalid"}}, 400);
        // Until a test calls `approvePairing`, every poll answers "pending".
        if (!pairing->approved)
            return jsonReply(QJsonObject{{"status", "pending"}});
        QJsonObject reply{{"status", "approved"}, {"tokenHash", pairing->tokenHash}, {"tokenType", "magiclink"}};
        if (!pairing->sealedKeys.isEmpty())
            reply.insert("sealedKeys", pairing->sealedKeys);
        // The approval is delivered once; removing the pairing makes the next poll "invalid".
        pairings_.remove(body.value("deviceCode").toString());
        return jsonReply(reply);
    }
    return failure(404, "not found");
}
