/*
 * Wraps libpq so that every result is copied into a PgResult of optional byte arrays and then
 * freed, and every failure becomes a PgError carrying SQLSTATE, message, detail and hint. exec
 * sends one statement with parameters, script sends text that may hold several statements, and
 * rollbackQuietly ends any open transaction without reporting errors.
 */
#include "sync_stack/pg_connection.h"

#include <libpq-fe.h>
#include <vector>

PgError::PgError(QByteArray state, QString text, QString detailText, QString hintText)
    : std::runtime_error(text.toStdString())
    , sqlState(std::move(state))
    , message(std::move(text))
    , detail(std::move(detailText))
    , hint(std::move(hintText))
{
}

// An empty result and a NULL first value both give an empty array, the same as empty text.
QByteArray PgResult::scalar() const
{
    if (rows.isEmpty() || rows.first().isEmpty() || !rows.first().first())
        return {};
    return *rows.first().first();
}

namespace {
// A missing diagnostic field becomes an empty string.
QString field(PGresult* result, int code)
{
    const char* value = PQresultErrorField(result, code);
    return value ? QString::fromUtf8(value) : QString();
}

// Takes the result over: throws for a failure, otherwise reads every row.
PgResult consume(PGresult* result, PGconn* connection)
{
    // A null result means libpq could not send the statement or get an answer; it is reported as
    // 08006 with the connection's error text.
    if (!result)
        throw PgError("08006", QString::fromUtf8(PQerrorMessage(connection)).trimmed());
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        // An error with no SQLSTATE is tagged XX000, and a missing primary message falls back to
        // libpq's full error text.
        PgError error(state ? QByteArray(state) : QByteArray("XX000"),
                      field(result, PG_DIAG_MESSAGE_PRIMARY).isEmpty()
                          ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed()
                          : field(result, PG_DIAG_MESSAGE_PRIMARY),
                      field(result, PG_DIAG_MESSAGE_DETAIL), field(result, PG_DIAG_MESSAGE_HINT));
        // Freed before throwing, since nothing else holds the result.
        PQclear(result);
        throw error;
    }
    PgResult out;
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    out.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QList<PgValue> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            // NULL cells become nullopt, so they stay distinct from empty text.
            if (PQgetisnull(result, r, c))
                row.append(std::nullopt);
            else
                row.append(QByteArray(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
        }
        out.rows.append(std::move(row));
    }
    const char* affected = PQcmdTuples(result);
    // PQcmdTuples is empty for commands without a row count, e.g. begin, which gives 0.
    out.affected = affected && *affected ? QByteArray(affected).toLongLong() : 0;
    PQclear(result);
    return out;
}
} // namespace

PgConnection::PgConnection(const QByteArray& conninfo)
    : connection_(PQconnectdb(conninfo.constData()))
{
    // libpq returns a handle even when the connection fails, so it is finished here before
    // throwing.
    if (PQstatus(connection_) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(connection_)).trimmed();
        PQfinish(connection_);
        connection_ = nullptr;
        throw PgError("08001", message);
    }
}

PgConnection::~PgConnection()
{
    if (connection_)
        PQfinish(connection_);
}

PgResult PgConnection::exec(const QByteArray& sql, const QList<PgValue>& params)
{
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(params.size());
    lengths.reserve(params.size());
    for (const auto& param : params) {
        // A nullopt parameter is sent as SQL NULL; the others are sent as text with an explicit
        // length.
        values.push_back(param ? param->constData() : nullptr);
        lengths.push_back(param ? int(param->size()) : 0);
    }
    // With no parameter types the server infers each one from the SQL, and the final 0 asks for
    // results in text form.
    PGresult* result = PQexecParams(connection_, sql.constData(), int(params.size()), nullptr, values.data(),
                                    lengths.data(), nullptr, 0);
    return consume(result, connection_);
}

void PgConnection::script(const QByteArray& sql)
{
    // A simple query may hold many statements; libpq hands back the last result.
    consume(PQexec(connection_, sql.constData()), connection_);
}

void PgConnection::rollbackQuietly()
{
    // Sends rollback only when a transaction is open or has failed, and discards the result so no
    // error escapes.
    if (PQtransactionStatus(connection_) != PQTRANS_IDLE)
        PQclear(PQexec(connection_, "rollback"));
}
