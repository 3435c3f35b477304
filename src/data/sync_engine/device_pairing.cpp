/*
 * Runs the pairing state machine. `start` bumps `run_` and calls `begin`, which asks
 * `api.pairStart` for a code, publishes the waiting state and schedules `poll` through `later`.
 * `poll` reschedules itself, restarts `begin` with a notice, or on approval awaits `approved`,
 * which opens the sealed keys and awaits `onApproval`. Each coroutine takes a lifetime watch and
 * its run number, and after every await `current` discards the result if the object died, was
 * stopped, or was started again. `later` keeps a single handle in `timer_` and cancels the
 * previous one first.
 */
#include "data/sync_engine/device_pairing.h"

#include "core/clock.h"
#include "data/sync/supabase_sync_api.h"
#include "data/sync_engine/pairing_rules.h"

#include <QTimer>
#include <map>
#include <memory>

PairingTimers loopPairingTimers()
{
    // Shared by `start`, `cancel` and each timer's slot, so the map lives as long as any of them.
    // Handles count up from 1 and are not reused.
    struct Pending {
        std::map<quint64, std::unique_ptr<QTimer>> timers;
        quint64 next = 0;
    };
    auto pending = std::make_shared<Pending>();
    PairingTimers timers;
    timers.start = [pending](int delayMs, std::function<void()> fire) {
        const quint64 handle = ++pending->next;
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [pending, handle, fire = std::move(fire)] {
            // A timer whose handle was cancelled is already gone from the map and does nothing
            // here.
            auto found = pending->timers.find(handle);
            if (found == pending->timers.end())
                return;
            // the timer is still inside its own signal: let the loop delete it
            found->second.release()->deleteLater();
            // `release()` comes before `erase`, so removing the entry does not destroy the running
            // timer.
            pending->timers.erase(found);
            // The entry is gone before `fire` runs, so `fire` can start new timers, and a `cancel`
            // of this handle finds nothing.
            fire();
        });
        timer->start(delayMs);
        pending->timers.emplace(handle, std::move(timer));
        return handle;
    };
    // Erasing destroys the `QTimer`, which stops it before it can time out.
    timers.cancel = [pending](quint64 handle) { pending->timers.erase(handle); };
    return timers;
}

QString phaseName(DevicePairingPhase phase)
{
    switch (phase) {
    case DevicePairingPhase::starting:
        return QStringLiteral("starting");
    case DevicePairingPhase::waiting:
        return QStringLiteral("waiting");
    case DevicePairingPhase::signingIn:
        return QStringLiteral("signingIn");
    case DevicePairingPhase::unavailable:
        return QStringLiteral("unavailable");
    }
    // Reached only for a value outside the enumerators; `noticeName` returns an empty string
    // there.
    return QStringLiteral("starting");
}

QString noticeName(PairingNotice notice)
{
    switch (notice) {
    case PairingNotice::offline:
        return QStringLiteral("offline");
    case PairingNotice::expired:
        return QStringLiteral("expired");
    case PairingNotice::denied:
        return QStringLiteral("denied");
    case PairingNotice::failed:
        return QStringLiteral("failed");
    }
    return {};
}

DevicePairing::DevicePairing(Parts parts) : parts_(std::move(parts))
{
    // If either function is missing, both are replaced, so a supplied `start` is never paired with
    // the default `cancel`.
    if (!parts_.timers.start || !parts_.timers.cancel)
        parts_.timers = loopPairingTimers();
    if (!parts_.newSecret)
        parts_.newSecret = [] { return newPairingSecret(); };
}

DevicePairing::~DevicePairing()
{
    // Cancels the pending timer, whose action captures `this`. Coroutines still awaiting are cut
    // off by `lifetime_` instead.
    stop();
}

void DevicePairing::start()
{
    // Stopping first cancels the previous run's timer. The new run number then makes that run's
    // in-flight replies fail `current`.
    stop();
    stopped_ = false;
    const quint64 run = ++run_;
    state_ = {};
    interval_ = 5;
    deviceCode_.clear();
    secret_.clear();
    // The task is not awaited; its later steps are guarded by `run` and the watch.
    begin(std::nullopt, run);
}

void DevicePairing::stop()
{
    stopped_ = true;
    if (timer_)
        parts_.timers.cancel(*timer_);
    timer_.reset();
}

bool DevicePairing::current(const Lifetime::Watch& watch, quint64 run) const
{
    return watch.alive() && !stopped_ && run == run_;
}

void DevicePairing::publish(DevicePairingState state)
{
    state_ = std::move(state);
    // `state_` is still updated after a stop; only the callback is suppressed.
    if (!stopped_ && parts_.onState)
        parts_.onState(state_);
}

void DevicePairing::later(int seconds, std::function<void()> action)
{
    if (stopped_)
        return;
    if (timer_)
        parts_.timers.cancel(*timer_);
    // `timer_` is cleared before the action, so a `later` inside the action starts from no pending
    // handle.
    timer_ = parts_.timers.start(seconds * 1000, [this, action = std::move(action)] {
        timer_.reset();
        if (!stopped_)
            action();
    });
}

QCoro::Task<void> DevicePairing::begin(std::optional<PairingNotice> notice, quint64 run)
{
    const Lifetime::Watch watch = lifetime_.watch();
    std::optional<PairStart> started;
    bool unreachable = false;
    try {
        auto starting = parts_.api.pairStart(parts_.platform, parts_.deviceName);
        started = co_await std::move(starting);
    } catch (...) {
        // Any exception counts as unreachable. A plain empty result means the backend offers no
        // pairing.
        unreachable = true;
    }
    if (!current(watch, run))
        co_return;
    if (unreachable) {
        // Keeps the shown code and phase and only adds the offline notice. The retry carries the
        // original notice forward.
        DevicePairingState shown = state_;
        shown.notice = PairingNotice::offline;
        publish(std::move(shown));
        later(offlineRetrySeconds, [this, notice, run] { begin(notice, run); });
        co_return;
    }
    if (!started) {
        publish(DevicePairingState{.phase = DevicePairingPhase::unavailable});
        co_return;
    }
    if (started->status == QLatin1String("slowDown")) {
        // Never sooner than 5 s: retryIn 2 waits 5, none waits 30, 60 waits 60. Nothing is
        // published.
        const int wait = std::max(slowStartMinSeconds, started->retryIn.value_or(slowStartDefaultSeconds));
        later(wait, [this, notice, run] { begin(notice, run); });
        co_return;
    }
    deviceCode_ = started->deviceCode;
    // Every new code gets a fresh secret, so an old link cannot open keys sealed for the new code.
    secret_ = parts_.newSecret();
    // Keeps polling from running with a zero delay.
    interval_ = std::max(1, started->interval);
    publish(DevicePairingState{.phase = DevicePairingPhase::waiting,
                               .userCode = started->userCode,
                               .verificationUrl = started->verificationUrl,
                               .link = PairingRules::link(started->verificationUrl, started->userCode, secret_),
                               .notice = notice,
                               .expiresAt = started->expiresIn
                                   ? std::optional<qint64>(nowMs() + qint64(*started->expiresIn) * 1000)
                                   : std::nullopt});
    // The first poll waits one interval; for example, expiresIn 600 gives now + 600 000 ms above.
    later(interval_, [this, run] { poll(run); });
}

QCoro::Task<void> DevicePairing::poll(quint64 run)
{
    const Lifetime::Watch watch = lifetime_.watch();
    std::optional<PairPoll> reply;
    try {
        auto polling = parts_.api.pairPoll(deviceCode_);
        reply = co_await std::move(polling);
    } catch (...) {
    }
    if (!current(watch, run))
        co_return;
    // With interval 5, the retry comes after 10 s and the next success goes back to 5.
    if (!reply) {
        // the interval itself stays; only this wait doubles
        DevicePairingState shown = state_;
        shown.notice = PairingNotice::offline;
        publish(std::move(shown));
        later(interval_ * 2, [this, run] { poll(run); });
        co_return;
    }
    const QString& status = reply->status;
    // An approval without both token members falls through, so it is polled again at the same
    // interval.
    if (status == QLatin1String("approved") && reply->tokenHash && reply->tokenType) {
        auto signingIn = approved(*reply->tokenType, *reply->tokenHash, reply->sealedKeys, run);
        // Awaited so that this poll ends only once sign-in has finished or restarted pairing.
        co_await std::move(signingIn);
        co_return;
    }
    if (status == QLatin1String("expired") || status == QLatin1String("invalid")) {
        // Same run number: restarting continues this run rather than abandoning it.
        begin(PairingNotice::expired, run);
        co_return;
    }
    if (status == QLatin1String("denied")) {
        begin(PairingNotice::denied, run);
        co_return;
    }
    // A successful poll clears only the offline notice; expired, denied or failed notices stay
    // shown.
    if (state_.notice == PairingNotice::offline) {
        DevicePairingState shown = state_;
        shown.notice.reset();
        publish(std::move(shown));
    }
    // Each `slowDown` permanently adds 5 s: 5, then 10, then 15.
    interval_ = PairingRules::nextDelay(interval_, status);
    later(interval_, [this, run] { poll(run); });
}

QCoro::Task<void> DevicePairing::approved(QString tokenType, QString tokenHash, std::optional<QString> sealedKeys,
                                          quint64 run)
{
    const Lifetime::Watch watch = lifetime_.watch();
    // Publishes `signingIn` before any await, so the code disappears from the screen at once.
    DevicePairingState shown = state_;
    shown.phase = DevicePairingPhase::signingIn;
    shown.notice.reset();
    publish(std::move(shown));

    // keys that do not open never stop the sign-in: the engine falls back to the passphrase
    std::optional<SyncKeys> keys;
    if (sealedKeys) {
        try {
            // Uses the secret and user code of the code that was shown. A failure leaves `keys`
            // empty.
            auto opening = openPairingKeys(secret_, state_.userCode.value_or(QString()), *sealedKeys);
            keys = co_await std::move(opening);
        } catch (...) {
        }
        if (!current(watch, run))
            co_return;
    }
    bool failed = false;
    try {
        auto approving = parts_.onApproval(PairingApproval{tokenType, tokenHash, std::move(keys)});
        co_await std::move(approving);
    } catch (...) {
        failed = true;
    }
    if (!current(watch, run))
        co_return;
    // A failed sign-in restarts with a new code. On success nothing is scheduled and the state
    // remains `signingIn`.
    if (failed)
        begin(PairingNotice::failed, run);
}
