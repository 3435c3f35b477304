// olva-bench sync-engine [KEYS]: two app instances on one account of the local sync stack. The first
// holds KEYS watch-progress rows (default 10 000) and unlocks, so its full upload queues a journal
// key for each and pushes them in batches of 250; the second then unlocks and pulls them in pages of
// 500 through its repositories. Measured end to end from the first unlock until every row is stored
// on the second device, with the event loop's longest stall over the whole run (the loop also
// serves nothing else: the stack answers on its own threads). The baseline pushes and pulls the
// same rows through the bare sync client, without outbox, journal parsing or merging.

#include "bench_commands.h"
#include "stall_meter.h"

#include "data/profiles/user_repository.h"
#include "data/storage/database.h"
#include "data/sync/supabase_sync_api.h"
#include "data/sync/sync_session.h"
#include "data/sync/sync_wire.h"
#include "data/sync_engine/sync_engine.h"
#include "state/services.h"
#include "state/services_options.h"
#include "support/event_loop.h"
#include "support/test_clock.h"
#include "sync_stack/sync_stack.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <cmath>
#include <memory>

namespace {
const QString passphrase = QStringLiteral("correct horse battery staple");

struct Instance {
    explicit Instance(SyncStack& stack)
    {
        ServicesOptions options;
        options.dataDirectory = dir.path();
        options.clock = &clock;
        options.metadataUrl = QString();
        options.sync = SyncApiSettings{stack.baseUrl(), QString::fromLatin1(stack.publishableKey())};
        services = runTask(Services::create(std::move(options)));
    }
    ~Instance() { services->syncEngine.stop(); }
    SyncEngine& engine() const { return services->syncEngine; }
    qint64 progressRows() const
    {
        return services->database.connection()
            .queryOne("SELECT COUNT(*) AS n FROM progress", [](const SqlRow& row) { return row.integer("n"); })
            .value_or(0);
    }

    QTemporaryDir dir;
    TestClock clock{std::nullopt};
    std::unique_ptr<Services> services;
};

double rounded(double ms)
{
    return std::round(ms * 100) / 100;
}

void waitFor(const std::function<bool()>& condition, const char* what)
{
    if (!processEventsUntil(condition, 600'000))
        throw BenchFailure(QStringLiteral("timed out waiting for %1").arg(QLatin1String(what)));
}

// The same rows through the bare client: batches of 250 up, pages of 500 down.
double baselineMs(SupabaseSyncApi& api, const QString& verifier, const QString& profileId, int keys)
{
    QElapsedTimer timer;
    timer.start();
    for (int first = 0; first < keys; first += SyncEngine::batchKeys) {
        SyncWire::ProfileChanges batch{.verifier = verifier};
        for (int i = first; i < std::min(keys, first + SyncEngine::batchKeys); ++i)
            batch.progress.append({profileId, QStringLiteral("baseline"), QStringLiteral("movie:%1").arg(i),
                                   ContentKind::MOVIE, 1000, 5'400'000, 1'765'700'000'000 + i});
        runTask(api.push(batch.toJson()));
    }
    qint64 cursor = 0;
    while (true) {
        const SyncWire::PullPage page = SyncWire::PullPage::fromJson(runTask(api.pull(cursor)));
        cursor = page.cursor;
        if (!page.more)
            break;
    }
    return elapsedMs(timer);
}

BenchResult runSyncEngineBench(const QStringList& args)
{
    bool ok = true;
    const int keys = args.size() > 0 ? args[0].toInt(&ok) : 10'000;
    if (!ok || keys <= 0 || args.size() > 1)
        throw BenchUsageError();
    SyncStack stack;
    const QString email = "bench-" + QUuid::createUuid().toString(QUuid::Id128).left(12) + "@example.test";

    Instance laptop(stack);
    runTask(laptop.engine().start());
    runTask(laptop.engine().sendCode(email));
    runTask(laptop.engine().verifyCode(stack.latestCode(email)));
    if (laptop.engine().status().phase != SyncPhase::locked)
        throw BenchFailure(laptop.engine().status().error.value_or(QStringLiteral("sign-in failed")));
    const Profile profile = runTask(laptop.services->users.saveProfile(std::nullopt, QStringLiteral("Bench"), 1));
    for (int i = 0; i < keys; ++i)
        laptop.services->database.putProgress({profile.id, QStringLiteral("list"), QStringLiteral("list:movie-%1").arg(i),
                                               ContentKind::MOVIE, 60'000 + i, 5'400'000, 1'765'700'000'000 + i});

    Instance desktop(stack);
    SealedSessionStore laptopSessions(laptop.services->keyValues, laptop.services->cipher);
    SealedSessionStore desktopSessions(desktop.services->keyValues, desktop.services->cipher);
    runTask(desktopSessions.save(runTask(laptopSessions.load()).value()));
    runTask(desktop.engine().start());

    const BenchMeter meter;
    StallMeter stalls;
    stalls.start();
    QElapsedTimer timer;
    timer.start();
    runTask(laptop.engine().unlock(passphrase));
    waitFor([&] { return !laptop.engine().status().syncing && laptop.engine().status().lastSyncAt; }, "the upload");
    const double pushMs = elapsedMs(timer);
    if (!laptop.engine().outbox().empty() || laptop.engine().status().error)
        throw BenchFailure(laptop.engine().status().error.value_or(QStringLiteral("the outbox did not empty")));
    runTask(desktop.engine().unlock(passphrase));
    waitFor([&] { return desktop.engine().status().lastSyncAt.has_value() && !desktop.engine().status().syncing; },
            "the download");
    const double totalMs = elapsedMs(timer);
    stalls.stop();
    const double longestStall = stalls.longestMs();
    const BenchFigures figures = meter.stop();
    if (desktop.progressRows() != keys)
        throw BenchFailure(QStringLiteral("the second device holds %1 of %2 rows").arg(desktop.progressRows()).arg(keys));

    const QString verifier = runTask(laptop.services->syncApi.keyParameters()).value().verifier;
    const double baseline = baselineMs(laptop.services->syncApi, verifier, profile.id, keys);
    BenchExtras extras{
        {QStringLiteral("keys"), keys},
        {QStringLiteral("push_ms"), rounded(pushMs)},
        {QStringLiteral("pull_ms"), rounded(totalMs - pushMs)},
        {QStringLiteral("end_to_end_ms"), rounded(totalMs)},
        {QStringLiteral("longest_stall_ms"), rounded(longestStall)},
        {QStringLiteral("baseline_bare_client_ms"), rounded(baseline)},
        {QStringLiteral("ratio_to_baseline"), rounded(totalMs / std::max(baseline, 0.001))},
    };
    return {0, keys, figures, extras};
}
} // namespace

const BenchCommand syncEngineCommand("sync-engine", "[KEYS]", runSyncEngineBench);
