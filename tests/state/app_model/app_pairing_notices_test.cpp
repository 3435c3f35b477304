// Phone pairings that do not end in a sign-in, through the model against the backend's local stack:
// the phone says no, the code runs out, the backend cannot be reached. Each shows its notice and a
// new code (or keeps the old one while offline), and the code carries when it runs out.

#include "app_env.h"

#include "data/sync/supabase_sync_api.h"
#include "data/sync_engine/pairing_rules.h"
#include "support/manual_timers.h"
#include "sync_stack/sync_stack.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

SyncStack& noticeStack()
{
    static std::unique_ptr<SyncStack> stack;
    if (!stack) {
        SyncStackOptions options;
        options.pairStartsPerMinute = 1000;
        options.gateway.codeIntervalSeconds = 0;
        stack = std::make_unique<SyncStack>(options);
        qAddPostRoutine([] { stack.reset(); });
    }
    return *stack;
}

ServicesOptions on(const QString& baseUrl, const QByteArray& key)
{
    ServicesOptions options;
    options.sync = SyncApiSettings{baseUrl, QString::fromLatin1(key)};
    return options;
}

// The phone declines the code, signed in to an account of its own.
void denyAsPhone(const QString& userCode)
{
    const QString email = u"denier-%1@example.test"_s.arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    QProcess tool;
    tool.start(OLVA_PAIR_APPROVE, {"--url", noticeStack().baseUrl(), "--key",
                                   QString::fromLatin1(noticeStack().publishableKey()), "--email", email, "--mailbox",
                                   "--user-code", PairingRules::displayCode(userCode), "--deny"});
    processEventsUntil([&] { return tool.state() == QProcess::NotRunning; }, 60000);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

struct PairingModel {
    explicit PairingModel(ServicesOptions options) : services(std::move(options))
    {
        AppServiceHooks hooks;
        hooks.pairingTimers = timers.timers();
        app = std::make_unique<AppModel>(*services, hooks);
        runTask(app->start());
        app->showSync();
    }
    QVariantMap shown() const { return app->pairingStateVariant(); }
    bool waitForCode(const QString& notShown = {})
    {
        return processEventsUntil([&] {
            const QVariantMap state = shown();
            return state.value("stage") == u"waiting"_s && state.value("code").toString() != notShown;
        }, 20000);
    }

    TestServices services;
    ManualTimers timers;
    std::unique_ptr<AppModel> app;
};

} // namespace

TEST(AppPairingNotices, DenialAndExpiryShowTheirNoticeWithANewCodeAndSecret)
{
    struct Case {
        const char* name;
        std::function<void(const QString& userCode)> end;
        QString notice;
    };
    const Case cases[] = {
        {"denied on the phone", [](const QString& code) { denyAsPhone(code); }, u"denied"_s},
        {"the code ran out",
         [](const QString&) { noticeStack().agePairings(2 * 3600); },
         u"expired"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairingModel device(on(noticeStack().baseUrl(), noticeStack().publishableKey()));
        const qint64 before = nowMs();
        device.app->startPairing();
        ASSERT_TRUE(device.waitForCode());
        const QVariantMap first = device.shown();
        const QString code = first.value("code").toString();
        // the code says when it runs out, some minutes ahead
        ASSERT_TRUE(first.value("expiresAt").isValid());
        EXPECT_GT(first.value("expiresAt").toLongLong(), before + 60'000);
        EXPECT_LE(first.value("expiresAt").toLongLong(), nowMs() + 24 * 3600 * 1000LL);
        EXPECT_FALSE(first.value("notice").isValid());

        c.end(code);
        noticeStack().agePairings(10);
        device.timers.fire();
        ASSERT_TRUE(device.waitForCode(code));
        const QVariantMap next = device.shown();
        EXPECT_EQ(next.value("notice"), c.notice);
        EXPECT_NE(PairingRules::secretOfLink(next.value("link").toString()),
                  PairingRules::secretOfLink(first.value("link").toString()))
            << "the old link can no longer deliver keys";
        EXPECT_TRUE(next.value("expiresAt").isValid());
        EXPECT_EQ(device.app->state().syncStatus.value("phase"), u"signedOut"_s);
        EXPECT_EQ(device.timers.pendingCount(), 1u) << "polling the new code";
        device.app->stopPairing();
        EXPECT_EQ(device.timers.pendingCount(), 0u);
    }
}

TEST(AppPairingNotices, AnUnreachableBackendShowsOfflineAndRecoversWithItsCode)
{
    // a stack of its own, to stop under a running pairing
    auto stack = std::make_unique<SyncStack>([] {
        SyncStackOptions options;
        options.pairStartsPerMinute = 1000;
        return options;
    }());
    const QString baseUrl = stack->baseUrl();
    PairingModel device(on(baseUrl, stack->publishableKey()));
    device.app->startPairing();
    ASSERT_TRUE(device.waitForCode());
    const QVariantMap first = device.shown();
    ASSERT_EQ(device.timers.delayMs(), 5000);

    stack.reset();
    device.timers.fire();
    ASSERT_TRUE(processEventsUntil([&] { return device.shown().value("notice") == u"offline"_s; }, 30000));
    // the code stays on screen while the backend is away, and the next poll waits twice as long
    EXPECT_EQ(device.shown().value("code"), first.value("code"));
    EXPECT_EQ(device.shown().value("link"), first.value("link"));
    EXPECT_EQ(device.timers.delayMs(), 10000);
    device.timers.fire();
    ASSERT_TRUE(processEventsUntil([&] { return device.timers.pendingCount() == 1u; }, 30000));
    EXPECT_EQ(device.shown().value("notice"), u"offline"_s);

    device.app->stopPairing();
    EXPECT_EQ(device.timers.pendingCount(), 0u);
    EXPECT_TRUE(device.app->pairingStateVariant().isEmpty());

    // starting again while the backend is still away: offline, and the start is tried again later
    device.app->startPairing();
    ASSERT_TRUE(processEventsUntil([&] { return device.shown().value("notice") == u"offline"_s; }, 30000));
    EXPECT_EQ(device.shown().value("stage"), u"starting"_s);
    EXPECT_EQ(device.timers.delayMs(), 15000);
    device.app->stopPairing();
}
