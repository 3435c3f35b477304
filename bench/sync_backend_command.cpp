// olva-bench sync-backend: the sync backend on PostgreSQL 15 (fsync on) behind the local gateway.
// One device pushes 20 000 progress rows in batches of 250 and a second device pulls them in pages
// of 500; then 50 accounts push at once and every row is counted back. The baseline, measured in
// the same run on the same server, stores and reads the same rows with plain SQL (no gateway, no
// row-level security, no per-row checks).

#include "bench_commands.h"

#include "sync_stack/stack_client.h"
#include "sync_stack/sync_stack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>
#include <algorithm>
#include <memory>

namespace {
// 20 000 rows in batches of 250 make 80 pushes; pages of 500 make 40 full pages.
constexpr int totalRows = 20000;
constexpr int batchRows = 250;
constexpr int pageRows = 500;
constexpr int accounts = 50;
// Each crowd account pushes 1 000 rows as 4 batches, 50 000 rows in all.
constexpr int rowsPerAccount = 1000;
// The same verifier goes into every push body and into the key parameters newAccount creates.
const QString verifier = "bench-verifier";

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Takes the upper middle for even counts, e.g. the third of four.
    return values[values.size() / 2];
}

double percentile95(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // With 80 values the index is 76.
    return values[std::min<qsizetype>(values.size() - 1, qsizetype(values.size() * 0.95))];
}

double rounded(double ms)
{
    // E.g. 3.14159 becomes 3.14.
    return std::round(ms * 100) / 100;
}

// Rows numbered first to first + count - 1 get their own content_ref, position and updated_at, so
// consecutive batches never repeat a row.
QJsonArray progressRows(int first, int count)
{
    QJsonArray rows;
    for (int i = first; i < first + count; ++i)
        rows.append(QJsonObject{{"profile_id", "profile-1"}, {"playlist_id", "playlist-1"},
                                {"content_ref", QStringLiteral("movie:%1").arg(i)}, {"kind", "MOVIE"},
                                {"position_ms", 60000 + i}, {"duration_ms", 5400000},
                                {"updated_at", qint64(1765700000000) + i}});
    return rows;
}

QByteArray pushBody(const QJsonArray& rows)
{
    const QJsonObject changes{{"verifier", verifier}, {"progress", rows}, {"favorites", QJsonArray()},
                              {"preferences", QJsonArray()}};
    return QJsonDocument(QJsonObject{{"changes", changes}}).toJson(QJsonDocument::Compact);
}

// Asks for a one-time code, then verifies it with the latest code the stack issued for that email;
// a session without a user id fails the run.
StackSession signIn(StackClient& client, SyncStack& stack, const QString& email)
{
    client.post("/auth/v1/otp", {{"email", email}, {"create_user", true}});
    const StackSession session = sessionFrom(
        client.post("/auth/v1/verify", {{"type", "email"}, {"email", email}, {"token", stack.latestCode(email)}}));
    if (session.userId.isEmpty())
        throw BenchFailure("could not sign in to the local stack");
    return session;
}

StackSession newAccount(StackClient& client, SyncStack& stack)
{
    // A random 12-character part gives each account a fresh email.
    const QString email = "bench-" + QUuid::createUuid().toString(QUuid::Id128).left(12) + "@example.test";
    const StackSession session = signIn(client, stack, email);
    // Key parameters are created right after sign-in and must answer 201, before the account
    // pushes.
    const JsonExchange keys = client.send(
        "POST", "/rest/v1/sync_keys",
        QJsonDocument(QJsonObject{{"salt", "c2FsdA=="}, {"iterations", 150000}, {"verifier", verifier}}).toJson(),
        {{"Authorization", "Bearer " + session.accessToken}});
    if (keys.status != 201)
        throw BenchFailure("could not create key parameters");
    return session;
}

// One account of the crowd: pushes its batches one after another, all accounts at once.
struct CrowdDevice {
    StackSession session;
    // Each device has its own network manager.
    std::unique_ptr<QNetworkAccessManager> network = std::make_unique<QNetworkAccessManager>();
    int next = 0;
    bool failed = false;
    bool done = false;
};

// Sends one batch, and each successful reply sends the next, so every device's batches go one
// after another while all devices run at once.
void pushNext(CrowdDevice* device, const QString& url, const QByteArray& apikey)
{
    // After four batches next reaches 1 000, and the device is marked done.
    if (device->next >= rowsPerAccount) {
        device->done = true;
        return;
    }
    QNetworkRequest request(QUrl(url + "/rest/v1/rpc/sync_push"));
    request.setRawHeader("apikey", apikey);
    request.setRawHeader("Authorization", "Bearer " + device->session.accessToken);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setTransferTimeout(120000);
    QNetworkReply* reply = device->network->post(request, pushBody(progressRows(device->next, batchRows)));
    // Advanced before the reply arrives, so the reply's handler sends the next batch.
    device->next += batchRows;
    QObject::connect(reply, &QNetworkReply::finished, [device, reply, url, apikey] {
        reply->deleteLater();
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            // A refused batch also sets done, so the wait loop below can end; failed is checked
            // after counting.
            device->failed = device->done = true;
            return;
        }
        pushNext(device, url, apikey);
    });
}

BenchResult runSyncBackendBench(const QStringList& args)
{
    if (!args.isEmpty())
        throw BenchUsageError();
    SyncStackOptions options;
    options.durable = true;
    options.functions = false;
    options.gateway.codeIntervalSeconds = 0;  // the second device signs in to the same account at once
    SyncStack stack(options);
    StackClient client(stack.baseUrl(), stack.publishableKey());
    const StackSession phone = newAccount(client, stack);
    const StackSession laptop = signIn(client, stack, phone.email);

    BenchExtras extras;
    const BenchMeter meter;
    qint64 pushedBytes = 0;
    QList<double> roundTrips;
    // The first device's pushes run one at a time, each round trip timed from the client.
    for (int first = 0; first < totalRows; first += batchRows) {
        const QByteArray body = pushBody(progressRows(first, batchRows));
        pushedBytes += body.size();
        QElapsedTimer timer;
        timer.start();
        const JsonExchange pushed = client.send("POST", "/rest/v1/rpc/sync_push", body,
                                                {{"Authorization", "Bearer " + phone.accessToken}});
        roundTrips.append(double(timer.nsecsElapsed()) / 1e6);
        if (pushed.status != 200)
            throw BenchFailure("a push was refused: " + QString::fromUtf8(pushed.body.left(300)));
    }
    // The gateway's own timings of the sync_push calls, without the client's share.
    const QList<double> serverTimes = stack.gateway().serverTimes("sync_push");

    QElapsedTimer pullTimer;
    pullTimer.start();
    qint64 cursor = 0;
    int pages = 0;
    qint64 pulledRows = 0;
    // pages is incremented after each request, the last included, so it counts every pull.
    for (bool more = true; more; ++pages) {
        const JsonExchange page = client.rpc("sync_pull", {{"since", cursor}, {"max_rows", pageRows}}, laptop.accessToken);
        if (page.status != 200)
            throw BenchFailure("a pull was refused");
        pulledRows += page.object().value("progress").toArray().size();
        // The cursor each page returns is where the next page starts.
        cursor = page.object().value("cursor").toInteger();
        more = page.object().value("more").toBool();
    }
    const double pullSeconds = double(pullTimer.nsecsElapsed()) / 1e9;
    // Every pushed row must reach the second device.
    if (pulledRows != totalRows)
        throw BenchFailure(QStringLiteral("the second device pulled %1 rows of %2").arg(pulledRows).arg(totalRows));

    // The crowd: 50 accounts signed in beforehand, then all pushing at once.
    std::vector<std::unique_ptr<CrowdDevice>> crowd;
    // Accounts are created before the crowd timer starts, so sign-in stays out of the crowd
    // figures.
    for (int i = 0; i < accounts; ++i) {
        crowd.push_back(std::make_unique<CrowdDevice>());
        crowd.back()->session = newAccount(client, stack);
    }
    QElapsedTimer crowdTimer;
    crowdTimer.start();
    // Holding each device in a unique_ptr keeps the pointers captured by the reply handlers valid
    // while the vector grows.
    for (auto& device : crowd)
        pushNext(device.get(), stack.baseUrl(), stack.publishableKey());
    QElapsedTimer deadline;
    deadline.start();
    while (!std::all_of(crowd.begin(), crowd.end(), [](const auto& d) { return d->done; })) {
        if (deadline.elapsed() > 600000)
            throw BenchFailure("the crowd's pushes did not finish in 10 minutes");
        // Runs the loop for up to 20 ms per pass so the replies can arrive, with a 10-minute
        // deadline.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const double crowdSeconds = double(crowdTimer.nsecsElapsed()) / 1e9;
    qint64 lostRows = 0;
    for (const auto& device : crowd) {
        // Counts each account's stored rows in the database; 990 stored would add 10 lost rows.
        const qint64 stored = stack.sql("select count(*) from sync.progress where user_id = $1",
                                        {device->session.userId.toUtf8()}).scalar().toLongLong();
        lostRows += rowsPerAccount - stored;
        if (device->failed)
            throw BenchFailure("a push of the crowd was refused");
    }
    // The meter stops here, so the baseline below is left out of the figures.
    const BenchFigures figures = meter.stop();

    // Baseline: the same batches inserted and read back with plain SQL as the owner.
    const QByteArray baselineUser =
        stack.sql("insert into auth.users (email) values ('baseline@example.test') returning id").scalar();
    // Each batch goes in as one statement: the user id bound as $1 and the batch's JSON as $2,
    // expanded by jsonb_to_recordset, with change numbers from nextval.
    QList<double> plainInserts;
    for (int first = 0; first < totalRows; first += batchRows) {
        const QByteArray rows = QJsonDocument(progressRows(first, batchRows)).toJson(QJsonDocument::Compact);
        QElapsedTimer timer;
        timer.start();
        stack.sql("insert into sync.progress select $1, r.profile_id, r.playlist_id, r.content_ref, r.kind, "
                  "r.position_ms, r.duration_ms, r.updated_at, nextval('sync.change_numbers') "
                  "from jsonb_to_recordset($2::jsonb) as r(profile_id text, playlist_id text, content_ref text, "
                  "kind text, position_ms bigint, duration_ms bigint, updated_at bigint)",
                  {baselineUser, rows});
        plainInserts.append(double(timer.nsecsElapsed()) / 1e6);
    }
    QElapsedTimer plainRead;
    plainRead.start();
    // Reads pages of up to 500 rows ordered by change, each page starting after the previous
    // page's largest change.
    for (qint64 since = 0;;) {
        const PgResult page = stack.sql(
            "select coalesce(max(change), 0), count(*), coalesce(jsonb_agg(to_jsonb(p) - 'user_id'), '[]')::text from "
            "(select * from sync.progress where user_id = $1 and change > $2 order by change limit 500) p",
            {baselineUser, QByteArray::number(since)});
        // A short page ends the read: 20 000 rows give 40 full pages and then an empty one.
        if (page.rows[0][1]->toInt() < pageRows)
            break;
        since = page.rows[0][0]->toLongLong();
    }
    const double plainReadSeconds = double(plainRead.nsecsElapsed()) / 1e9;

    // Both ratios floor their divisor, at 0.001 ms and at 1 µs, so a zero time can't divide by
    // zero.
    const double pushMedian = median(serverTimes);
    extras.add("push_batches", serverTimes.size())
        .add("push_server_median_ms", rounded(pushMedian))
        .add("push_server_p95_ms", rounded(percentile95(serverTimes)))
        .add("push_roundtrip_median_ms", rounded(median(roundTrips)))
        .add("pull_pages", pages)
        .add("pull_seconds", roundedSeconds(pullSeconds))
        .add("plain_insert_median_ms", rounded(median(plainInserts)))
        .add("push_vs_plain_insert", rounded(pushMedian / std::max(0.001, median(plainInserts))))
        .add("plain_read_seconds", roundedSeconds(plainReadSeconds))
        .add("pull_vs_plain_read", rounded(pullSeconds / std::max(0.000001, plainReadSeconds)))
        .add("crowd_accounts", accounts)
        .add("crowd_rows", accounts * rowsPerAccount)
        .add("crowd_seconds", roundedSeconds(crowdSeconds))
        .add("crowd_rows_per_second", std::round(accounts * rowsPerAccount / crowdSeconds))
        .add("crowd_lost_rows", lostRows)
        .add("push_median_within_50ms", pushMedian <= 50)
        .add("pull_within_2s", pullSeconds <= 2);
    // Lost crowd rows fail the run.
    if (lostRows != 0)
        throw BenchFailure(QStringLiteral("%1 rows of the crowd were lost").arg(lostRows));
    // Bytes are the first device's push bodies, and rows are its 20 000 rows.
    return {pushedBytes, totalRows, figures, extras};
}
} // namespace

// The command takes no arguments.
const BenchCommand syncBackendCommand("sync-backend", "", runSyncBackendBench);
