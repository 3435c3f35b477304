#pragma once

// PostgreSQL 15 from Debian in a temporary directory, listening on 127.0.0.1 only, with the
// sync backend's bootstrap and migrations applied. PostgreSQL refuses to run as root, so a root
// caller (CI) runs it as the unprivileged user "nobody".

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

struct PgClusterOptions {
    // Off for tests (fast); on for benchmarks that report server times.
    bool durable = false;
};

class PgCluster {
public:
    // Starts the server and creates the database; throws std::runtime_error when it cannot.
    explicit PgCluster(PgClusterOptions options = {});
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    quint16 port() const { return port_; }
    // libpq connection strings for the database as each role.
    QByteArray conninfo(const QByteArray& role) const;

    static QString binDirectory();
    static QString backendDirectory();

private:
    void run(const QString& program, const QStringList& arguments, int timeoutMs);
    void startServer();
    void applySchema();

    PgClusterOptions options_;
    QTemporaryDir root_;  // under /tmp when run as root, so the server's own user can reach it
    QString dataDir_;
    quint16 port_ = 0;
    bool started_ = false;
};
