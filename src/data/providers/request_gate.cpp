/*
 * Serializes provider requests per host through a mutex in a per-host slot. It spaces them by a
 * monotonic in-memory deadline and a persisted wall-clock one, and turns failures into
 * ProviderException. A request goes gatedGet, execute, run, turn: turn checks pauses, waits,
 * checks again, runs the exchange, then records the next allowed time whether the exchange
 * succeeded or not. A 429, 408, 5xx or Retry-After, and unreachable-host transport failures, raise
 * a pause both in the store and in the slot. Abandoned exchanges record nothing.
 */
#include "data/providers/request_gate.h"

#include "core/clock.h"
#include "core/system_clock.h"
#include "data/providers/xtream_urls.h"
#include "text/message_table.h"

#include <cmath>

namespace {

// A 429 that comes a day or more after the previous one restarts the strike count at 1.
constexpr qint64 strikeMemoryMs = 86'400'000;
constexpr qint64 maxStrikes = 16;

// Rounds up to whole seconds for messages and reads negatives as 0: 1 ms shows as 1 s and 2001 ms
// as 3 s. Huge values stop at the int maximum.
int secondsUp(qint64 ms)
{
    return int(std::min<qint64>((std::max<qint64>(ms, 0) + 999) / 1000, std::numeric_limits<int>::max()));
}

// What the caller of an abandoned request gets; it asked for it, so nothing is recorded.
ProviderException abandonedFailure()
{
    return ProviderException(S().errRefreshCancelled, {.cancelled = true});
}

// True only for a TransportError marked abandoned; any other failure goes on to be handled as a
// real one.
bool isAbandoned(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError& error) {
        return error.abandoned();
    } catch (...) {
        return false;
    }
}

// Runs one exchange inside the host's turn; status 0 means no answer at all. Unless redirects are
// allowed, a final URL whose host or scheme differs from the request fails provider-wide with the
// caller's message. A 429 is written into the throttle state before throwing and marked recorded,
// so httpException does not count it twice.
QCoro::Task<HttpResponse> attempt(ProviderRequestGate& gate, HttpTransport transport, HttpRequest request, QUrl url,
                                  QString redirectMessage, bool allowRedirects)
{
    request.redirectsLeaveOrigin = allowRedirects;
    HttpResponse response = co_await transport(request);
    if (response.statusCode == 0)
        throw TransportError::failure();
    if (!allowRedirects) {
        const auto final = parseHttpUrl(response.url.toString());
        if (final && (final->host().compare(url.host(), Qt::CaseInsensitive) != 0
                      || final->scheme().compare(url.scheme(), Qt::CaseInsensitive) != 0))
            throw ProviderException(redirectMessage, {.providerWide = true});
    }
    if (response.statusCode < 400)
        co_return response;
    ProviderHttpFailure failure(response.statusCode, response.header("Retry-After"));
    if (failure.statusCode() == 429)
        co_await gate.recordRateLimit(url.host(), failure);
    throw failure;
}

} // namespace

ProviderRequestGate::ProviderRequestGate(KeyValueProviderThrottleStore& store, SystemClock& clock,
                                         ProviderRequestPolicy policy)
    : store_(store), clock_(clock), policy_(policy)
{
}

ProviderRequestGate::~ProviderRequestGate() = default;

// Slots are created on first use and nothing here removes them. The shared_ptr keeps each Slot at
// a fixed address when the hash grows, so the references passed to turn stay valid.
ProviderRequestGate::Slot& ProviderRequestGate::slot(const QString& key)
{
    auto& entry = slots_[key];
    if (!entry)
        entry = std::make_shared<Slot>();
    return *entry;
}

QCoro::Task<void> ProviderRequestGate::run(QString host, std::function<QCoro::Task<void>()> action, AbortHandle abort)
{
    // Lower-casing makes hosts that differ only in case share one slot, one turn and one stored
    // state.
    const QString key = host.toLower();
    Slot& hostSlot = slot(key);
    // named, not a temporary: g++ 12 destroys temporaries inside a co_await expression twice
    auto step = [this, key, &hostSlot, action, abort] { return turn(key, hostSlot, action, abort); };
    co_await hostSlot.turn.withLock(std::move(step));
}

QCoro::Task<void> ProviderRequestGate::turn(QString key, Slot& slot, std::function<QCoro::Task<void>()> action,
                                            AbortHandle abort)
{
    // given up while it waited for the host's turn: never sent
    if (abort && abort->aborted())
        throw abandonedFailure();
    const ProviderThrottleState before = store_.read(key);
    checkPause(before, slot);
    // The stored wait is clamped to one full gap (2500 ms by default), so a far-future value
    // cannot stall the host. Longer stops come from checkPause.
    const qint64 persistedWait =
        std::clamp<qint64>(before.nextRequestAt - nowMs(), 0, policy_.spacingMs + policy_.jitterMs);
    // The longer of the two waits wins. For example, 1200 ms left in the store and 1800 ms left in
    // memory means a wait of 1800 ms.
    const qint64 memoryWait = slot.nextAllowedAt ? std::max<qint64>(*slot.nextAllowedAt - clock_.elapsedTime(), 0) : 0;
    const qint64 wait = std::max(persistedWait, memoryWait);
    if (wait > 0)
        co_await clock_.delay(wait);
    if (abort && abort->aborted())
        throw abandonedFailure();
    // a pause may have been recorded while this request waited
    checkPause(store_.read(key), slot);

    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    // an exchange the caller gave up says nothing about the host: no gap, no pause
    if (failure && isAbandoned(failure))
        throw abandonedFailure();
    // failures set the gap too
    const qint64 gap = policy_.spacingMs + std::clamp<qint64>(qint64(clock_.jitter()), 0, policy_.jitterMs);
    // Gap example with the defaults: a jitter of 730 is clamped to 500, giving 2500 ms. The same
    // gap is written to memory and to the store.
    slot.nextAllowedAt = clock_.elapsedTime() + gap;
    const qint64 nextRequestAt = nowMs() + gap;
    store_.update(key, [nextRequestAt](ProviderThrottleState state) {
        state.nextRequestAt = nextRequestAt;
        return state;
    });
    if (!failure)
        co_return;
    // Failures other than HTTP or transport ones, such as the redirect ProviderException from
    // attempt, miss both handlers and propagate as thrown.
    try {
        std::rethrow_exception(failure);
    } catch (const ProviderHttpFailure& http) {
        throw httpException(key, slot, http, before);
    } catch (const TransportError& error) {
        throw transportException(key, slot, error);
    }
}

void ProviderRequestGate::checkPause(const ProviderThrottleState& state, const Slot& slot) const
{
    // a pause the viewer cleared since it was raised no longer counts
    const bool cleared = state.pauseClearedAt >= slot.pauseRaisedAt;
    const qint64 memoryPause = std::isfinite(slot.pausedUntil) && !cleared
        ? std::max<qint64>(qint64(std::ceil(slot.pausedUntil - double(clock_.elapsedTime()))), 0)
        : 0;
    const qint64 now = nowMs();
    // also caps pauses stored before single pauses were limited
    const qint64 storedPause = std::clamp<qint64>(state.cooldownUntil - now, 0, maxPauseMs);
    const qint64 pause = std::max(memoryPause, storedPause);
    if (pause > 0)
        throw ProviderException(S().errRequestsPaused(secondsUp(pause)),
                                {.retryable = true, .providerWide = true, .retryAt = now + pause});
}

// Extends the in-memory pause to until and never shortens a pause still in force. If the viewer
// cleared the host after the last raise, the old pause is dropped first.
void ProviderRequestGate::raisePause(const QString& key, Slot& slot, double until)
{
    // a pause the viewer cleared is not carried into this one
    if (store_.read(key).pauseClearedAt >= slot.pauseRaisedAt)
        slot.pausedUntil = -std::numeric_limits<double>::infinity();
    slot.pausedUntil = std::max(slot.pausedUntil, until);
    slot.pauseRaisedAt = nowMs();
}

ProviderThrottleState ProviderRequestGate::recordFailure(const QString& key, Slot& slot,
                                                         const ProviderHttpFailure& failure)
{
    const qint64 now = nowMs();
    const qint64 retryAfter = retryAfterMillis(failure.retryAfter(), now);
    const bool rateLimited = failure.statusCode() == 429;
    const auto next = store_.update(key, [&](ProviderThrottleState state) {
        qint64 pause = policy_.failureCooldownMs;
        if (rateLimited) {
            const bool fresh = state.limitStrikes == 0 || now - state.lastLimitedAt >= strikeMemoryMs;
            state.limitStrikes = fresh ? 1 : std::min(state.limitStrikes + 1, maxStrikes);
            pause = policy_.rateLimitBaseMs;
            // Back-off doubles per strike from rateLimitBaseMs up to rateLimitMaxMs. With the
            // defaults, strike 1 gives 300 s, strike 2 gives 600 s, strike 3 gives 1200 s, and
            // strike 5 reaches the 3600 s cap.
            for (qint64 strike = 1; strike < state.limitStrikes; ++strike)
                pause = std::min(pause * 2, policy_.rateLimitMaxMs);
            state.lastLimitedAt = now;
        }
        // Takes the longer of back-off and Retry-After, never shortens a stored cooldown, and caps
        // it a day from now. For example, a 503 with a 90 s Retry-After pauses 90 s, not 30 s.
        state.cooldownUntil = std::min(std::max(state.cooldownUntil, now + std::max(pause, retryAfter)), now + maxPauseMs);
        return state;
    });
    raisePause(key, slot, double(clock_.elapsedTime() + std::max<qint64>(next.cooldownUntil - nowMs(), 0)));
    return next;
}

QCoro::Task<void> ProviderRequestGate::recordRateLimit(QString host, ProviderHttpFailure& failure)
{
    const QString key = host.toLower();
    Slot& hostSlot = slot(key);
    const qint64 retryAfter = retryAfterMillis(failure.retryAfter(), nowMs());
    // A provisional pause of at least the base back-off goes into the slot first. recordFailure
    // then extends it to match the stored cooldown.
    raisePause(key, hostSlot, double(clock_.elapsedTime() + std::max(retryAfter, policy_.rateLimitBaseMs)));
    recordFailure(key, hostSlot, failure);
    failure.markRecorded();
    co_return;
}

ProviderException ProviderRequestGate::httpException(const QString& key, Slot& slot, const ProviderHttpFailure& failure,
                                                     const ProviderThrottleState& before)
{
    const int status = failure.statusCode();
    const qint64 now = nowMs();
    const bool rateLimited = status == 429;
    const bool serverBusy = status == 408 || status >= 500;
    const bool rejected = status == 401 || status == 403;
    const qint64 retryAfter = retryAfterMillis(failure.retryAfter(), now);
    // A 429 from attempt is already recorded, so only the stored state is read again. Other
    // statuses are recorded only when rate-limited, busy or carrying a Retry-After, so a plain 404
    // leaves the host unpaused.
    ProviderThrottleState state = before;
    if (failure.recorded())
        state = store_.read(key);
    else if (rateLimited || serverBusy || retryAfter > 0)
        state = recordFailure(key, slot, failure);

    QString message;
    if (rateLimited)
        message = S().errRequestLimit(status, secondsUp(state.cooldownUntil - now));
    else if (rejected)
        message = S().errCredentialsRejected;
    else
        message = S().errProviderHttp(status);
    // retryAt is set only while the cooldown still lies ahead of now.
    return ProviderException(message, {.retryable = rateLimited || serverBusy,
                                       .providerWide = rateLimited || serverBusy || rejected || retryAfter >= 1,
                                       .retryAt = state.cooldownUntil > now ? std::optional(state.cooldownUntil) : std::nullopt,
                                       .statusCode = status});
}

ProviderException ProviderRequestGate::transportException(const QString& key, Slot& slot, const TransportError& error)
{
    if (error.tlsFailure())
        return ProviderException(S().errSecureConnection, {.providerWide = true, .cause = std::make_exception_ptr(error)});
    // our own refusals (a redirect down to plain HTTP, a body past its bound) are answers we cannot
    // use, not an unreachable host: no pause
    if (error.refusal() != TransportError::Refusal::none)
        return ProviderException(S().errUnsupportedResponse, {.cause = std::make_exception_ptr(error)});
    // counted as a server that answered 503 without Retry-After: a 30-second pause
    const auto state = recordFailure(key, slot, ProviderHttpFailure(503, std::nullopt));
    return ProviderException(S().errConnect, {.retryable = true,
                                              .providerWide = true,
                                              .retryAt = state.cooldownUntil,
                                              .cause = std::make_exception_ptr(error)});
}

QCoro::Task<HttpResponse> gatedGet(ProviderRequestGate& gate, HttpTransport transport, HttpRequest request,
                                   QString redirectMessage, bool allowRedirects)
{
    // A URL that does not parse fails before any turn is taken, so it uses no gap.
    const auto url = parseHttpUrl(request.url);
    if (!url)
        throw ProviderException(S().errCompleteUrl);
    const QString host = url->host();
    std::function<QCoro::Task<HttpResponse>()> action =
        [&gate, transport, request, target = *url, redirectMessage, allowRedirects] {
            return attempt(gate, transport, request, target, redirectMessage, allowRedirects);
        };
    auto gated = gate.execute<HttpResponse>(host, std::move(action), request.abort);
    co_return co_await std::move(gated);
}
