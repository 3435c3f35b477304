// Requests their caller gives up: the connection closes at once, a request still waiting for its
// turn is never sent, and the gate keeps no trace of either.

#include "data/providers/provider_env.h"

#include "data/providers/abort_signal.h"
#include "data/providers/provider_errors.h"
#include "support/event_loop.h"
#include "support/fake/http_server.h"

#include <gtest/gtest.h>

namespace {

// done is set after either a response or a ProviderException, so the tests can poll it from the
// event loop.
struct Outcome {
    bool done = false;
    std::optional<HttpResponse> response;
    std::optional<ProviderException> failure;
};

// The shared Outcome lets the coroutine record its result after start has returned. env is held by
// pointer, so it must outlive the request.
QCoro::Task<void> getInto(ProviderEnv* env, HttpRequest request, std::shared_ptr<Outcome> outcome)
{
    try {
        auto asking = gatedGet(env->gate(), env->services->transport, request, QStringLiteral("redirected"));
        outcome->response = co_await std::move(asking);
    } catch (const ProviderException& failure) {
        outcome->failure = failure;
    }
    outcome->done = true;
}

// Starts a gated GET without waiting for it.
std::shared_ptr<Outcome> start(ProviderEnv& env, const QString& url, AbortHandle abort = {})
{
    HttpRequest request;
    request.url = url;
    // A timeout far longer than any wait in these tests, so only the abort can end the stalled
    // request in time.
    request.timeout = std::chrono::seconds(300);
    request.abort = std::move(abort);
    auto outcome = std::make_shared<Outcome>();
    getInto(&env, request, outcome);
    return outcome;
}

} // namespace

TEST(AbandonedExchange, ClosesAtOnceRecordsNothingAndFreesTheHost)
{
    ProviderEnv env;
    HttpTestServer server([](const ServedRequest& request) {
        // Every path answers "ok", except /stall, whose reply is stalled.
        ServerReply reply = ServerReply::text("ok");
        reply.stall = request.path == QStringLiteral("/stall");
        return reply;
    });
    const QString host = QStringLiteral("127.0.0.1");
    // The host's throttle state before anything runs, compared afterwards to show that the
    // abandoned requests left no gap or pause.
    const auto before = env.throttle.read(host);

    const auto abort = AbortSignal::create();
    auto stalled = start(env, server.baseUrl() + QStringLiteral("stall"), abort);
    // queued behind it on the same host, given up with it
    auto queued = start(env, server.baseUrl() + QStringLiteral("queued"), abort);
    // The stalled request has reached the server; the queued one is still waiting for the same
    // host's turn when the shared abort fires.
    ASSERT_TRUE(processEventsUntil([&] { return server.inFlight() == 1; }));
    abort->abort();

    ASSERT_TRUE(processEventsUntil([&] { return stalled->done && queued->done; }, 1000));
    for (const auto& outcome : {stalled, queued}) {
        ASSERT_TRUE(outcome->failure);
        EXPECT_TRUE(outcome->failure->cancelled());
        // Both end cancelled with no retry time, so a caller would not schedule them again.
        EXPECT_FALSE(outcome->failure->retryAt());
    }
    EXPECT_TRUE(processEventsUntil([&] { return server.inFlight() == 0; }, 1000)) << "the connection is closed";
    EXPECT_EQ(server.requests().size(), 1u) << "the queued request was never sent";
    EXPECT_EQ(env.throttle.read(host), before) << "no gap, no pause";

    // Drops earlier waits, so the next check sees only the waits of the request made after the
    // abort.
    env.clock.waits.clear();
    auto next = start(env, server.baseUrl());
    ASSERT_TRUE(processEventsUntil([&] { return next->done; }, 2000)) << "the host's turn is free";
    EXPECT_TRUE(next->response);
    EXPECT_TRUE(env.clock.waits.empty()) << "no gap to wait out";
}

TEST(AbandonedExchange, AnAbortAfterTheAnswerChangesNothing)
{
    ProviderEnv env;
    HttpTestServer server([](const ServedRequest&) { return ServerReply::text("ok"); });
    const auto abort = AbortSignal::create();
    auto answered = start(env, server.baseUrl(), abort);
    ASSERT_TRUE(processEventsUntil([&] { return answered->done; }));
    abort->abort();
    runOneTurn();
    ASSERT_TRUE(answered->response);
    EXPECT_EQ(answered->response->text(), QStringLiteral("ok"));
    // An answered request sets nextRequestAt for the host, unlike the abandoned requests above,
    // and the later abort does not undo it.
    EXPECT_GT(env.throttle.read(QStringLiteral("127.0.0.1")).nextRequestAt, 0) << "the answered request set the gap";
}
