// The REST subset: the sync_keys table and remote procedures in schema public, each run in one
// transaction as the caller's role with the caller's claims, so row-level security decides.

#include "sync_stack/gateway.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {
// The only columns readKeys and insertKeys accept; readKeys returns all of them when no select is
// given.
const QStringList keyColumns = {"user_id", "salt", "iterations", "verifier", "created_at"};

// JSON error body with code and message; details and hint are always present as null.
GatewayReply restError(int status, const QString& code, const QString& message)
{
    return GatewayReply::json(status, QJsonDocument(QJsonObject{{"code", code}, {"message", message},
                                                                {"details", QJsonValue()}, {"hint", QJsonValue()}}));
}

// Starts the caller's transaction: their role, their claims, a bounded statement time.
void becomeCaller(PgConnection& db, const QByteArray& role, const QJsonObject& claims)
{
    // set_config with true as its third argument lasts only for the transaction, so role, claims
    // and timeout end at commit or rollback and the pooled connection gets its own settings back.
    db.exec("begin");
    // Role and claims go in as parameters, never spliced into the SQL text.
    db.exec("select set_config('role', $1, true), set_config('request.jwt.claims', $2, true), "
            "set_config('statement_timeout', '8s', true)",
            {role, QJsonDocument(claims).toJson(QJsonDocument::Compact)});
}

// Runs work inside the caller's transaction and commits. A PgError from setup, work or commit
// rolls back and becomes the reply chosen by replyForDatabaseError, so callers get a reply instead
// of an exception; other exceptions pass through.
template <class Work>
GatewayReply asCaller(PgConnection& db, const QByteArray& role, const QJsonObject& claims, Work work)
{
    try {
        becomeCaller(db, role, claims);
        GatewayReply reply = work();
        db.exec("commit");
        return reply;
    } catch (const PgError& error) {
        db.rollbackQuietly();
        return replyForDatabaseError(error, role);
    }
}

// Double-quotes an identifier and doubles any inner quote, e.g. a"b becomes "a""b"; the quotes
// also keep the name's case.
QString quoted(const QString& identifier)
{
    return '"' + QString(identifier).replace('"', "\"\"") + '"';
}
} // namespace

void Gateway::readKeys(const GatewayRequest& request, const Caller& caller, Respond respond)
{
    // Without a select parameter every known column is returned.
    QStringList columns = keyColumns;
    // Any query parameter other than select, filters included, is refused with 400; if select
    // appears twice the last one wins.
    for (const auto& [name, value] : request.query.queryItems(QUrl::FullyDecoded)) {
        if (name != "select")
            return respond(restError(400, "PGRST100", "unsupported query parameter " + name));
        // Empty items are dropped, so select=salt,,verifier gives two columns.
        columns = value.split(',', Qt::SkipEmptyParts);
        for (QString& column : columns) {
            column = column.trimmed();
            if (!keyColumns.contains(column))
                return respond(restError(400, "42703", "column sync_keys." + column + " does not exist"));
        }
    }
    // Each column becomes a name/value pair for json_build_object, e.g. salt gives 'salt', "salt".
    QStringList members;
    for (const QString& column : columns)
        members << QStringLiteral("'%1', %2").arg(column, quoted(column));
    // json_agg yields NULL when no row is visible, and coalesce turns that into an empty array;
    // rows hidden by row-level security simply do not appear.
    const QByteArray sql = QStringLiteral("select coalesce(json_agg(json_build_object(%1)), '[]')::text "
                                          "from public.sync_keys").arg(members.join(", ")).toUtf8();
    run(restPool_, [sql, caller](PgConnection& db) {
        return asCaller(db, caller.role, caller.claims,
                        [&] { return GatewayReply::json(200, db.exec(sql).scalar()); });
    }, std::move(respond));
}

void Gateway::insertKeys(const GatewayRequest& request, const Caller& caller, Respond respond)
{
    // Only a single non-empty object is accepted; an array of rows is refused.
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject() || document.object().isEmpty())
        return respond(restError(400, "PGRST102", "the body must be one JSON object"));
    QStringList columns;
    // Every key must be a known column; the quoted list names the columns both in the insert and
    // in its select.
    for (const QString& key : document.object().keys()) {
        if (!keyColumns.contains(key))
            return respond(restError(400, "PGRST204", "Could not find the '" + key + "' column of 'sync_keys'"));
        columns << quoted(key);
    }
    const bool representation = request.header("prefer").contains("return=representation");
    const QString list = columns.join(", ");
    // json_populate_record turns the JSON object into a sync_keys row, casting each member to its
    // column type; only the given columns are inserted, so the others take their defaults.
    QString sql = QStringLiteral("insert into public.sync_keys (%1) select %1 "
                                 "from json_populate_record(null::public.sync_keys, $1::json)").arg(list);
    // With Prefer: return=representation the inserted rows come back as a JSON array under 201;
    // otherwise the 201 has no body.
    if (representation)
        sql = QStringLiteral("with inserted as (%1 returning *) "
                             "select coalesce(json_agg(inserted), '[]')::text from inserted").arg(sql);
    // Captured by value, so the lambda holds no reference into request.
    const QByteArray body = request.body;
    run(restPool_, [sql = sql.toUtf8(), body, caller, representation](PgConnection& db) {
        return asCaller(db, caller.role, caller.claims, [&] {
            const PgResult result = db.exec(sql, {body});
            return representation ? GatewayReply::json(201, result.scalar()) : GatewayReply::empty(201);
        });
    }, std::move(respond));
}

// Looks up the function in pg_proc by name, maps each member of the body object onto a named
// argument, and calls it inside the caller's transaction. An empty body counts as {}.
void Gateway::callProcedure(const GatewayRequest& request, const Caller& caller, const QString& name, Respond respond)
{
    QByteArray body = request.body.trimmed();
    if (body.isEmpty())
        body = "{}";
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return respond(restError(400, "PGRST102", "the body must be one JSON object"));
    const QStringList given = document.object().keys();
    run(restPool_, [name, given, body, caller](PgConnection& db) -> GatewayReply {
        // Only plain functions (prokind f) in schema public are found; overloaded names give more
        // than one row, which counts as not found.
        const PgResult found = db.exec(
            "select coalesce(array_to_json(p.proargnames), '[]')::text, p.pronargs, p.pronargdefaults, "
            "array_to_json(array(select format_type(t, null) from unnest(p.proargtypes) t))::text, "
            "p.prorettype = 'void'::regtype "
            "from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
            "where n.nspname = 'public' and p.proname = $1 and p.prokind = 'f'",
            {name.toUtf8()});
        const QString missing = "Could not find the function public." + name + " with the given arguments";
        if (found.rows.size() != 1)
            return restError(404, "PGRST202", missing);
        const auto& row = found.rows[0];
        const QJsonArray names = QJsonDocument::fromJson(*row[0]).array();
        const QJsonArray types = QJsonDocument::fromJson(*row[3]).array();
        // pronargs minus pronargdefaults is the number of leading arguments without a default,
        // e.g. 3 arguments with 1 default gives 2 required.
        const int required = row[1]->toInt() - row[2]->toInt();
        QSet<QString> known;
        QStringList arguments;
        // A missing required argument, or (below) a body key that names no argument, gives the
        // same 404 as an unknown function.
        for (int i = 0; i < types.size(); ++i) {
            const QString argument = names.at(i).toString();
            known.insert(argument);
            if (!given.contains(argument)) {
                if (i < required)
                    return restError(404, "PGRST202", missing);
                continue;
            }
            const QString type = types.at(i).toString();
            // json and jsonb arguments take the member as JSON (->), others take its text (->>)
            // and cast it, e.g. a member n of type integer becomes "n" => ($1::jsonb ->>
            // 'n')::integer.
            const bool json = type == "json" || type == "jsonb";
            // The member travels as JSON inside PostgreSQL, so numbers keep their exact text.
            arguments << QStringLiteral("%1 => ($1::jsonb %2 %3)::%4")
                             .arg(quoted(argument), json ? "->" : "->>",
                                  "'" + QString(argument).replace('\'', "''") + "'", type);
        }
        for (const QString& key : given)
            if (!known.contains(key))
                return restError(404, "PGRST202", missing);
        // The last column is a boolean, which arrives in text form as t or f.
        const bool returnsVoid = *row[4] == "t";
        const QString call = QStringLiteral("public.%1(%2)").arg(quoted(name), arguments.join(", "));
        // Non-void results go through to_json, so any return type arrives as JSON text.
        const QByteArray sql = (returnsVoid ? "select " + call : "select to_json(" + call + ")::text").toUtf8();
        return asCaller(db, caller.role, caller.claims, [&] {
            // $1 is sent only when some argument uses it; with no parameter types given,
            // PostgreSQL cannot infer the type of a parameter the SQL never mentions.
            const PgResult result = arguments.isEmpty() ? db.exec(sql) : db.exec(sql, {body});
            if (returnsVoid)
                return GatewayReply::empty(204);
            // A function that returns SQL NULL answers with JSON null and status 200.
            const QByteArray text = result.rows.isEmpty() || !result.rows[0][0] ? QByteArray("null") : result.scalar();
            return GatewayReply::json(200, text);
        });
    }, std::move(respond));
}
