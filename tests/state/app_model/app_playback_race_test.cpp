#include "app_play_env.h"

#include "data/downloads/download_repository.h"
#include "text/message_table.h"

using namespace Qt::StringLiterals;

// Playing a title while its playlist is being deleted: however the two interleave, the viewer
// reads why, no player is left streaming a playlist that is gone, and no checkpoint brings a row
// of it back.
TEST(AppPlaybackRace, PlayingATitleWhosePlaylistIsBeingDeleted)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(AppEnv&, AppModel&)> race;
    };
    const Case cases[] = {
        {"the deletion starts first",
         [](AppEnv& env, AppModel& app) {
             auto removing = env.services->playlists.remove(env.playlistId);
             app.play(70'000);
             return removing;
         }},
        {"the deletion starts while the stream is resolved",
         [](AppEnv& env, AppModel& app) {
             app.play(70'000);
             return env.services->playlists.remove(env.playlistId);
         }},
        {"the deletion comes once the player is open",
         [](AppEnv& env, AppModel& app) {
             app.play(70'000);
             EXPECT_TRUE(env.waitFor([&] { return app.state().route == AppRoute::player && !app.state().busy; }));
             return env.services->playlists.remove(env.playlistId);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppEnv env;
        AppModel& app = startWithQueue(env);
        const CatalogItem movie = openDetail(env, app, Library::MOVIES, 0);

        auto removing = c.race(env, app);
        runTask(std::move(removing));
        // the model has heard of the deletion once the active playlist is cleared
        ASSERT_TRUE(env.waitFor([&] {
            return !app.state().busy && app.state().route == AppRoute::home && !app.state().activePlaylistId;
        }));
        EXPECT_EQ(app.state().error, S().errPlaylistRemoved);
        EXPECT_EQ(env.services->downloads.playbackHold(), std::nullopt);
        EXPECT_EQ(app.state().selectedPlaylistId, std::nullopt);
        EXPECT_EQ(app.state().selectedItemId, std::nullopt);

        // a last checkpoint of the closing player is not kept for a playlist that is gone
        app.saveProgress({env.profileId, movie.playlistId, movie.id, movie.kind, 90'000, 3'600'000, nowMs()});
        env.settle();
        EXPECT_TRUE(runTask(env.services->users.progress()).empty());
        EXPECT_EQ(app.state().error, S().errPlaylistRemoved);
    }
}
