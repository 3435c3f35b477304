// The refresh scheduler over the app's graph, a fake provider on 127.0.0.1 and the test clock:
// which playlists a pass imports, how long each failure makes a playlist wait, and that passes
// never overlap.

#include "data/playlists/playlist_repository.h"
#include "data/refresh/sync_scheduler.h"
#include "support/event_loop.h"
#include "support/fake/fake_provider.h"
#include "support/test_services.h"

#include <gtest/gtest.h>

namespace {
constexpr qint64 minute = 60'000;
constexpr qint64 hour = 60 * minute;

struct SchedulerEnv {
    SchedulerEnv() : scheduler(services->playlists, services->guide)
    {
        const PlaylistInput input{QStringLiteral("Home"), provider.baseUrl(), provider.username, provider.password,
                                  true, PlaylistType::xtream, std::nullopt};
        id = runTask(services->playlists.add(input));
    }

    // Catalog imports (the live list is the first library asked for) and guide downloads so far.
    int imports() const { return provider.count(QStringLiteral("get_live_streams")); }
    int guides() const { return provider.count(QStringLiteral("/xmltv.php")); }
    void tick() { runTask(scheduler.tick()); }
    // How long the playlist now waits, measured from the clock's present.
    qint64 wait() const { return scheduler.backoff(id).value().nextAt - services.clock.now(); }

    FakeProvider provider;
    TestServices services;
    SyncScheduler scheduler;
    QString id;
};
} // namespace

TEST(SyncScheduler, ImportsAPlaylistOnceItsCatalogIsADayOldThenItsGuide)
{
    SchedulerEnv env;
    const int imported = env.imports();
    const int guides = env.guides();
    env.services.clock.advance(23 * hour);
    env.tick();
    EXPECT_EQ(env.imports(), imported);
    env.services.clock.advance(hour);
    env.tick();
    EXPECT_EQ(env.imports(), imported + 1);
    EXPECT_EQ(env.guides(), guides + 1);
    EXPECT_FALSE(env.scheduler.backoff(env.id));
}

TEST(SyncScheduler, RetryableFailuresWaitFiveTenTwentyFortyMinutesThenADay)
{
    SchedulerEnv env;
    env.services.clock.advance(25 * hour);
    env.provider.script(QStringLiteral("player_api.php"), ServerReply::error(503));
    for (const qint64 expected : {5 * minute, 10 * minute, 20 * minute, 40 * minute, 24 * hour, 5 * minute}) {
        const int before = env.provider.count(QStringLiteral("player_api.php"));
        env.tick();
        ASSERT_GT(env.provider.count(QStringLiteral("player_api.php")), before);
        EXPECT_EQ(env.wait(), expected);
        // nothing is asked before the wait is over
        env.services.clock.advance(expected - 1);
        const int waiting = env.provider.count(QStringLiteral("player_api.php"));
        env.tick();
        EXPECT_EQ(env.provider.count(QStringLiteral("player_api.php")), waiting);
        env.services.clock.advance(1);
    }
}

TEST(SyncScheduler, OtherFailuresWaitADayAndAProviderPauseIsHonoured)
{
    struct Case {
        const char* name;
        ServerReply reply;
        qint64 expected;
    };
    const std::vector<Case> cases{
        {"wrong login", ServerReply::error(401), 24 * hour},
        {"rate limited for two hours", ServerReply::error(429, QByteArray("7200")), 2 * hour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchedulerEnv env;
        env.services.clock.advance(25 * hour);
        env.provider.script(QStringLiteral("player_api.php"), c.reply);
        env.tick();
        EXPECT_EQ(env.wait(), c.expected);
    }
}

TEST(SyncScheduler, ForgetLetsTheNextPassTryAgainAndStartsTheStepsOver)
{
    SchedulerEnv env;
    env.services.clock.advance(25 * hour);
    env.provider.script(QStringLiteral("player_api.php"), ServerReply::error(503));
    env.tick();
    env.services.clock.advance(5 * minute);
    env.tick();
    EXPECT_EQ(env.wait(), 10 * minute);
    env.scheduler.forget(env.id);
    EXPECT_FALSE(env.scheduler.backoff(env.id));
    // past the request gate's own short pause, well within the ten minutes
    env.services.clock.advance(minute);
    const int before = env.provider.count(QStringLiteral("player_api.php"));
    env.tick();
    EXPECT_GT(env.provider.count(QStringLiteral("player_api.php")), before);
    EXPECT_EQ(env.wait(), 5 * minute);
}

TEST(SyncScheduler, APassStartedWhileOneRunsDoesNothing)
{
    SchedulerEnv env;
    env.services.clock.advance(25 * hour);
    bool answered = false;
    env.provider.script(QStringLiteral("get_live_streams"), [&](const ServedRequest&) {
        // the second pass begins while the first waits for this answer
        if (!answered) {
            answered = true;
            auto second = env.scheduler.tick();
            EXPECT_TRUE(env.scheduler.running());
            (void)second;
        }
        return ServerReply::json("[]");
    });
    const int imported = env.imports();
    env.tick();
    EXPECT_TRUE(answered);
    EXPECT_EQ(env.imports(), imported + 1);
    EXPECT_FALSE(env.scheduler.running());
}
