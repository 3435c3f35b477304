/*
 * Starts a throwaway PostgreSQL cluster, an owner connection, the gateway and optionally the Deno
 * pairing functions, in that order, because each later part is built from the earlier ones'
 * addresses and keys. shared() builds one default stack lazily and hands its teardown to the
 * application's post routines. sql, sqlAs and agePairings all run over the single owner
 * connection, so their statements never overlap.
 */
#include "sync_stack/sync_stack.h"

#include "sync_stack/deno_functions.h"
#include "sync_stack/pg_cluster.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
std::unique_ptr<SyncStack>& sharedStack()
{
    static std::unique_ptr<SyncStack> stack;
    return stack;
}
} // namespace

SyncStack::SyncStack(SyncStackOptions options)
    : cluster_(std::make_unique<PgCluster>(PgClusterOptions{.durable = options.durable}))
    , owner_(std::make_unique<PgConnection>(cluster_->conninfo("postgres")))
{
    // Only a positive limit is written, as a database-level setting on the olva database. It is
    // written before the gateway is constructed. Zero or less leaves the backend's own limit
    // untouched.
    if (options.pairStartsPerMinute > 0)
        owner_->exec(QByteArray("alter database olva set olva.pair_starts_per_minute = ")
                     + QByteArray::number(options.pairStartsPerMinute));
    gateway_ = std::make_unique<Gateway>(*cluster_, options.gateway);
    // The functions need the gateway's URL and keys, and the gateway then needs the functions'
    // port. So the gateway is built first and is told the port afterwards.
    if (options.functions) {
        functions_ = std::make_unique<DenoFunctions>(
            DenoSettings{gateway_->baseUrl(), gateway_->publishableKey(), gateway_->secretKey(), verificationUrl(),
                         options.tmdbBaseUrl, options.tmdbKey});
        gateway_->setFunctionsPort(functions_->port());
    }
}

// Resets in the same order member destruction would use, which makes explicit that the cluster
// outlives everything that talks to it.
SyncStack::~SyncStack()
{
    functions_.reset();
    gateway_.reset();
    owner_.reset();
}

SyncStack& SyncStack::shared()
{
    auto& stack = sharedStack();
    // Built with default options on the first call. The post routine runs when the
    // QCoreApplication is destroyed, so the cluster stops while Qt is still alive.
    if (!stack) {
        stack = std::make_unique<SyncStack>();
        qAddPostRoutine([] { sharedStack().reset(); });
    }
    return *stack;
}

QString SyncStack::baseUrl() const
{
    return gateway_->baseUrl();
}

QByteArray SyncStack::publishableKey() const
{
    return gateway_->publishableKey();
}

QByteArray SyncStack::secretKey() const
{
    return gateway_->secretKey();
}

QString SyncStack::verificationUrl() const
{
    return gateway_->baseUrl() + "/pair";
}

quint16 SyncStack::databasePort() const
{
    return cluster_->port();
}

std::optional<MailboxMessage> SyncStack::latestMessage(const QString& email) const
{
    const auto messages = gateway_->mailbox(email);
    // The mailbox's last entry is taken as the newest message.
    if (messages.isEmpty())
        return std::nullopt;
    return messages.last();
}

QString SyncStack::latestCode(const QString& email) const
{
    const auto message = latestMessage(email);
    return message ? message->code : QString();
}

PgResult SyncStack::sql(const QByteArray& statement, const QList<PgValue>& params)
{
    return owner_->exec(statement, params);
}

PgResult SyncStack::sqlAs(const QString& userId, const QByteArray& statement, const QList<PgValue>& params)
{
    // The claims come out as compact JSON such as {"role":"authenticated","sub":"<userId>"}.
    const QByteArray claims = QJsonDocument(QJsonObject{{"sub", userId}, {"role", "authenticated"}})
                                  .toJson(QJsonDocument::Compact);
    // set_config with true as the third argument lasts only for the transaction. The begin/commit
    // wrapper therefore keeps the role and claims from leaking into later sql() calls on the
    // shared owner connection.
    owner_->exec("begin");
    try {
        owner_->exec("select set_config('role', 'authenticated', true), set_config('request.jwt.claims', $1, true)",
                     {claims});
        PgResult result = owner_->exec(statement, params);
        owner_->exec("commit");
        return result;
    } catch (...) {
        // Any failure rolls back, which also drops the role and claims, and then rethrows to the
        // caller.
        owner_->rollbackQuietly();
        throw;
    }
}

void SyncStack::agePairings(int seconds)
{
    // All three timestamps move back by the same interval through the one $1 parameter. For
    // example, seconds = 600 puts creation, expiry and last poll each ten minutes earlier.
    owner_->exec("update sync.pairings set created_at = created_at - make_interval(secs => $1::integer), "
                 "expires_at = expires_at - make_interval(secs => $1::integer), "
                 "last_poll_at = last_poll_at - make_interval(secs => $1::integer)",
                 {QByteArray::number(seconds)});
}
