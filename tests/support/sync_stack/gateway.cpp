/*
 * Serves the gateway's HTTP requests. handle() checks the API key, then routes the authentication
 * paths, mailbox reads and function calls directly. REST paths are served only after callerOf()
 * has turned the Authorization header into a role and claims. Database work goes through run(),
 * which leases a connection from one of two pools on the gateway's thread pool and delivers the
 * reply back on the gateway's own thread. Database refusals become JSON answers through statusFor
 * and replyForDatabaseError.
 */
#include "sync_stack/gateway.h"

#include "sync_stack/pg_cluster.h"

#include <QFutureWatcher>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent>

namespace {
// The platform's publishable and secret keys: a prefix and random letters and digits.
QByteArray newKey(const QByteArray& prefix, int length)
{
    // 62 symbols. Each random byte picks one by its value modulo 62; for example a byte of 200
    // gives index 14, which is "O".
    static const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray key = prefix;
    // Only the part after the prefix is random, so the result has exactly `length` characters.
    // "sb_publishable_" has 15 characters, so the publishable key gets 31 random ones and totals
    // 46.
    const QByteArray bytes = randomBytes(length - prefix.size());
    for (char byte : bytes)
        key += alphabet[static_cast<unsigned char>(byte) % alphabet.size()];
    return key;
}

// Maps a PostgreSQL SQLSTATE to an HTTP status. Exact codes are tested before their classes, so
// "23505" (unique violation) gives 409 while another class-23 code such as "23514" falls through
// to 400. A privilege error gives 401 to anon and 403 to any other role. Class 08 (connection) and
// class 53 (resources) give 503.
int statusFor(const QByteArray& state, const QByteArray& role)
{
    if (state == "23505" || state == "23503")
        return 409;
    if (state == "42501")
        return role == "anon" ? 401 : 403;
    if (state == "42883" || state == "42P01")
        return 404;
    if (state.startsWith("08") || state.startsWith("53"))
        return 503;
    if (state.startsWith("22") || state.startsWith("23") || state == "P0001")
        return 400;
    return 500;
}
} // namespace

GatewayReply jsonMessage(int status, const QString& message, const QByteArray& code)
{
    // The message sits under both "message" and "msg", and the code under both "error_code" and
    // "error", so a reader looking under either key finds it.
    QJsonObject body{{"message", message}, {"msg", message}, {"code", status}};
    if (!code.isEmpty()) {
        body.insert("error_code", QString::fromUtf8(code));
        body.insert("error", QString::fromUtf8(code));
    }
    return GatewayReply::json(status, QJsonDocument(body));
}

GatewayReply replyForDatabaseError(const PgError& error, const QByteArray& role)
{
    // An empty detail or hint is sent as JSON null rather than "".
    const auto nullable = [](const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); };
    return GatewayReply::json(statusFor(error.sqlState, role),
                              QJsonDocument(QJsonObject{{"code", QString::fromUtf8(error.sqlState)},
                                                        {"message", error.message},
                                                        {"details", nullable(error.detail)},
                                                        {"hint", nullable(error.hint)}}));
}

Gateway::Gateway(const PgCluster& cluster, GatewayOptions options)
    : options_(options)
    , publishableKey_(options.publishableKey.isEmpty() ? newKey("sb_publishable_", 46) : options.publishableKey)
    , secretKey_(newKey("sb_secret_", 41))
    , tokens_(randomBytes(32))
    , restPool_(cluster.conninfo("authenticator"), options.workers)
    , authPool_(cluster.conninfo("supabase_auth_admin"), 2)
    , network_(new QNetworkAccessManager(this))
{
    // Two threads beyond the REST workers, to match the two connections of the auth pool.
    threads_.setMaxThreadCount(options.workers + 2);
    server_ = std::make_unique<GatewayHttpServer>(
        [this](GatewayRequest request, Respond respond) { handle(std::move(request), std::move(respond)); },
        options.maxBodyBytes, options.port);
}

Gateway::~Gateway()
{
    // The server goes first so no new request can reach handle(). Waiting for the pool then keeps
    // the pools, which pending jobs hold by reference, alive until every job has finished.
    server_.reset();
    threads_.waitForDone();
}

quint16 Gateway::port() const
{
    return server_->port();
}

QString Gateway::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QList<MailboxMessage> Gateway::mailbox(const QString& email) const
{
    QMutexLocker lock(&mailboxMutex_);
    // Holds the mutex because sendCode's jobs append to the mailbox from worker threads. The
    // lookup is case-insensitive against the trimmed address.
    QList<MailboxMessage> found;
    for (const auto& message : mailbox_)
        if (message.email.compare(email.trimmed(), Qt::CaseInsensitive) == 0)
            found.append(message);
    return found;
}

QList<double> Gateway::serverTimes(const QString& procedure) const
{
    return serverTimes_.value(procedure);
}

void Gateway::run(PgPool& pool, Job job, Respond respond)
{
    // The watcher is parented to the gateway and its finished signal is delivered to a slot on the
    // gateway, so respond runs on the gateway's thread and never on the worker. The watcher then
    // deletes itself.
    auto* watcher = new QFutureWatcher<GatewayReply>(this);
    connect(watcher, &QFutureWatcher<GatewayReply>::finished, this, [watcher, respond] {
        respond(watcher->result());
        watcher->deleteLater();
    });
    // The lease is released when the job returns or throws. A PgError is mapped as if the caller
    // were "authenticated", so a privilege error reaches the client as 403. Any other exception
    // becomes a 500 carrying its what() text.
    watcher->setFuture(QtConcurrent::run(&threads_, [&pool, job = std::move(job)]() -> GatewayReply {
        try {
            auto lease = pool.acquire();
            return job(*lease);
        } catch (const PgError& error) {
            return replyForDatabaseError(error, "authenticated");
        } catch (const std::exception& error) {
            return jsonMessage(500, QString::fromUtf8(error.what()));
        }
    }));
}

// Returns the caller, or nullopt with *refusal filled in; refusal is only written on the nullopt
// path.
std::optional<Gateway::Caller> Gateway::callerOf(const GatewayRequest& request, GatewayReply* refusal) const
{
    const QByteArray authorization = request.header("authorization");
    if (authorization.isEmpty())
        return Caller{"anon", QJsonObject{{"role", "anon"}}};
    if (!authorization.startsWith("Bearer ")) {
        *refusal = jsonMessage(401, "Authorization must be a bearer token", "bad_jwt");
        return std::nullopt;
    }
    // The token starts at offset 7, right after "Bearer ".
    const QByteArray token = authorization.mid(7).trimmed();
    // The secret key is tested first, then the publishable key; anything else must be a signed
    // token.
    if (token == secretKey_)
        return Caller{"service_role", QJsonObject{{"role", "service_role"}}};
    if (token == publishableKey_)
        return Caller{"anon", QJsonObject{{"role", "anon"}}};
    bool expired = false;
    const auto claims = tokens_.verify(token, &expired);
    // A validly signed token is still refused unless its role claim is "authenticated", so a token
    // claiming service_role is never accepted here. The expired flag only chooses which of the two
    // codes is sent.
    if (!claims || claims->value("role").toString() != "authenticated") {
        *refusal = GatewayReply::json(
            401, QJsonDocument(QJsonObject{{"code", expired ? "PGRST303" : "PGRST301"},
                                           {"message", expired ? "JWT expired" : "JWT could not be decoded"}}));
        return std::nullopt;
    }
    return Caller{"authenticated", *claims};
}

void Gateway::handle(GatewayRequest request, Respond respond)
{
    const QByteArray apikey = request.header("apikey");
    // The metadata function is deployed without token checks: the app calls it with no key at all.
    const bool keyless = request.path.startsWith("/functions/v1/metadata/");
    // Every request except the metadata function must carry one of the two keys in apikey. A
    // missing key and a wrong key differ only in the message.
    if (!keyless && apikey != publishableKey_ && apikey != secretKey_) {
        respond(jsonMessage(401, apikey.isEmpty() ? "No API key found in request" : "Invalid API key",
                            "no_api_key"));
        return;
    }
    const QString path = request.path;
    const bool post = request.method == "POST";
    if (path == "/auth/v1/otp" && post)
        return sendCode(request, std::move(respond));
    if (path == "/auth/v1/verify" && post)
        return verify(request, std::move(respond));
    if (path == "/auth/v1/token" && post)
        return refresh(request, std::move(respond));
    if (path == "/auth/v1/logout" && post)
        return logout(request, std::move(respond));
    if (path == "/auth/v1/admin/generate_link" && post)
        return generateLink(request, std::move(respond));
    if (path == "/mailbox/v1/messages" && request.method == "GET") {
        QJsonArray messages;
        for (const auto& message : mailbox(request.queryValue("email")))
            messages.append(QJsonObject{{"email", message.email}, {"code", message.code},
                                        {"token_hash", message.tokenHash}, {"sent_at", message.sentAtMs}});
        return respond(GatewayReply::json(200, QJsonDocument(messages)));
    }
    // A function name starts with a lowercase letter and has up to 63 characters; any deeper path
    // segments are kept and forwarded. Function calls are routed before callerOf, so their
    // Authorization header is never checked here.
    static const QRegularExpression functionPath("^/functions/v1/([a-z][a-z0-9-]{0,62})((?:/[A-Za-z0-9._-]+)*)$");
    if (const auto match = functionPath.match(path); match.hasMatch() && (post || request.method == "GET"))
        return forwardToFunction(request, match.captured(1) + match.captured(2), std::move(respond));

    if (!path.startsWith("/rest/v1/"))
        return respond(jsonMessage(404, "Not found"));
    GatewayReply refusal;
    const auto caller = callerOf(request, &refusal);
    if (!caller)
        return respond(refusal);
    if (path == "/rest/v1/sync_keys" && request.method == "GET")
        return readKeys(request, *caller, std::move(respond));
    if (path == "/rest/v1/sync_keys" && post)
        return insertKeys(request, *caller, std::move(respond));
    static const QRegularExpression rpcPath("^/rest/v1/rpc/([a-z_][a-z0-9_]{0,62})$");
    if (const auto match = rpcPath.match(path); match.hasMatch() && post) {
        const QString name = match.captured(1);
        // The timer is copied from when the request arrived, so the recorded time covers queueing
        // and the database work, not just this call. QPointer drops the measurement if the gateway
        // is gone before the answer.
        QElapsedTimer started = request.received;
        QPointer<Gateway> self(this);
        Respond timed = [self, name, started, respond](GatewayReply reply) {
            if (self)
                self->serverTimes_[name].append(double(started.nsecsElapsed()) / 1e6);
            respond(std::move(reply));
        };
        return callProcedure(request, *caller, name, std::move(timed));
    }
    // Any other /rest/v1 path or method ends here, after the caller has been authenticated.
    respond(GatewayReply::json(404, QJsonDocument(QJsonObject{{"code", "PGRST205"},
                                                              {"message", "Could not find " + path}})));
}
