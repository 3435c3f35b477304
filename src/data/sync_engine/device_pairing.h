#pragma once

// One phone pairing: asks the backend for a code, shows it as a link, polls until the phone decides,
// and hands an approval (a one-time sign-in and, when the phone sent them, the account's keys) to
// the approval callback. Expiry, denial and a failed sign-in start over with a new code and secret
// and a notice saying why; an unreachable backend is retried. Only one timer is ever pending, and
// after `stop` no callback runs and late replies are ignored.

#include "core/lifetime.h"
#include "data/sync/sync_crypto.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class SupabaseSyncApi;

enum class DevicePairingPhase {
    starting,   // no code yet
    waiting,    // a code is shown; polling
    signingIn,  // approved; signing in
    unavailable // the backend offers no pairing
};

enum class PairingNotice {
    offline, // the backend could not be reached; retrying
    expired, // the code expired or became invalid; a new one is shown
    denied,  // the phone declined; a new code is shown
    failed,  // the sign-in after approval did not work; a new code is shown
};

struct DevicePairingState {
    DevicePairingPhase phase = DevicePairingPhase::starting;
    std::optional<QString> userCode;
    std::optional<QString> verificationUrl;
    std::optional<QString> link;
    std::optional<PairingNotice> notice;
    // When the shown code runs out (ms since the epoch), when the backend says.
    std::optional<qint64> expiresAt;
    bool operator==(const DevicePairingState&) const = default;
};

struct PairingApproval {
    QString tokenType;
    QString tokenHash;
    std::optional<SyncKeys> keys;
};

// How a pairing waits: `start` runs `fire` once after the delay and returns a handle `cancel` takes.
struct PairingTimers {
    std::function<quint64(int delayMs, std::function<void()> fire)> start;
    std::function<void(quint64 handle)> cancel;
};
// Timers on the event loop.
PairingTimers loopPairingTimers();

QString phaseName(DevicePairingPhase phase);
QString noticeName(PairingNotice notice);

class DevicePairing {
public:
    static constexpr int offlineRetrySeconds = 15;
    static constexpr int slowStartMinSeconds = 5;
    static constexpr int slowStartDefaultSeconds = 30;

    using ApprovalCallback = std::function<QCoro::Task<void>(PairingApproval approval)>;
    using StateCallback = std::function<void(const DevicePairingState& state)>;

    struct Parts {
        SupabaseSyncApi& api;
        QString platform = QStringLiteral("windows");
        QString deviceName;
        ApprovalCallback onApproval;
        StateCallback onState;
        PairingTimers timers;                    // empty: loopPairingTimers()
        std::function<QString()> newSecret;      // empty: newPairingSecret
    };

    explicit DevicePairing(Parts parts);
    ~DevicePairing();
    DevicePairing(const DevicePairing&) = delete;
    DevicePairing& operator=(const DevicePairing&) = delete;

    // Begins a pairing with no notice (again after a stop, as a fresh one).
    void start();
    // Cancels the pending timer; nothing is published afterwards.
    void stop();

    const DevicePairingState& state() const { return state_; }
    bool stopped() const { return stopped_; }
    // Seconds between polls.
    int interval() const { return interval_; }

private:
    QCoro::Task<void> begin(std::optional<PairingNotice> notice, quint64 run);
    QCoro::Task<void> poll(quint64 run);
    QCoro::Task<void> approved(QString tokenType, QString tokenHash, std::optional<QString> sealedKeys, quint64 run);
    void later(int seconds, std::function<void()> action);
    void publish(DevicePairingState state);
    bool current(const Lifetime::Watch& watch, quint64 run) const;

    Parts parts_;
    DevicePairingState state_;
    std::optional<quint64> timer_;
    bool stopped_ = true;
    // Each start is a run of its own; work of an earlier run never publishes.
    quint64 run_ = 0;
    QString deviceCode_;
    QString secret_;
    int interval_ = 5;
    Lifetime lifetime_;
};
