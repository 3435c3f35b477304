/*
 * Runs the sync account's lifecycle: sign-in by an e-mailed code or a pairing approval, unlocking
 * the account's keys with a passphrase, and push/pull runs started by timers, by records and on
 * demand. Viewer commands go through `step`, which drops a call made while busy and turns any
 * exception into `status().error` instead of letting it escape. Runs go through `syncLock_`, so
 * only one push/pull or sign-out body holds the state at a time. Each status change in this file
 * goes through `update`, which then calls every listener. Coroutines keep a lifetime watch and
 * return without touching members when the engine died during an await.
 */
#include "data/sync_engine/sync_engine.h"

#include "core/clock.h"
#include "core/errors.h"
#include "data/storage/key_value_store.h"
#include "data/sync/supabase_sync_api.h"
#include "data/sync/sync_error.h"
#include "text/message_table.h"

#include <QRegularExpression>
#include <QTimer>

namespace {
// Rethrows the stored failure only to inspect it: true just for a SyncError of the given kind,
// false for any other kind or exception type.
bool failedWith(const std::exception_ptr& failure, SyncErrorKind kind)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SyncError& error) {
        return error.kind() == kind;
    } catch (...) {
        return false;
    }
}
} // namespace

// parts_ is declared before keyStore_, state_ and outbox_, so it is already moved in when they
// read the key-value store and cipher from it.
SyncEngine::SyncEngine(SyncEngineParts parts)
    : parts_(std::move(parts)),
      keyStore_(parts_.keyValues, parts_.cipher),
      state_(SyncState::load(parts_.keyValues)),
      outbox_(Outbox::load(parts_.keyValues))
{
    // The last stored sync time shows before any run; the phase keeps the status default until
    // `start`.
    status_.lastSyncAt = state_.lastSyncAt;
}

SyncEngine::~SyncEngine() = default;

// Ids only grow, so erasing one listener never removes another; the watch makes a late
// unsubscribe, called after the engine is gone, do nothing.
SyncEngine::Unsubscribe SyncEngine::subscribe(Listener listener)
{
    const quint64 id = nextListener_++;
    listeners_.emplace(id, std::move(listener));
    const Lifetime::Watch watch = lifetime_.watch();
    return [this, id, watch] {
        if (watch.alive())
            listeners_.erase(id);
    };
}

void SyncEngine::update(const std::function<void(SyncStatus&)>& change)
{
    change(status_);
    // Listeners are copied first, so one that unsubscribes or subscribes while being called cannot
    // invalidate the loop over the map.
    std::vector<Listener> listeners;
    for (const auto& [id, listener] : listeners_)
        listeners.push_back(listener);
    for (const Listener& listener : listeners)
        listener();
}

// SyncError and ValidationError carry text meant for the user; anything else shows the generic
// sync failure message.
QString SyncEngine::messageFor(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SyncError& error) {
        return error.message();
    } catch (const ValidationError& error) {
        return error.message();
    } catch (...) {
        return S().errSyncFailed;
    }
}

void SyncEngine::showFailure(std::exception_ptr failure)
{
    const QString message = messageFor(failure);
    update([&](SyncStatus& s) { s.error = message; });
    handleAuthLoss(failure);
}

void SyncEngine::handleAuthLoss(std::exception_ptr failure)
{
    // While a code is pending, an auth failure belongs to the sign-in attempt itself, so the phase
    // stays codeSent; elsewhere it means the session is gone.
    if (status_.phase == SyncPhase::codeSent || !failedWith(failure, SyncErrorKind::auth))
        return;
    stop();
    update([](SyncStatus& s) {
        s.phase = SyncPhase::signedOut;
        s.email.reset();
    });
}

template <class Work>
QCoro::Task<void> SyncEngine::step(Work work)
{
    // A second command while one runs is dropped, not queued.
    if (status_.busy)
        co_return;
    const Lifetime::Watch watch = lifetime_.watch();
    update([](SyncStatus& s) {
        s.busy = true;
        s.error.reset();
    });
    std::exception_ptr failure;
    try {
        // The work is created and awaited inside the try, so whatever it throws ends in `failure`
        // instead of leaving the step with busy still set.
        auto working = work();
        co_await std::move(working);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the engine was destroyed during the work, status must not be touched; busy is then never
    // cleared, which no one can observe.
    if (!watch.alive())
        co_return;
    if (failure) {
        showFailure(failure);
    }
    update([](SyncStatus& s) { s.busy = false; });
}

// An unconfigured backend ends in `unavailable` without reading any session.
QCoro::Task<void> SyncEngine::start()
{
    if (!parts_.api.configured()) {
        update([](SyncStatus& s) { s.phase = SyncPhase::unavailable; });
        co_return;
    }
    const Lifetime::Watch watch = lifetime_.watch();
    auto reading = parts_.api.currentSession();
    const std::optional<SyncSession> session = co_await std::move(reading);
    if (!watch.alive())
        co_return;
    if (!session) {
        // local changes keep being journalled for the user this device last synced
        if (state_.userId) {
            // Keys are loaded even without a session because `record` drops every change while
            // keys_ is empty; runs still need `ready`, so nothing is pushed.
            auto loading = keyStore_.load(*state_.userId);
            std::optional<SyncKeys> keys = co_await std::move(loading);
            if (!watch.alive())
                co_return;
            keys_ = std::move(keys);
        }
        update([](SyncStatus& s) {
            s.phase = SyncPhase::signedOut;
            s.email.reset();
        });
        co_return;
    }
    auto loading = keyStore_.load(session->userId);
    std::optional<SyncKeys> keys = co_await std::move(loading);
    if (!watch.alive())
        co_return;
    if (keys) {
        keys_ = std::move(keys);
        becomeReady(session->email);
        co_return;
    }
    // A session without stored keys is `locked`; whether the account already has a passphrase
    // decides if unlock creates or checks one.
    const QString email = session->email;
    update([&](SyncStatus& s) {
        s.phase = SyncPhase::locked;
        s.email = email;
    });
    auto checking = refreshPassphraseExists();
    co_await std::move(checking);
}

void SyncEngine::becomeReady(const QString& email)
{
    // passphraseExists is true here because holding keys means the account's key parameters exist.
    update([&](SyncStatus& s) {
        s.phase = SyncPhase::ready;
        s.email = email;
        s.passphraseExists = true;
    });
    startPeriodic();
    // The first run starts at once and is not awaited; its result reaches the viewer through
    // status.
    auto running = syncNow();
    (void)running;
}

// Absent key parameters mean the account has no passphrase yet; a read failure is shown (and may
// sign out) rather than thrown, so callers inside a step still finish.
QCoro::Task<void> SyncEngine::refreshPassphraseExists()
{
    const Lifetime::Watch watch = lifetime_.watch();
    std::exception_ptr failure;
    std::optional<KeyParameters> parameters;
    try {
        auto reading = parts_.api.keyParameters();
        parameters = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive())
        co_return;
    if (failure) {
        showFailure(failure);
        co_return;
    }
    const bool exists = parameters.has_value();
    update([&](SyncStatus& s) { s.passphraseExists = exists; });
}

QCoro::Task<void> SyncEngine::adoptUser(QString userId)
{
    // Signing in again as the same user keeps keys, cursor and the pending outbox.
    if (state_.userId == userId)
        co_return;
    // A different user gets none of the previous account's keys, state or journalled changes, so
    // nothing of one account is pushed into another.
    keyStore_.remove();
    keys_.reset();
    state_ = SyncState::freshFor(userId);
    outbox_.clear();
    state_.save(parts_.keyValues);
    outbox_.save(parts_.keyValues);
}

void SyncEngine::startPeriodic()
{
    // Idempotent: a second `becomeReady` does not add a second 60 s timer; `stop` destroys it by
    // resetting the pointer.
    if (periodic_)
        return;
    periodic_ = std::make_unique<QTimer>();
    periodic_->setInterval(int(periodMs));
    QObject::connect(periodic_.get(), &QTimer::timeout, [this] {
        auto running = syncNow();
        (void)running;
    });
    periodic_->start();
}

void SyncEngine::stop()
{
    periodic_.reset();
    pushTimer_.reset();
    pushDueAt_.reset();
}

void SyncEngine::schedulePush(qint64 delayMs)
{
    if (status_.phase != SyncPhase::ready)
        return;
    // A push already due sooner or at the same time wins. Example: progress at t=0 sets due 30000;
    // an edit at t=10000 gives 11500 and restarts the timer for 1500 ms; progress at t=11000 gives
    // 41000 and returns.
    const qint64 due = nowMs() + delayMs;
    if (pushDueAt_ && *pushDueAt_ <= due)
        return;
    if (!pushTimer_) {
        pushTimer_ = std::make_unique<QTimer>();
        pushTimer_->setSingleShot(true);
        QObject::connect(pushTimer_.get(), &QTimer::timeout, [this] {
            // Cleared before the run so records made during it can schedule the next push.
            pushDueAt_.reset();
            auto running = syncNow();
            (void)running;
        });
    }
    pushDueAt_ = due;
    pushTimer_->start(int(delayMs));
}

void SyncEngine::record(const QString& key, qint64 timestamp)
{
    // Without unlocked keys nothing is journalled, so changes made while locked are only sent by a
    // later full push.
    if (!keys_)
        return;
    outbox_.record(key, timestamp);
    touched_.insert(key);
    // Saved at once so a pending change survives a restart.
    outbox_.save(parts_.keyValues);
    // Watch-progress keys start with ["progress" and wait 30 s; every other key waits 1.5 s.
    schedulePush(key.startsWith(QLatin1String("[\"progress\"")) ? progressPushDelayMs : pushDelayMs);
}

void SyncEngine::onForeground()
{
    if (status_.phase != SyncPhase::ready)
        return;
    // Example: last sync at 100000, now 114000 gives a gap of 14000, not over 15000, so no run; at
    // 116000 it runs.
    if (status_.lastSyncAt && nowMs() - *status_.lastSyncAt <= foregroundGapMs)
        return;
    auto running = syncNow();
    (void)running;
}

QCoro::Task<void> SyncEngine::sendCode(QString email)
{
    auto work = [this, email]() -> QCoro::Task<void> {
        static const QRegularExpression address(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
        const QString cleaned = email.trimmed().toLower();
        if (!address.match(cleaned).hasMatch())
            throw ValidationError(S().errEmail);
        auto sending = parts_.api.sendCode(cleaned);
        co_await std::move(sending);
        // Set only after the backend accepted the request, so a failed send leaves no pending
        // address.
        pendingEmail_ = cleaned;
        update([&](SyncStatus& s) {
            s.phase = SyncPhase::codeSent;
            s.email = cleaned;
        });
    };
    auto stepping = step(std::move(work));
    co_await std::move(stepping);
}

void SyncEngine::cancelCode()
{
    pendingEmail_.reset();
    update([](SyncStatus& s) {
        s.phase = SyncPhase::signedOut;
        s.email.reset();
        s.error.reset();
    });
}

QCoro::Task<void> SyncEngine::verifyCode(QString code)
{
    auto work = [this, code]() -> QCoro::Task<void> {
        // 6 to 10 digits after removing blanks: "123 456" becomes "123456" and passes.
        static const QRegularExpression digits(QStringLiteral("^\\d{6,10}$"));
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        QString cleaned = code;
        cleaned.remove(blanks);
        if (!digits.match(cleaned).hasMatch())
            throw ValidationError(S().errCodeMissing);
        // The code's form is checked first, so a malformed code reports that even when no code was
        // requested.
        if (!pendingEmail_)
            throw ValidationError(S().errRequestCode);
        auto verifying = parts_.api.verifyCode(*pendingEmail_, cleaned);
        const SyncSession session = co_await std::move(verifying);
        // Cleared only after a successful verification; a wrong code keeps the address for another
        // try.
        pendingEmail_.reset();
        auto signingIn = signedIn(session, std::nullopt);
        co_await std::move(signingIn);
    };
    auto stepping = step(std::move(work));
    co_await std::move(stepping);
}

QCoro::Task<void> SyncEngine::signInWithPairing(QString tokenType, QString tokenHash, std::optional<SyncKeys> keys)
{
    auto work = [this, tokenType, tokenHash, keys]() -> QCoro::Task<void> {
        auto verifying = parts_.api.verifyTokenHash(tokenType, tokenHash);
        const SyncSession session = co_await std::move(verifying);
        // A code sign-in under way is abandoned because the pairing session replaces it.
        pendingEmail_.reset();
        auto signingIn = signedIn(session, keys);
        co_await std::move(signingIn);
    };
    auto stepping = step(std::move(work));
    co_await std::move(stepping);
}

QCoro::Task<void> SyncEngine::signedIn(SyncSession session, std::optional<SyncKeys> delivered)
{
    // The user is adopted first so another account's local sync data is gone before any keys are
    // kept.
    auto adopting = adoptUser(session.userId);
    co_await std::move(adopting);
    if (delivered) {
        auto reading = parts_.api.keyParameters();
        const std::optional<KeyParameters> parameters = co_await std::move(reading);
        // Delivered keys count only when their verifier matches the account's current one; stale
        // or foreign keys fall through to stored keys.
        if (parameters && parameters->verifier == delivered->verifier) {
            auto keeping = keepKeys(session.userId, *delivered);
            co_await std::move(keeping);
            becomeReady(session.email);
            co_return;
        }
    }
    auto loading = keyStore_.load(session.userId);
    std::optional<SyncKeys> stored = co_await std::move(loading);
    if (stored) {
        keys_ = std::move(stored);
        becomeReady(session.email);
        co_return;
    }
    update([&](SyncStatus& s) {
        s.phase = SyncPhase::locked;
        s.email = session.email;
        // Unknown until the refresh below answers, so the viewer does not show a stale value.
        s.passphraseExists.reset();
    });
    auto checking = refreshPassphraseExists();
    co_await std::move(checking);
}

QCoro::Task<void> SyncEngine::keepKeys(QString userId, SyncKeys keys)
{
    // keys_ is set before the save is awaited, so records made meanwhile are journalled.
    keys_ = keys;
    auto saving = keyStore_.save(userId, keys);
    co_await std::move(saving);
    state_.userId = userId;
    // The next run queues every local record, sending what was made before this device held the
    // keys.
    state_.fullPush = true;
    state_.save(parts_.keyValues);
}

QCoro::Task<void> SyncEngine::unlock(QString passphrase)
{
    auto work = [this, passphrase]() -> QCoro::Task<void> {
        auto reading = parts_.api.currentSession();
        const std::optional<SyncSession> session = co_await std::move(reading);
        if (!session)
            throw SyncError(SyncErrorKind::auth, S().errSignInToSync);
        auto askingParameters = parts_.api.keyParameters();
        std::optional<KeyParameters> parameters = co_await std::move(askingParameters);
        std::optional<SyncKeys> keys;
        // No parameters: this is the account's first device and the passphrase is being created.
        if (!parameters) {
            if (passphrase.size() < 8)
                throw ValidationError(S().errPassphraseLength());
            const QString salt = newSalt();
            auto deriving = deriveSyncKeys(passphrase, salt, SyncCrypto::newAccountIterations);
            const SyncKeys derived = co_await std::move(deriving);
            auto creating = parts_.api.createKeyParameters({salt, SyncCrypto::newAccountIterations, derived.verifier});
            const bool created = co_await std::move(creating);
            // false means the backend already held parameters, so the passphrase is checked
            // against those instead.
            if (created) {
                keys = derived;
            } else {
                // another device was first: its passphrase is the account's
                auto again = parts_.api.keyParameters();
                parameters = co_await std::move(again);
            }
        }
        if (!keys) {
            // Parameters can be missing here only after losing the creation race and then reading
            // nothing back.
            if (!parameters)
                throw SyncError(SyncErrorKind::server, S().errReadSyncSettings);
            auto deriving = deriveSyncKeys(passphrase, parameters->salt, parameters->iterations);
            const SyncKeys derived = co_await std::move(deriving);
            if (derived.verifier != parameters->verifier) {
                // A verifier mismatch proves the account has a passphrase, so the viewer is told
                // even if it did not know.
                update([](SyncStatus& s) { s.passphraseExists = true; });
                throw SyncError(SyncErrorKind::locked, S().errWrongPassphrase);
            }
            keys = derived;
        }
        auto keeping = keepKeys(session->userId, *keys);
        co_await std::move(keeping);
        becomeReady(session->email);
    };
    auto stepping = step(std::move(work));
    co_await std::move(stepping);
}

void SyncEngine::dropKeys()
{
    keys_.reset();
    keyStore_.remove();
}

QCoro::Task<void> SyncEngine::signOut()
{
    auto work = [this]() -> QCoro::Task<void> {
        // Timers stop before the lock is taken, so none starts a run after the sign-out body.
        stop();
        auto body = [this]() -> QCoro::Task<void> {
            auto leaving = parts_.api.signOut();
            co_await std::move(leaving);
            dropKeys();
            // An empty state, unlike freshFor, keeps no user id.
            state_ = SyncState{};
            outbox_.clear();
            state_.save(parts_.keyValues);
            outbox_.save(parts_.keyValues);
        };
        // Under the sync lock, the sign-out waits for a run in progress and no run sees
        // half-cleared state; a failed backend sign-out leaves local data as it was.
        auto locked = syncLock_.withLock(std::move(body));
        co_await std::move(locked);
        update([](SyncStatus& s) {
            s.phase = SyncPhase::signedOut;
            s.email.reset();
            s.passphraseExists.reset();
            s.lastSyncAt.reset();
        });
    };
    auto stepping = step(std::move(work));
    co_await std::move(stepping);
}

QCoro::Task<void> SyncEngine::resetAccount()
{
    auto work = [this]() -> QCoro::Task<void> {
        // Local keys are dropped only after the backend reset succeeded.
        auto resetting = parts_.api.reset();
        co_await std::move(resetting);
        // keys of the old passphrase open nothing the account will hold
        stop();
        dropKeys();
        // The user id is kept so this device still belongs to the account.
        state_ = SyncState::freshFor(state_.userId);
        state_.save(parts_.keyValues);
        update([](SyncStatus& s) {
            // Other phases stay as they were; passphraseExists false makes the next unlock create
            // a passphrase.
            if (s.phase == SyncPhase::ready)
                s.phase = SyncPhase::locked;
            s.passphraseExists = false;
        });
    };
    auto stepping = step(std::move(work));
    co_await std::move(stepping);
}

QCoro::Task<void> SyncEngine::syncNow()
{
    // A call during a run waits for it and then runs again, so a change recorded mid-run is still
    // sent.
    auto body = [this]() -> QCoro::Task<void> { return runLocked(); };
    auto locked = syncLock_.withLock(std::move(body));
    co_await std::move(locked);
}

QCoro::Task<void> SyncEngine::runLocked()
{
    // Checked under the lock, since sign-out or a key change may have happened while this run
    // waited.
    if (!keys_ || status_.phase != SyncPhase::ready)
        co_return;
    const Lifetime::Watch watch = lifetime_.watch();
    update([](SyncStatus& s) { s.syncing = true; });
    skippedRows_ = 0;
    std::exception_ptr failure;
    try {
        if (state_.fullPush) {
            auto queueing = queueEverything();
            co_await std::move(queueing);
            // Cleared once queueing returned, before pushing, so a failing push does not queue
            // everything again next time.
            state_.fullPush = false;
            state_.save(parts_.keyValues);
        }
        auto pushing = push();
        co_await std::move(pushing);
        auto pulling = pull();
        co_await std::move(pulling);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive())
        co_return;
    if (!failure) {
        const qint64 now = nowMs();
        state_.lastSyncAt = now;
        state_.save(parts_.keyValues);
        const std::optional<QString> message =
            skippedRows_ > 0 ? std::optional<QString>(S().errSyncReply) : std::nullopt;
        update([&](SyncStatus& s) {
            s.lastSyncAt = now;
            s.error = message;
            s.syncing = false;
        });
        co_return;
    }
    const QString message = messageFor(failure);
    // The account's passphrase changed on another device: keys and sync state are dropped and the
    // viewer must unlock with the new passphrase.
    if (failedWith(failure, SyncErrorKind::keyChanged)) {
        dropKeys();
        state_ = SyncState::freshFor(state_.userId);
        state_.save(parts_.keyValues);
        stop();
        update([&](SyncStatus& s) {
            s.phase = SyncPhase::locked;
            s.passphraseExists.reset();
            s.error = message;
        });
        auto checking = refreshPassphraseExists();
        co_await std::move(checking);
        if (!watch.alive())
            co_return;
    }
    // Set again after the refresh, whose own failure would otherwise replace the run's message.
    update([&](SyncStatus& s) { s.error = message; });
    handleAuthLoss(failure);
    // syncing is cleared last, after a possible sign-out.
    update([](SyncStatus& s) { s.syncing = false; });
}
