#pragma once

// A blocking PostgreSQL connection (libpq) for the local sync stack. One thread uses it at a time.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

struct pg_conn;

// A statement PostgreSQL refused, with its SQLSTATE.
class PgError : public std::runtime_error {
public:
    PgError(QByteArray sqlState, QString message, QString detail = {}, QString hint = {});
    QByteArray sqlState;
    QString message;
    QString detail;
    QString hint;
};

using PgValue = std::optional<QByteArray>;  // none for SQL NULL

struct PgResult {
    QList<QList<PgValue>> rows;
    qint64 affected = 0;

    // The first column of the first row as text; empty when there is none.
    QByteArray scalar() const;
};

class PgConnection {
public:
    explicit PgConnection(const QByteArray& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // One statement with $1… parameters, all sent as text.
    PgResult exec(const QByteArray& sql, const QList<PgValue>& params = {});
    // Any number of statements without parameters (a migration file).
    void script(const QByteArray& sql);
    // Rolls back whatever transaction a failed statement left open.
    void rollbackQuietly();

private:
    pg_conn* connection_ = nullptr;
};
