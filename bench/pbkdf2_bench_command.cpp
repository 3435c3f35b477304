// olva-bench pbkdf2 [ITERATIONS] [ROUNDS]: derives sync keys from a passphrase with ITERATIONS
// rounds of PBKDF2 (default 150 000, what every new account uses), ROUNDS times (default 5), on
// the worker pool while the event loop ticks every millisecond, and records the loop's longest
// stall. The baseline is the same derivation run on the event loop itself, which stalls it for the
// whole derivation. Items are PBKDF2 iterations; times are medians of the rounds.

#include "bench_commands.h"
#include "core/background.h"
#include "data/sync/sync_crypto.h"

#include "support/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Ticks every millisecond on the loop and remembers the longest gap between two ticks.
class StallMeter {
public:
    StallMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        last_ = clock_.nsecsElapsed();
        timer_.start();
    }
    double longestMs() const { return double(longest_) / 1e6; }

private:
    void tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

struct Round {
    double deriveMs;
    double stallMs;
};

// Lets the loop settle, so the meter's first gap is its own tick.
void settle()
{
    processEventsUntil([] { return false; }, 20);
}

Round onWorker(const QString& salt, int iterations)
{
    settle();
    StallMeter meter;
    QElapsedTimer timer;
    timer.start();
    const SyncKeys keys = runTask(deriveSyncKeys(QStringLiteral("correct horse battery staple"), salt, iterations));
    const double deriveMs = double(timer.nsecsElapsed()) / 1e6;
    processEventsUntil([] { return false; }, 5);
    if (keys.verifier.size() != 44)
        throw BenchFailure(QStringLiteral("the derivation gave no verifier"));
    return {deriveMs, meter.longestMs()};
}

Round onTheLoop(const QString& salt, int iterations)
{
    settle();
    StallMeter meter;
    const QByteArray saltBytes = decodeBase64(salt);
    double deriveMs = 0;
    bool done = false;
    QTimer::singleShot(2, [&] {
        QElapsedTimer timer;
        timer.start();
        deriveSyncKeysNow(QStringLiteral("correct horse battery staple"), saltBytes, iterations);
        deriveMs = double(timer.nsecsElapsed()) / 1e6;
        done = true;
    });
    processEventsUntil([&] { return done; }, 600'000);
    processEventsUntil([] { return false; }, 5);
    return {deriveMs, meter.longestMs()};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double rounded(double ms)
{
    return std::round(ms * 100) / 100;
}

BenchResult runPbkdf2Bench(const QStringList& args)
{
    bool ok = true;
    const int iterations = args.size() > 0 ? args[0].toInt(&ok) : SyncCrypto::newAccountIterations;
    bool roundsOk = true;
    const int rounds = args.size() > 1 ? args[1].toInt(&roundsOk) : 5;
    if (!ok || !roundsOk || iterations <= 0 || rounds <= 0 || args.size() > 2)
        throw BenchUsageError();
    const QString salt = newSalt();
    // the first derivation starts the worker threads
    runTask(deriveSyncKeys(QStringLiteral("warm"), salt, 1));

    std::vector<double> workerMs, workerStall, loopMs, loopStall;
    const BenchMeter meter;
    for (int round = 0; round < rounds; ++round) {
        const Round worker = onWorker(salt, iterations);
        workerMs.push_back(worker.deriveMs);
        workerStall.push_back(worker.stallMs);
    }
    const BenchFigures figures = meter.stop();
    for (int round = 0; round < rounds; ++round) {
        const Round loop = onTheLoop(salt, iterations);
        loopMs.push_back(loop.deriveMs);
        loopStall.push_back(loop.stallMs);
    }
    const double worstWorkerStall = *std::max_element(workerStall.begin(), workerStall.end());
    BenchExtras extras{
        {QStringLiteral("iterations"), iterations},
        {QStringLiteral("rounds"), rounds},
        {QStringLiteral("worker_derive_ms"), rounded(median(workerMs))},
        {QStringLiteral("worker_longest_stall_ms"), rounded(worstWorkerStall)},
        {QStringLiteral("baseline_loop_derive_ms"), rounded(median(loopMs))},
        {QStringLiteral("baseline_loop_longest_stall_ms"), rounded(median(loopStall))},
        {QStringLiteral("stall_ratio"), rounded(worstWorkerStall / std::max(median(loopStall), 0.001))},
        {QStringLiteral("worker_cost_ratio"), rounded(median(workerMs) / std::max(median(loopMs), 0.001))},
    };
    return {0, qint64(iterations) * rounds, figures, extras};
}

} // namespace

const BenchCommand pbkdf2Command("pbkdf2", "[ITERATIONS] [ROUNDS]", runPbkdf2Bench);
