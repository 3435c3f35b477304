/*
 * Tests the per-host request gate and its throttle store against local HTTP servers and the
 * environment's clock, so spacing and pauses are measured in test time instead of real sleeps.
 * Requests go through gatedGet with the gate from ProviderEnv. Each test builds a fresh
 * environment, so no stored pause or gap carries over between cases. The tests cover one request
 * at a time per host, the spacing gap with its clamped jitter, which failures record a pause and
 * for how long, the refusals the gate makes on its own, clearing pauses, persistence across a
 * restarted gate, and parsing of Retry-After values and stored state.
 */
#include "data/providers/provider_env.h"

#include "data/providers/provider_errors.h"
#include "support/event_loop.h"
#include "support/fake/hostile_bodies.h"
#include "support/fake/http_server.h"
#include "support/fake/tls_peer.h"
#include "text/message_table.h"
#include "support/fake/plain_text_peer.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// Holds either the response or the ProviderException of one gated request, so a test can check a
// failure without its own try block.
struct Outcome {
    std::optional<HttpResponse> response;
    std::optional<ProviderException> failure;
};

// Sends one GET through env.gate(), so after restartGate the new gate is the one exercised. The
// "redirected" text is the message a refused redirect carries, as the redirect test checks. Only
// ProviderException is caught, so any other exception fails the test.
Outcome get(ProviderEnv& env, const QString& url, bool allowRedirects = false,
            std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    Outcome outcome;
    try {
        outcome.response = runTask(gatedGet(env.gate(), env.services->transport, request,
                                            QStringLiteral("redirected"), allowRedirects));
    } catch (const ProviderException& failure) {
        outcome.failure = failure;
    }
    return outcome;
}

// Runs the actions at once on two hosts and records when each started and ended (test time).
struct Span {
    // Read from env.clock, which moves when the gate waits, so spacing differences come out as
    // exact numbers.
    qint64 start = 0;
    qint64 end = 0;
};

// Runs one request to url inside the gate's slot for host and stamps the span before and after the
// exchange. The host is passed apart from the URL, so two spellings of one host can both reach the
// same server.
QCoro::Task<void> timed(ProviderEnv& env, QString host, QString url, Span& span)
{
    std::function<QCoro::Task<void>()> action = [&env, url, &span]() -> QCoro::Task<void> {
        span.start = env.clock.elapsedTime();
        HttpRequest request;
        request.url = url;
        auto exchange = env.services->transport(request);
        // The transport's answer is awaited but not checked; only the timing matters.
        co_await std::move(exchange);
        span.end = env.clock.elapsedTime();
    };
    // execute holds the slot for host until action finishes, so a second call for the same host
    // starts only after span.end is stamped.
    co_await env.gate().execute<void>(host, std::move(action));
}

// QCoro tasks begin running when they are created, so both tasks are already in progress when
// passed here. Awaiting them in order only waits until both have finished.
QCoro::Task<void> both(QCoro::Task<void> first, QCoro::Task<void> second)
{
    co_await first;
    co_await second;
}

// A 150 ms delay keeps each request open long enough that a second request, if the gate let it
// through, would be in flight at the same time.
ServerReply slowly(ServerReply reply)
{
    reply.delayMs = 150;
    return reply;
}

} // namespace

TEST(RequestGate, OneRequestInFlightPerHostAndLetterCaseSharesTheSlot)
{
    ProviderEnv env;
    HttpTestServer server([](const ServedRequest&) { return slowly(ServerReply::text("ok")); });
    Span first, second;
    // The two host spellings differ only in letter case, so they must share one slot.
    auto one = timed(env, "Provider.Example", server.baseUrl(), first);
    auto other = timed(env, "provider.EXAMPLE", server.baseUrl(), second);
    runTask(both(std::move(one), std::move(other)));
    // A maximum of 1 in flight shows that the second request waited for the first to finish.
    EXPECT_EQ(server.maxInFlight(), 1);
    // Worked number: the gap after a request is 2000 ms plus the jitter of 250 set by ProviderEnv,
    // so the second request starts 2250 ms of test time after the first one ended.
    EXPECT_EQ(second.start - first.end, 2000 + env.clock.jitterValue);
}

TEST(RequestGate, DifferentHostsRunSideBySide)
{
    ProviderEnv env;
    // each answer takes 150 ms: the second host's request arrives while the first is being answered
    HttpTestServer* servers[2] = {};
    int together = 0;
    // The handler runs while a request is being served, so the sum of both servers' in-flight
    // counts reaches 2 only when the requests overlap.
    const auto answer = [&](const ServedRequest&) {
        together = std::max(together, servers[0]->inFlight() + servers[1]->inFlight());
        return slowly(ServerReply::text("ok"));
    };
    HttpTestServer a(answer), b(answer);
    // servers is filled only after both servers exist, because the shared handler reads the counts
    // through it.
    servers[0] = &a;
    servers[1] = &b;
    Span first, second;
    auto one = timed(env, "a.example", a.baseUrl(), first);
    auto other = timed(env, "b.example", b.baseUrl(), second);
    runTask(both(std::move(one), std::move(other)));
    EXPECT_EQ(a.requests().size() + b.requests().size(), 2u);
    EXPECT_EQ(together, 2) << "the requests to the two hosts overlapped";
    EXPECT_TRUE(env.clock.waits.empty()) << "neither host waited for the other";
}

TEST(RequestGate, EveryRequestSetsTheGapAndJitterIsClamped)
{
    const struct {
        int jitter;
        qint64 gap;
    } cases[] = {{0, 2000}, {321, 2321}, {500, 2500}, {900, 2500}, {-40, 2000}};
    for (const auto& c : cases) {
        ProviderEnv env;
        env.clock.jitterValue = c.jitter;
        HttpTestServer server([](const ServedRequest& request) {
            return request.path == "/missing" ? ServerReply::error(404) : ServerReply::text("ok");
        });
        // a failing request sets the gap too
        EXPECT_TRUE(get(env, server.baseUrl() + "missing").failure);
        const qint64 before = env.clock.elapsedTime();
        EXPECT_TRUE(get(env, server.baseUrl()).response);
        // Only the second request waits. The failing first one had no earlier request to be spaced
        // from, yet it set the gap that the second one waits out.
        ASSERT_EQ(env.clock.waits.size(), 1u) << c.jitter;
        EXPECT_EQ(env.clock.waits[0], c.gap) << c.jitter;
        // The clock moves only by the wait, so elapsed test time equals the gap exactly.
        EXPECT_EQ(env.clock.elapsedTime() - before, c.gap);
    }
}

TEST(RequestGate, FailureTable)
{
    const QString redirected = QStringLiteral("redirected");
    // Each row gives a server reply and the failure it must become: message, retryable, whether it
    // concerns the whole provider, pause in milliseconds, and status. A 429 without Retry-After
    // pauses 300 s, and other paused failures default to 30 s. A Retry-After that is zero,
    // negative, unreadable or in the past falls back to that default. On a 404, a value below 30 s
    // is raised to 30 s, and any value past a day is held to 86,400 s.
    const struct {
        const char* name;
        std::function<ServerReply()> reply;
        QString message;
        bool retryable;
        bool providerWide;
        std::optional<qint64> pauseMs;  // recorded pause; none when nothing is recorded
        std::optional<int> status;
    } cases[] = {
        {"429", [] { return ServerReply::error(429); }, S().errRequestLimit(429, 300), true, true, 300'000, 429},
        {"429 Retry-After 7200", [] { return ServerReply::error(429, "7200"); }, S().errRequestLimit(429, 7200), true, true, 7'200'000, 429},
        {"503", [] { return ServerReply::error(503); }, S().errProviderHttp(503), true, true, 30'000, 503},
        {"503 Retry-After 120", [] { return ServerReply::error(503, "120"); }, S().errProviderHttp(503), true, true, 120'000, 503},
        {"503 Retry-After -5", [] { return ServerReply::error(503, "-5"); }, S().errProviderHttp(503), true, true, 30'000, 503},
        {"503 Retry-After 0", [] { return ServerReply::error(503, "0"); }, S().errProviderHttp(503), true, true, 30'000, 503},
        {"503 Retry-After abc", [] { return ServerReply::error(503, "abc"); }, S().errProviderHttp(503), true, true, 30'000, 503},
        {"503 Retry-After past date", [] { return ServerReply::error(503, "Sun, 06 Nov 1994 08:49:37 GMT"); }, S().errProviderHttp(503), true, true, 30'000, 503},
        {"408", [] { return ServerReply::error(408); }, S().errProviderHttp(408), true, true, 30'000, 408},
        {"500", [] { return ServerReply::error(500); }, S().errProviderHttp(500), true, true, 30'000, 500},
        {"401", [] { return ServerReply::error(401); }, S().errCredentialsRejected, false, true, std::nullopt, 401},
        {"403", [] { return ServerReply::error(403); }, S().errCredentialsRejected, false, true, std::nullopt, 403},
        {"403 Retry-After 60", [] { return ServerReply::error(403, "60"); }, S().errCredentialsRejected, false, true, 60'000, 403},
        {"404 Retry-After 10", [] { return ServerReply::error(404, "10"); }, S().errProviderHttp(404), false, true, 30'000, 404},
        {"404 Retry-After 120", [] { return ServerReply::error(404, "120"); }, S().errProviderHttp(404), false, true, 120'000, 404},
        {"404", [] { return ServerReply::error(404); }, S().errProviderHttp(404), false, false, std::nullopt, 404},
        {"407", [] { return ServerReply::error(407); }, S().errProviderHttp(407), false, false, std::nullopt, 407},
        {"429 Retry-After a year", [] { return ServerReply::error(429, "31536000"); }, S().errRequestLimit(429, 86400), true, true, 86'400'000, 429},
        {"503 Retry-After far date", [] { return ServerReply::error(503, "Fri, 01 Jan 2100 00:00:00 GMT"); }, S().errProviderHttp(503), true, true, 86'400'000, 503},
        {"stall", [] { ServerReply r; r.stall = true; return r; }, S().errConnect, true, true, 30'000, std::nullopt},
        {"truncated", [] { auto r = ServerReply::text("abcdef"); r.truncateAfter = 2; return r; }, S().errConnect, true, true, 30'000, std::nullopt},
        {"hang up", [] { ServerReply r; r.hangUp = true; return r; }, S().errConnect, true, true, 30'000, std::nullopt},
        {"redirect loop", [] { return ServerReply::redirect("/"); }, S().errConnect, true, true, 30'000, std::nullopt},
    };
    // Rows without a status (stall, truncation, hang-up, redirect loop) are connection failures
    // and pause 30 s. A 401 or 403 records a pause only when Retry-After is given. A plain 404 or
    // 407 records nothing and is not provider-wide.
    for (const auto& c : cases) {
        ProviderEnv env;
        HttpTestServer server([&](const ServedRequest&) { return c.reply(); });
        const qint64 now = env.clock.now();
        // A 300 ms timeout makes the stalling row fail quickly instead of waiting the default 5 s.
        const auto outcome = get(env, server.baseUrl(), false, std::chrono::milliseconds(300));
        ASSERT_TRUE(outcome.failure) << c.name;
        const auto& failure = *outcome.failure;
        EXPECT_EQ(failure.message(), c.message) << c.name;
        EXPECT_EQ(failure.retryable(), c.retryable) << c.name;
        EXPECT_EQ(failure.providerWide(), c.providerWide) << c.name;
        EXPECT_EQ(failure.statusCode(), c.status) << c.name;
        EXPECT_FALSE(failure.cancelled()) << c.name;
        // The throttle store is keyed by host, here the loopback address in the server's base URL.
        const auto state = env.throttle.read(QStringLiteral("127.0.0.1"));
        if (c.pauseMs) {
            // The exception and the store carry the same deadline: the clock's time before the
            // request plus the row's pause.
            EXPECT_EQ(failure.retryAt(), now + *c.pauseMs) << c.name;
            EXPECT_EQ(state.cooldownUntil, now + *c.pauseMs) << c.name;
            // the host stays paused: the next request fails at once without reaching the server
            const auto served = server.requests().size();
            const auto next = get(env, server.baseUrl());
            ASSERT_TRUE(next.failure) << c.name;
            // The pause is reported in whole seconds, rounded up. For example, 300,000 ms gives
            // (300000 + 999) / 1000 = 300 s.
            EXPECT_EQ(next.failure->message(), S().errRequestsPaused(int((*c.pauseMs + 999) / 1000))) << c.name;
            EXPECT_TRUE(next.failure->retryable() && next.failure->providerWide()) << c.name;
            // The server's request count is unchanged, so the refusal happened before any
            // connection.
            EXPECT_EQ(server.requests().size(), served) << c.name;
        } else {
            EXPECT_EQ(failure.retryAt(), std::nullopt) << c.name;
            EXPECT_EQ(state.cooldownUntil, 0) << c.name;
        }
    }
}

TEST(RequestGate, UrlsThatAreNotHttpAreRefusedBeforeAnyRequest)
{
    ProviderEnv env;
    // Each string lacks an http or https scheme or a host. They are an empty string, plain words,
    // other schemes, a scheme with no host, and a scheme-relative URL.
    for (const auto* url : {"", "not a url", "ftp://example.com/list", "http://", "file:///etc/passwd", "//example.com/x"}) {
        const auto outcome = get(env, QString::fromUtf8(url));
        ASSERT_TRUE(outcome.failure) << url;
        EXPECT_EQ(outcome.failure->message(), S().errCompleteUrl) << url;
        EXPECT_FALSE(outcome.failure->retryable() || outcome.failure->providerWide()) << url;
    }
    // No wait was recorded, so every URL was refused before the gate spaced anything.
    EXPECT_TRUE(env.clock.waits.empty());
}

TEST(RequestGate, SecureConnectionFailureRecordsNoPause)
{
    ProviderEnv env;
    PlainTextPeer peer;
    // The peer is reached by an https URL but does not answer with TLS, so every attempt fails in
    // the handshake.
    const QString url = peer.httpsUrl() + u'/';
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The second attempt must fail the same way rather than as paused, which shows the first
        // attempt recorded no pause.
        const auto outcome = get(env, url);
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->message(), S().errSecureConnection) << "not paused on attempt " << attempt;
        EXPECT_TRUE(outcome.failure->providerWide());
        EXPECT_FALSE(outcome.failure->retryable());
        EXPECT_EQ(outcome.failure->retryAt(), std::nullopt);
    }
}

TEST(RequestGate, RedirectsStayOnTheHostAndSchemeUnlessAllowed)
{
    ProviderEnv env;
    PlainTextPeer peer;
    // another loopback address is another host
    HttpTestServer target([](const ServedRequest&) { return ServerReply::text("elsewhere"); }, QHostAddress("127.0.0.2"));
    // origin answers /same and /final itself and sends /secure to the peer's https URL. Every
    // other path, such as /away, goes to the server on 127.0.0.2.
    HttpTestServer origin([&](const ServedRequest& request) {
        if (request.path == "/same")
            return ServerReply::redirect("/final");
        if (request.path == "/final")
            return ServerReply::text("here");
        if (request.path == "/secure")
            return ServerReply::redirect(peer.httpsUrl() + u'/');
        return ServerReply::redirect(target.baseUrl());
    });

    const auto same = get(env, origin.baseUrl() + "same");
    ASSERT_TRUE(same.response);
    EXPECT_EQ(same.response->text(), "here");

    const auto away = get(env, origin.baseUrl() + "away");
    ASSERT_TRUE(away.failure);
    // A refused redirect carries the message passed to gatedGet, not a fixed text.
    EXPECT_EQ(away.failure->message(), "redirected");
    EXPECT_TRUE(away.failure->providerWide());
    EXPECT_FALSE(away.failure->retryable());
    EXPECT_EQ(env.throttle.read("127.0.0.1").cooldownUntil, 0) << "nothing recorded";
    EXPECT_TRUE(target.requests().empty()) << "the request never reached the other host";

    const auto followed = get(env, origin.baseUrl() + "away", true);
    ASSERT_TRUE(followed.response);
    EXPECT_EQ(followed.response->text(), "elsewhere");

    // plain HTTP to HTTPS on the same host changes the scheme: refused unless redirects are allowed
    const auto upgraded = get(env, origin.baseUrl() + "secure");
    ASSERT_TRUE(upgraded.failure);
    EXPECT_EQ(upgraded.failure->message(), "redirected");
    const auto allowed = get(env, origin.baseUrl() + "secure", true);
    ASSERT_TRUE(allowed.failure);
    EXPECT_EQ(allowed.failure->message(), S().errSecureConnection) << "followed to a server without TLS";

    // a redirect loop on the same host ends as a connection failure
    HttpTestServer looping([](const ServedRequest&) { return ServerReply::redirect("/again"); }, QHostAddress("127.0.0.3"));
    // Each redirect to /again lands on the same path again, so only the hop limit ends the chain.
    const auto loop = get(env, looping.baseUrl());
    ASSERT_TRUE(loop.failure);
    EXPECT_EQ(loop.failure->message(), S().errConnect);
}

TEST(RequestGate, OwnRefusalsSayWhatHappenedAndPauseNothing)
{
    HttpTestServer plain([](const ServedRequest&) { return ServerReply::text("insecure"); });
    // The TLS peer answers with a redirect to the plain server, so following it would move from
    // HTTPS to HTTP.
    TlsRedirectPeer secure(plain.baseUrl().toUtf8());
    HttpTestServer endless([](const ServedRequest&) { return endlessBody(); });
    const struct {
        const char* name;
        QString url;
        // bound is the request's body limit: the default maxBodyBytes for the downgrade case, and
        // 1 MiB (1 << 20 bytes) for the endless body.
        qint64 bound;
    } cases[] = {
        {"HTTPS down to plain HTTP", secure.baseUrl(), HttpRequest{}.maxBodyBytes},
        {"body past its bound", endless.baseUrl(), qint64(1) << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProviderEnv env;
        // asked twice: the second time is not refused as paused
        for (int attempt = 0; attempt < 2; ++attempt) {
            HttpRequest request;
            request.url = c.url;
            request.maxBodyBytes = c.bound;
            try {
                // Redirects are allowed here, so the downgrade is refused by the gate's own rule
                // and not as an off-host redirect.
                runTask(gatedGet(env.gate(), env.services->transport, request, QStringLiteral("redirected"), true));
                ADD_FAILURE() << "answered";
            } catch (const ProviderException& failure) {
                // Both refusals share one message and are neither retryable nor provider-wide, and
                // they carry no status and no retry time.
                EXPECT_EQ(failure.message(), S().errUnsupportedResponse);
                EXPECT_FALSE(failure.retryable() || failure.providerWide());
                EXPECT_EQ(failure.retryAt(), std::nullopt);
                EXPECT_EQ(failure.statusCode(), std::nullopt);
            }
            EXPECT_EQ(env.throttle.read("127.0.0.1").cooldownUntil, 0);
        }
    }
    // Two requests reached the TLS peer, one per attempt, while the plain server got none.
    EXPECT_EQ(secure.requests(), 2);
    EXPECT_TRUE(plain.requests().empty()) << "nothing went out without TLS";
}

TEST(RequestGate, ClearingAPauseLiftsItInMemoryAndInTheStore)
{
    const struct {
        const char* name;
        std::function<void(ProviderEnv&, const QString& url)> clear;
    } ways[] = {
        {"by host", [](ProviderEnv& env, const QString&) { env.throttle.clearPause("127.0.0.1"); }},
        {"by playlist URL", [](ProviderEnv& env, const QString& url) { clearProviderPause(env.services->keyValues, url); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ProviderEnv env;
        int answered = 0;
        HttpTestServer server([&](const ServedRequest&) {
            // Odd-numbered answers are 429 with Retry-After 3600 and even ones succeed. So the
            // first request pauses the host, and the first one after clearing succeeds.
            return ++answered % 2 ? ServerReply::error(429, "3600") : ServerReply::text("ok");
        });
        ASSERT_TRUE(get(env, server.baseUrl()).failure);
        const auto paused = get(env, server.baseUrl());
        ASSERT_TRUE(paused.failure);
        // The second request is refused without reaching the server, so answered is still 1.
        EXPECT_EQ(paused.failure->message(), S().errRequestsPaused(3600));

        // The URL carries a path and query, so the pause must be found by its host alone.
        way.clear(env, server.baseUrl() + "get.php?username=a");
        EXPECT_EQ(env.throttle.read("127.0.0.1").cooldownUntil, 0);
        EXPECT_TRUE(get(env, server.baseUrl()).response) << "neither the stored nor the remembered pause holds";
        // a failure after the clearing pauses again
        ASSERT_TRUE(get(env, server.baseUrl()).failure);
        // The previous request was answer 3, a 429 again, so the host is paused for another 3600
        // s.
        EXPECT_EQ(get(env, server.baseUrl()).failure->message(), S().errRequestsPaused(3600));
    }
}

TEST(RequestGate, APauseStoredForLongerThanADayHoldsADay)
{
    ProviderEnv env;
    env.throttle.update("example.com", [&](ProviderThrottleState state) {
        // A deadline far more than a day away; the refusal still reports at most 86,400 s.
        state.cooldownUntil = std::numeric_limits<qint64>::max() / 2;
        return state;
    });
    try {
        // The action does nothing; the call is expected to throw before it runs.
        runTask(env.gate().execute<void>("example.com", []() -> QCoro::Task<void> { co_return; }));
        FAIL() << "not paused";
    } catch (const ProviderException& failure) {
        EXPECT_EQ(failure.message(), S().errRequestsPaused(86400));
    }
}

TEST(RequestGate, RateLimitsDoubleToTheCapAndDecayAfterADay)
{
    ProviderEnv env;
    HttpTestServer server([](const ServedRequest&) { return ServerReply::error(429); });
    const qint64 minute = 60'000;
    // Minutes of pause for seven 429s in a row without Retry-After: 5 doubling up to 40, then held
    // at 60.
    const qint64 expected[] = {5, 10, 20, 40, 60, 60, 60};
    for (const qint64 minutes : expected) {
        const qint64 now = env.clock.now();
        const auto outcome = get(env, server.baseUrl());
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->retryAt(), now + minutes * minute);
        EXPECT_EQ(outcome.failure->message(), S().errRequestLimit(429, int(minutes * 60)));
        // Moving the clock by the pause lets the next request through, so each strike reaches the
        // server.
        env.clock.advance(minutes * minute);
    }
    EXPECT_EQ(env.throttle.read("127.0.0.1").limitStrikes, 7);

    // After a day with no new strike, the count starts over at 1 and the pause returns to 5
    // minutes.
    env.clock.advance(24 * 60 * minute);
    const qint64 now = env.clock.now();
    const auto fresh = get(env, server.baseUrl());
    ASSERT_TRUE(fresh.failure);
    EXPECT_EQ(fresh.failure->retryAt(), now + 5 * minute) << "a day later the back-off starts again";
    EXPECT_EQ(env.throttle.read("127.0.0.1").limitStrikes, 1);
}

TEST(RequestGate, PausesAndSpacingSurviveARestart)
{
    ProviderEnv env;
    int answered = 0;
    HttpTestServer server([&](const ServedRequest&) {
        // Only the first answer is a 429, which pauses the host for the default 300,000 ms.
        return ++answered == 1 ? ServerReply::error(429) : ServerReply::text("ok");
    });
    ASSERT_TRUE(get(env, server.baseUrl()).failure);
    // The restarted gate shares only the store, so the pause seen next must come from there.
    env.restartGate();

    // 299,000 of the 300,000 ms have passed, leaving 1000 ms, which is reported as 1 s.
    env.clock.advance(299'000);
    const auto paused = get(env, server.baseUrl());
    ASSERT_TRUE(paused.failure);
    EXPECT_EQ(paused.failure->message(), S().errRequestsPaused(1));
    EXPECT_EQ(paused.failure->retryAt(), env.clock.now() + 1000);
    EXPECT_EQ(answered, 1) << "the paused request never reached the server";

    env.clock.advance(1000);
    const auto resumed = get(env, server.baseUrl());
    ASSERT_TRUE(resumed.response);

    // a restart right after a request still keeps the stored gap, at most 2.5 s
    env.restartGate();
    // Earlier waits are cleared so that only the wait before the next request is counted.
    env.clock.waits.clear();
    ASSERT_TRUE(get(env, server.baseUrl()).response);
    ASSERT_EQ(env.clock.waits.size(), 1u);
    // The wait is the full 2000 + 250 ms gap stored by the previous request, since the clock did
    // not move between the two requests.
    EXPECT_EQ(env.clock.waits[0], 2000 + env.clock.jitterValue);
}

TEST(RequestGate, PausedHostRefusesAtOnceWithSecondsRoundedUp)
{
    ProviderEnv env;
    // Stored under a mixed-case spelling while the gate looks up "example.com", so host keys must
    // compare without regard to case.
    env.throttle.update("Example.COM", [&](ProviderThrottleState state) {
        // 1001 ms remain, which rounds up to 2 s.
        state.cooldownUntil = env.clock.now() + 1001;
        return state;
    });
    bool ran = false;
    try {
        runTask(env.gate().execute<void>("example.com", [&]() -> QCoro::Task<void> {
            ran = true;
            co_return;
        }));
        FAIL() << "not paused";
    } catch (const ProviderException& failure) {
        EXPECT_EQ(failure.message(), S().errRequestsPaused(2));
        EXPECT_EQ(failure.retryAt(), env.clock.now() + 1001);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(env.throttle.read("example.com").nextRequestAt, 0) << "no gap recorded for a refused request";
}

TEST(RequestGate, FailuresOfTheStoreNeverStopARequest)
{
    ProviderEnv env;
    env.database->keyValues().set("provider_throttle:127.0.0.1", "{not json");
    HttpTestServer server([](const ServedRequest&) { return ServerReply::text("ok"); });
    EXPECT_TRUE(get(env, server.baseUrl()).response);
    // After the request, a readable state with a gap comes back, so the store's later write took
    // the place of the bad value.
    EXPECT_GT(env.throttle.read("127.0.0.1").nextRequestAt, 0);
}

TEST(ProviderThrottle, RetryAfterValues)
{
    const qint64 now = 784'111'777'000;  // Sun, 06 Nov 1994 08:49:37 GMT
    const struct {
        std::optional<QString> value;
        qint64 ms;
    } cases[] = {
        {std::nullopt, 0}, {"", 0}, {"  ", 0}, {"120", 120'000}, {" 7 ", 7000}, {"0", 0}, {"-5", 0}, {"abc", 0},
        {"1.5", 0}, {"99999999999999999999", 0}, {"86400", 86'400'000}, {"86401", 86'400'000}, {"31536000", 86'400'000},
        {"Fri, 01 Jan 2100 00:00:00 GMT", 86'400'000}, {"Sun, 06 Nov 1994 08:49:47 GMT", 10'000},
        {"Sun, 06 Nov 1994 08:49:37 GMT", 0}, {"Sat, 05 Nov 1994 08:49:37 GMT", 0},
        {"Sun, 06 Nov 1994 08:49:47 UTC", 0}, {"Sun, 32 Nov 1994 08:49:47 GMT", 0},
    };
    // Surrounding whitespace is ignored. Fractions, negatives, zero, text and numbers too large to
    // parse give 0. Seconds past 86,400 are capped. An HTTP date gives the time left after now,
    // with 0 for now or earlier, a zone other than GMT, or an impossible day.
    for (const auto& c : cases)
        EXPECT_EQ(retryAfterMillis(c.value, now), c.ms) << c.value.value_or("null").toStdString();
}

TEST(ProviderThrottle, StateJsonRoundTripsAndToleratesOddValues)
{
    // A five-field state must survive a round trip through toJson and fromJson.
    const ProviderThrottleState state{1, 2, 3, 4, 5};
    EXPECT_EQ(ProviderThrottleState::fromJson(state.toJson()), state);
    // An object with a fractional number and a numeric string still yields a state instead of
    // nullopt.
    EXPECT_EQ(ProviderThrottleState::fromJson(R"({"cooldownUntil": 5.7, "limitStrikes": "3"})"),
              (ProviderThrottleState{0, 5, 0, 0}));
    // JSON that is not an object gives nullopt.
    EXPECT_EQ(ProviderThrottleState::fromJson("[1,2]"), std::nullopt);
}
