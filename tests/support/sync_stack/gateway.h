#pragma once

// The local stand-in for the platform's front door: the authentication subset the app uses
// (e-mail codes into a test mailbox, verify by code or token hash, refresh, logout, sign-in links
// for the pairing functions), the REST subset (/rest/v1/sync_keys, /rest/v1/rpc/<name>) run as the
// caller's own database role with its claims, and /functions/v1/* handed to the Deno functions.
// Database work runs on worker threads; answers are sent from the thread the gateway lives on.

#include "sync_stack/access_tokens.h"
#include "sync_stack/gateway_http.h"
#include "sync_stack/pg_pool.h"

#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

class PgCluster;
class QNetworkAccessManager;

struct GatewayOptions {
    int accessTokenSeconds = 3600;
    int codeIntervalSeconds = 60;  // a second code for one address within this is refused (429)
    int codeLifetimeSeconds = 600;
    int workers = 4;               // database connections for REST calls, and threads
    qint64 maxBodyBytes = 8 * 1024 * 1024;
    quint16 port = 0;              // 0: any free port; the demo needs a fixed one for the app's build setting
    QByteArray publishableKey;     // empty: a random one; the demo fixes it, as a build carries it
};

struct MailboxMessage {
    QString email;
    QString code;        // the six digits
    QString tokenHash;   // what the e-mail's link carries, for verifying by token hash
    qint64 sentAtMs = 0;
};

class Gateway : public QObject {
    Q_OBJECT
public:
    Gateway(const PgCluster& cluster, GatewayOptions options);
    ~Gateway() override;

    quint16 port() const;
    QString baseUrl() const;
    QByteArray publishableKey() const { return publishableKey_; }
    QByteArray secretKey() const { return secretKey_; }
    // Where /functions/v1/<name> goes; unset answers 503.
    void setFunctionsPort(quint16 port) { functionsPort_ = port; }

    QList<MailboxMessage> mailbox(const QString& email) const;
    // Milliseconds each answered remote procedure took, from request to answer, by name.
    QList<double> serverTimes(const QString& procedure) const;

private:
    struct Caller {
        QByteArray role;       // anon, authenticated or service_role
        QJsonObject claims;
    };
    using Job = std::function<GatewayReply(PgConnection&)>;

    void handle(GatewayRequest request, Respond respond);
    void run(PgPool& pool, Job job, Respond respond);
    std::optional<Caller> callerOf(const GatewayRequest& request, GatewayReply* refusal) const;

    // Authentication (gateway_auth.cpp).
    void sendCode(const GatewayRequest& request, Respond respond);
    void verify(const GatewayRequest& request, Respond respond);
    void refresh(const GatewayRequest& request, Respond respond);
    void logout(const GatewayRequest& request, Respond respond);
    void generateLink(const GatewayRequest& request, Respond respond);
    GatewayReply issueSession(PgConnection& db, const QByteArray& userId, const QString& email,
                              const QByteArray& sessionId);

    // REST (gateway_rest.cpp).
    void readKeys(const GatewayRequest& request, const Caller& caller, Respond respond);
    void insertKeys(const GatewayRequest& request, const Caller& caller, Respond respond);
    void callProcedure(const GatewayRequest& request, const Caller& caller, const QString& name, Respond respond);

    // Functions (gateway_functions.cpp).
    // `path` is the function's name and anything below it ("metadata/v1/lookup").
    void forwardToFunction(const GatewayRequest& request, const QString& path, Respond respond);

    GatewayOptions options_;
    QByteArray publishableKey_;
    QByteArray secretKey_;
    AccessTokens tokens_;
    PgPool restPool_;
    PgPool authPool_;
    QThreadPool threads_;
    std::unique_ptr<GatewayHttpServer> server_;
    QNetworkAccessManager* network_;
    quint16 functionsPort_ = 0;
    mutable QMutex mailboxMutex_;
    QList<MailboxMessage> mailbox_;
    QHash<QString, QList<double>> serverTimes_;
};

// The answer PostgreSQL's refusal gets, as the platform's REST layer maps SQLSTATEs to statuses.
GatewayReply replyForDatabaseError(const class PgError& error, const QByteArray& role);
GatewayReply jsonMessage(int status, const QString& message, const QByteArray& code = {});
