#pragma once

// The sync backend on this machine, for tests, benchmarks and the demo: PostgreSQL 15 in a
// temporary directory with the backend's migrations, the gateway in front of it, and the pairing
// functions under Deno. Everything listens on 127.0.0.1 and goes away with the object.
//
//   SyncStack& stack = SyncStack::shared();          // one per test program, started on first use
//   SyncApiSettings{stack.baseUrl(), stack.publishableKey()}   // what a build would carry
//   stack.latestCode("viewer@example.test")          // the code the last e-mail carried

#include "sync_stack/gateway.h"
#include "sync_stack/pg_connection.h"

#include <QString>
#include <memory>
#include <optional>

class PgCluster;
class DenoFunctions;

struct SyncStackOptions {
    bool durable = false;          // fsync on, for benchmarks that report server times
    bool functions = true;         // run the pairing functions under Deno
    int pairStartsPerMinute = 0;   // 0 keeps the backend's own limit
    QString tmdbBaseUrl;           // where the metadata function finds TMDB's API, and its key
    QString tmdbKey;
    GatewayOptions gateway;
};

class SyncStack {
public:
    explicit SyncStack(SyncStackOptions options = {});
    ~SyncStack();

    // One stack shared by a test program; stopped when the application object goes.
    static SyncStack& shared();

    QString baseUrl() const;
    QByteArray publishableKey() const;
    QByteArray secretKey() const;
    QString verificationUrl() const;

    // The newest e-mail to this address, and its code ("" when none came).
    std::optional<MailboxMessage> latestMessage(const QString& email) const;
    QString latestCode(const QString& email) const;

    // SQL as the database owner (no row-level security), and as one signed-in user.
    PgResult sql(const QByteArray& statement, const QList<PgValue>& params = {});
    PgResult sqlAs(const QString& userId, const QByteArray& statement, const QList<PgValue>& params = {});
    // Moves every pairing the given number of seconds into the past (expiry, poll spacing).
    void agePairings(int seconds);

    Gateway& gateway() { return *gateway_; }
    quint16 databasePort() const;

private:
    std::unique_ptr<PgCluster> cluster_;
    std::unique_ptr<PgConnection> owner_;
    std::unique_ptr<Gateway> gateway_;
    std::unique_ptr<DenoFunctions> functions_;
};
