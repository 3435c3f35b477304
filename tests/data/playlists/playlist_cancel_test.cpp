// Cancelling an import while a provider request is under way: the import ends at once, the
// connection is closed, and the host is free and unpaused for the next request.

#include "data/providers/provider_errors.h"
#include "data/providers/provider_throttle.h"
#include "data/storage/key_value_store.h"
#include "playlist_env.h"
#include "text/message_table.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A sync run without waiting: it notes how it ended.
struct Running {
    bool done = false;
    std::optional<ProviderException> failure;
};

QCoro::Task<void> syncInto(PlaylistRepository& playlists, QString id, std::shared_ptr<Running> running)
{
    try {
        auto syncing = playlists.sync(id);
        co_await std::move(syncing);
    } catch (const ProviderException& e) {
        running->failure = e;
    }
    running->done = true;
}

std::shared_ptr<Running> startSync(PlaylistEnv& env, const QString& id)
{
    auto running = std::make_shared<Running>();
    syncInto(env.playlists, id, running);
    return running;
}

ServerReply stalled()
{
    ServerReply reply;
    reply.stall = true;
    return reply;
}

} // namespace

TEST(PlaylistCancel, ARequestUnderWayIsAbandonedAndLeavesTheHostFree)
{
    // Each import validates first (sync does), so a stalled account check or playlist download
    // is a cancel during validation; a stalled movie list is one during the libraries.
    const struct {
        const char* name;
        bool m3u;
        QString route;
    } cases[] = {
        {"xtream account check", false, QStringLiteral("player_api.php")},
        {"xtream movie list", false, QStringLiteral("get_vod_streams")},
        {"m3u download", true, QStringLiteral("/get.php")},
    };
    for (const auto& c : cases) {
        PlaylistEnv env;
        const QString id = env.add(c.m3u ? env.m3uLinkInput() : env.xtreamInput());
        const int asked = env.provider.count(c.route);
        env.provider.script(c.route, stalled(), 1);

        auto first = startSync(env, id);
        ASSERT_TRUE(processEventsUntil([&] {
            return env.provider.count(c.route) == asked + 1 && env.provider.server().inFlight() == 1;
        })) << c.name;
        env.playlists.cancelSync(id);

        EXPECT_TRUE(processEventsUntil([&] { return first->done; }, 1000)) << c.name;
        ASSERT_TRUE(first->failure) << c.name;
        EXPECT_TRUE(first->failure->cancelled()) << c.name;
        EXPECT_TRUE(processEventsUntil([&] { return env.provider.server().inFlight() == 0; }, 1000))
            << c.name << ": the connection is closed";

        // The host's turn is free at once and nothing paused it: the next import runs through.
        auto second = startSync(env, id);
        EXPECT_TRUE(processEventsUntil([&] { return second->done; }, 5000)) << c.name;
        EXPECT_FALSE(second->failure) << c.name << ": " << (second->failure ? second->failure->message().toStdString() : std::string());
        const QString host = QUrl(env.provider.baseUrl()).host();
        const auto throttle = KeyValueProviderThrottleStore(env.services->keyValues).read(host);
        EXPECT_EQ(throttle.cooldownUntil, 0) << c.name;
        EXPECT_FALSE(env.row(id).error) << c.name;
    }
}
