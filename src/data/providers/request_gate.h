#pragma once

// The per-host gate in front of every provider and metadata request: one request in flight per
// host, 2.0–2.5 s between requests to a host, pauses after failures and an exponential back-off
// after rate limits that survives restarts. Every failure leaves it as a ProviderException.

#include "data/providers/http.h"
#include "core/mutex.h"
#include "data/providers/provider_errors.h"
#include "data/providers/provider_throttle.h"

#include <QHash>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class SystemClock;

struct ProviderRequestPolicy {
    qint64 spacingMs = 2000;
    qint64 jitterMs = 500;
    qint64 rateLimitBaseMs = 300'000;
    qint64 rateLimitMaxMs = 3'600'000;
    qint64 failureCooldownMs = 30'000;
};

class ProviderRequestGate {
public:
    // The clock gives monotonic time, the waits between requests and their jitter.
    ProviderRequestGate(KeyValueProviderThrottleStore& store, SystemClock& clock, ProviderRequestPolicy policy = {});
    ~ProviderRequestGate();

    // Runs the action when the host's turn comes (host compared without regard to case). Once the
    // abort fires, a turn not yet begun is skipped and an exchange given up is not counted: no
    // gap, no pause; the caller gets a cancelled ProviderException.
    template <class T>
    QCoro::Task<T> execute(QString host, std::function<QCoro::Task<T>()> action, AbortHandle abort = {})
    {
        if constexpr (std::is_void_v<T>) {
            co_await run(std::move(host), std::move(action), std::move(abort));
        } else {
            std::optional<T> result;
            std::function<QCoro::Task<void>()> keep = [&result, &action]() -> QCoro::Task<void> {
                result.emplace(co_await action());
            };
            co_await run(std::move(host), std::move(keep), std::move(abort));
            co_return std::move(*result);
        }
    }

    // Records an HTTP 429 seen inside the host's turn and marks the failure as recorded.
    QCoro::Task<void> recordRateLimit(QString host, ProviderHttpFailure& failure);

    const ProviderRequestPolicy& policy() const { return policy_; }

private:
    struct Slot {
        Mutex turn;
        std::optional<qint64> nextAllowedAt;  // monotonic ms
        double pausedUntil = -std::numeric_limits<double>::infinity();  // monotonic ms
        qint64 pauseRaisedAt = 0;  // wall-clock ms
    };
    Slot& slot(const QString& key);
    QCoro::Task<void> run(QString host, std::function<QCoro::Task<void>()> action, AbortHandle abort);
    QCoro::Task<void> turn(QString key, Slot& slot, std::function<QCoro::Task<void>()> action, AbortHandle abort);
    void checkPause(const ProviderThrottleState& state, const Slot& slot) const;
    ProviderThrottleState recordFailure(const QString& key, Slot& slot, const ProviderHttpFailure& failure);
    ProviderException httpException(const QString& key, Slot& slot, const ProviderHttpFailure& failure,
                                     const ProviderThrottleState& before);
    ProviderException transportException(const QString& key, Slot& slot, const TransportError& error);
    void raisePause(const QString& key, Slot& slot, double until);

    KeyValueProviderThrottleStore& store_;
    SystemClock& clock_;
    ProviderRequestPolicy policy_;
    QHash<QString, std::shared_ptr<Slot>> slots_;
};

// A GET through the gate: checks the URL, refuses redirects that leave the host or scheme (unless
// allowed), records rate limits, and raises HTTP statuses from 400 up as failures for the gate.
// The request's abort reaches both the gate and the exchange.
QCoro::Task<HttpResponse> gatedGet(ProviderRequestGate& gate, HttpTransport transport, HttpRequest request,
                                   QString redirectMessage, bool allowRedirects = false);
