// One phone pairing against a scripted backend, with timers the test fires: how long each wait is,
// what the panel shows after each reply, and that a stopped pairing stays silent.

#include "data/sync_engine/device_pairing.h"
#include "data/sync_engine/pairing_rules.h"
#include "support/event_loop.h"
#include "support/fake/fake_sync_backend.h"
#include "support/manual_timers.h"
#include "sync_devices.h"

#include <QTcpServer>

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixed keys: 32 bytes each for the two keys plus a verifier text. Because they are fixed, keys
// delivered by a pairing can be compared with them as a whole.
const SyncKeys accountKeys{QByteArray(32, '\x31'), QByteArray(32, '\x32'), u"dmVyaWZpZXI="_s};

// A pairing over the scripted backend. Replies to pair-start and pair-poll can be scripted; the
// secrets are numbered so the link is known.
struct PairingEnv {
    // `url`: where the client looks for the backend instead of the scripted one.
    explicit PairingEnv(QString url = {})
        : device(SyncApiSettings{url.isEmpty() ? backend.url() : url, QString::fromLatin1(FakeSyncBackend::publishableKey)},
                 [this](const QString& email) { return backend.codeFor(email); })
    {
        // Pair-start and pair-poll requests take the oldest reply from their own queue, first in
        // first out. Once a queue is empty, or for any other path, no scripted reply is given.
        backend.script([this](const ServedRequest& request) -> std::optional<ServerReply> {
            const bool start = request.path.endsWith(u"/pair-start"_s);
            auto& queue = start ? startReplies : pollReplies;
            if ((start || request.path.endsWith(u"/pair-poll"_s)) && !queue.empty()) {
                ServerReply reply = queue.front();
                queue.erase(queue.begin());
                return reply;
            }
            return std::nullopt;
        });
    }

    // Built on first use and then reused, so every call within a test acts on the same pairing.
    DevicePairing& pairing()
    {
        if (!pairing_)
            pairing_ = std::make_unique<DevicePairing>(DevicePairing::Parts{
                .api = device->syncApi,
                .deviceName = u"Den"_s,
                .onApproval =
                    [this](PairingApproval approval) {
                        // Each approval is recorded before the outcome is decided. Even a refused
                        // sign-in therefore leaves an entry in approvals.
                        approvals.push_back(approval);
                        return approvalOutcome(refuseApproval);
                    },
                .onState = [this](const DevicePairingState& state) { states.push_back(state); },
                .timers = timers.timers(),
                .newSecret = [this] { return PairingRules::toBase64Url(QByteArray(32, char(++secrets))); },
            });
        return *pairing_;
    }

    // When refuse is true the task fails, and the pairing sees it as a failed sign-in (the "a
    // sign-in that fails" case expects PairingNotice::failed).
    static QCoro::Task<void> approvalOutcome(bool refuse)
    {
        if (refuse)
            throw std::runtime_error("sign-in refused");
        co_return;
    }

    // Waits for the next state report after `count` reports.
    bool waitForStates(size_t count) { return processEventsUntil([&] { return states.size() >= count; }); }
    // Fires the pending timer and waits until its call has been answered.
    bool fireAndWait()
    {
        // Counts the requests served so far, so the wait below can tell when the fired timer's
        // call has reached the backend.
        const size_t served = backend.requests().size();
        // Returns false when there was no timer to fire.
        if (!timers.fire())
            return false;
        // Succeeds once a new request has been served and a new timer is pending. It also succeeds
        // when nothing is pending afterwards, which is the case when the reply ended the pairing
        // without scheduling anything.
        return processEventsUntil([&] { return backend.requests().size() > served && timers.pendingCount() > 0; })
            || timers.pendingCount() == 0;
    }
    // Requires at least one recorded state.
    const DevicePairingState& last() const { return states.back(); }
    // Rebuilds the most recent secret from the counter, matching what newSecret last returned.
    QString currentSecret() const { return PairingRules::toBase64Url(QByteArray(32, char(secrets))); }

    // backend must stay declared before device. The constructor's initializer reads backend.url(),
    // and members are built in declaration order.
    FakeSyncBackend backend;
    Device device;
    ManualTimers timers;
    std::vector<ServerReply> startReplies;
    std::vector<ServerReply> pollReplies;
    // Every state report in order; last() reads the newest.
    std::vector<DevicePairingState> states;
    std::vector<PairingApproval> approvals;
    // Read when an approval arrives, not when the pairing is built, so a test can set it at any
    // time before the poll that approves.
    bool refuseApproval = false;
    int secrets = 0;
    // Declared last so it is destroyed first, before the timers, device and backend it uses.
    std::unique_ptr<DevicePairing> pairing_;
};

// A poll reply carrying only a status: "pending" by default, or "slowDown", "expired" and so on.
ServerReply pending(const char* status = "pending")
{
    return ServerReply::json(QByteArray(R"({"status":")") + status + R"("})");
}

} // namespace

// Traced from the cases, the first wait depends on the start reply. interval 0 waits 1000 ms, a
// missing interval 5000 ms, slowDown with retryIn 2 waits 5000 ms, without retryIn 30000 ms, and
// with retryIn 40 waits 40000 ms. An unknown status such as "closed" schedules nothing and leaves
// pairing unavailable.
TEST(DevicePairing, AStartReplySetsTheCodeTheLinkAndThePollSpacing)
{
    struct Case {
        const char* name;
        QByteArray startReply;
        std::optional<int> firstWaitMs; // none: no timer
        DevicePairingPhase phase;
    };
    const Case cases[] = {
        {"an interval of 0 polls every second",
         R"({"status":"pending","deviceCode":"d1","userCode":"ABCD2345","verificationUrl":"https://o.test/pair","interval":0})",
         1000, DevicePairingPhase::waiting},
        {"no interval polls every 5 seconds",
         R"({"status":"pending","deviceCode":"d1","userCode":"ABCD2345","verificationUrl":"https://o.test/pair"})", 5000,
         DevicePairingPhase::waiting},
        {"slowDown with retryIn 2 retries after 5 seconds", R"({"status":"slowDown","retryIn":2})", 5000,
         DevicePairingPhase::starting},
        {"slowDown without retryIn retries after 30 seconds", R"({"status":"slowDown"})", 30000,
         DevicePairingPhase::starting},
        {"slowDown with retryIn 40 waits 40 seconds", R"({"status":"slowDown","retryIn":40})", 40000,
         DevicePairingPhase::starting},
        {"an unreadable reply makes pairing unavailable for good", R"({"status":"closed"})", std::nullopt,
         DevicePairingPhase::unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairingEnv env;
        env.startReplies.push_back(ServerReply::json(c.startReply));
        env.pairing().start();
        // Waits for either a timer or a state, because the unavailable case never schedules a
        // timer.
        ASSERT_TRUE(processEventsUntil([&] { return env.timers.pendingCount() > 0 || !env.states.empty(); }));
        env.device.settle();
        EXPECT_EQ(env.timers.delayMs(), c.firstWaitMs);
        EXPECT_EQ(env.pairing().state().phase, c.phase);
        if (c.phase == DevicePairingPhase::waiting) {
            EXPECT_EQ(env.last().userCode, u"ABCD2345"_s);
            // The link is the verification URL with the user code in the query and the current
            // secret in the fragment.
            EXPECT_EQ(env.last().link, u"https://o.test/pair?c=ABCD2345#s="_s + env.currentSecret());
            EXPECT_EQ(env.last().notice, std::nullopt);
        }
        // the start request names this computer
        const auto starts = env.backend.requestsTo(u"/functions/v1/pair-start"_s);
        ASSERT_EQ(starts.size(), 1u);
        // The body is compared whole, so any extra member sent to pair-start fails this check.
        EXPECT_EQ(QJsonDocument::fromJson(starts[0].body).object(),
                  (QJsonObject{{"platform", "windows"}, {"deviceName", "Den"}}));
    }
}

// The first poll is 5 s away. Each slowDown adds 5 s, giving 10, 15 and 20 s, and interval()
// reports 20 in seconds. A 502 sets the offline notice and doubles only the next wait to 40 s,
// leaving the interval at 20. The following poll finds no scripted reply, clears the notice and
// returns to 20 s.
TEST(DevicePairing, SlowPollsAndUnreachablePollsSpaceTheNextPoll)
{
    PairingEnv env;
    env.pairing().start();
    ASSERT_TRUE(env.waitForStates(1));
    ASSERT_EQ(env.timers.delayMs(), 5000);

    // three slowDowns in a row raise the interval step by step
    for (int expected : {10000, 15000, 20000}) {
        env.pollReplies.push_back(pending("slowDown"));
        ASSERT_TRUE(env.fireAndWait());
        EXPECT_EQ(env.timers.delayMs(), expected);
    }
    EXPECT_EQ(env.pairing().interval(), 20);

    // an unreachable backend: notice, twice the interval once, the interval itself unchanged
    env.pollReplies.push_back(ServerReply::error(502));
    ASSERT_TRUE(env.fireAndWait());
    EXPECT_EQ(env.timers.delayMs(), 40000);
    EXPECT_EQ(env.pairing().interval(), 20);
    EXPECT_EQ(env.last().notice, PairingNotice::offline);
    EXPECT_EQ(env.last().phase, DevicePairingPhase::waiting);

    // the next ordinary reply clears the notice
    ASSERT_TRUE(env.fireAndWait());
    EXPECT_EQ(env.last().notice, std::nullopt);
    EXPECT_EQ(env.timers.delayMs(), 20000);
}

TEST(DevicePairing, AnUnreachableStartIsRetriedEveryFifteenSeconds)
{
    // a port nobody listens on
    QTcpServer closed;
    // Port 0 takes a free port. Closing the server right away leaves an address where connections
    // are refused.
    closed.listen(QHostAddress::LocalHost, 0);
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    PairingEnv env(nowhere);
    env.pairing().start();
    ASSERT_TRUE(env.waitForStates(1));
    EXPECT_EQ(env.last().notice, PairingNotice::offline);
    // A start that cannot reach the backend stays in starting with the offline notice, rather than
    // becoming unavailable.
    EXPECT_EQ(env.last().phase, DevicePairingPhase::starting);
    EXPECT_EQ(env.timers.delayMs(), 15000);

    env.timers.fire();
    ASSERT_TRUE(env.waitForStates(2));
    EXPECT_EQ(env.last().notice, PairingNotice::offline);
    EXPECT_EQ(env.timers.delayMs(), 15000);
    // After the retry exactly one timer is pending, so failed starts do not pile up timers.
    EXPECT_EQ(env.timers.pendingCount(), 1u);
}

// Expired and invalid both show the expired notice, denied shows denied, and a refused sign-in
// shows failed. Every case returns to waiting with a new user code and link and exactly one timer.
TEST(DevicePairing, ExpiryDenialAndAFailedSignInStartOverWithANewCodeAndSecret)
{
    struct Case {
        const char* name;
        std::function<void(PairingEnv&)> decide;
        PairingNotice notice;
    };
    const Case cases[] = {
        {"expired", [](PairingEnv& env) { env.pollReplies.push_back(pending("expired")); }, PairingNotice::expired},
        {"invalid", [](PairingEnv& env) { env.pollReplies.push_back(pending("invalid")); }, PairingNotice::expired},
        {"denied", [](PairingEnv& env) { env.pollReplies.push_back(pending("denied")); }, PairingNotice::denied},
        {"a sign-in that fails",
         [](PairingEnv& env) {
             // The approval's outcome will throw, which is how a failed sign-in is produced here.
             env.refuseApproval = true;
             // Marks the current code approved, so the next poll returns an approval.
             env.backend.approvePairing(*env.last().userCode, u"viewer@example.test"_s);
         },
         PairingNotice::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairingEnv env;
        env.pairing().start();
        ASSERT_TRUE(env.waitForStates(1));
        const DevicePairingState first = env.last();
        c.decide(env);
        ASSERT_TRUE(env.fireAndWait());
        ASSERT_TRUE(processEventsUntil([&] { return env.last().notice == c.notice; }));
        const DevicePairingState again = env.last();
        EXPECT_EQ(again.phase, DevicePairingPhase::waiting);
        EXPECT_NE(again.userCode, first.userCode);
        // a new secret: the old link can no longer deliver keys
        EXPECT_NE(PairingRules::secretOfLink(*again.link), PairingRules::secretOfLink(*first.link));
        EXPECT_EQ(env.timers.pendingCount(), 1u);
    }
}

// An approval always reaches onApproval with a magiclink token and a non-empty hash. Keys come
// with it only when they were sealed with this pairing's secret and this user code. A wrong code,
// a wrong secret or no keys leave keys empty without stopping the sign-in.
TEST(DevicePairing, AnApprovalHandsOverTheTokenAndTheKeysThatOpen)
{
    struct Case {
        const char* name;
        std::function<QString(const DevicePairingState&, const QString& secret)> sealed;
        bool keysArrive;
    };
    const Case cases[] = {
        {"keys sealed for this pairing",
         [](const DevicePairingState& state, const QString& secret) {
             return sealPairingKeys(secret, *state.userCode, accountKeys);
         },
         true},
        {"keys sealed for another user code",
         [](const DevicePairingState&, const QString& secret) {
             return sealPairingKeys(secret, u"WXYZ6789"_s, accountKeys);
         },
         false},
        {"keys under another secret",
         [](const DevicePairingState& state, const QString&) {
             return sealPairingKeys(newPairingSecret(), *state.userCode, accountKeys);
         },
         false},
        {"no keys", [](const DevicePairingState&, const QString&) { return QString(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairingEnv env;
        env.pairing().start();
        ASSERT_TRUE(env.waitForStates(1));
        env.backend.approvePairing(*env.last().userCode, u"viewer@example.test"_s,
                                   c.sealed(env.last(), PairingRules::secretOfLink(*env.last().link)));
        // Fired directly instead of through fireAndWait: the wait below is for the approval, and
        // no timer follows.
        env.timers.fire();
        ASSERT_TRUE(processEventsUntil([&] { return !env.approvals.empty(); }));
        // The state reported last is signingIn.
        EXPECT_EQ(env.last().phase, DevicePairingPhase::signingIn);
        EXPECT_EQ(env.approvals[0].tokenType, u"magiclink"_s);
        EXPECT_FALSE(env.approvals[0].tokenHash.isEmpty());
        EXPECT_EQ(env.approvals[0].keys.has_value(), c.keysArrive);
        if (c.keysArrive)
            EXPECT_EQ(*env.approvals[0].keys, accountKeys);
        // nothing more is scheduled: the model stops the pairing after the sign-in
        EXPECT_EQ(env.timers.pendingCount(), 0u);
    }
}

TEST(DevicePairing, AStoppedPairingCancelsItsTimerAndIgnoresLateReplies)
{
    PairingEnv env;
    env.pairing().start();
    ASSERT_TRUE(env.waitForStates(1));
    ASSERT_EQ(env.timers.pendingCount(), 1u);
    // Stopping cancels the pending poll timer at once.
    env.pairing().stop();
    EXPECT_EQ(env.timers.pendingCount(), 0u);

    // a reply on its way when the pairing stops
    env.pairing().start();
    env.startReplies.push_back(ServerReply::json(
        R"({"status":"pending","deviceCode":"d9","userCode":"LATE2345","verificationUrl":"https://o.test/pair"})"));
    // The start reply is held back 100 ms, so it arrives only after stop() below.
    env.startReplies.back().delayMs = 100;
    // Taken before stop(), so the equality below also requires that stop() itself reports no
    // state.
    const size_t reported = env.states.size();
    env.pairing().stop();
    env.device.settle();
    // The predicate never holds, so this runs the full 300 ms and lets the delayed reply arrive.
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(env.states.size(), reported);
    EXPECT_EQ(env.timers.pendingCount(), 0u);
    // The late reply changes nothing: the phase stays starting and no poll is scheduled.
    EXPECT_EQ(env.pairing().state().phase, DevicePairingPhase::starting);
}
