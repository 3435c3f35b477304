/*
 * These tests start the model from various stored states and check where startup lands. Each test
 * prepares stores through the environment's services before calling model(), then runs start() to
 * completion with runTask. Selecting a profile is a separate step that moves the model to home.
 */
#include "app_env.h"

#include "data/storage/key_value_store.h"
#include "support/store_fixture.h"
#include "text/message_table.h"

TEST(AppStartup, WithoutProfilesTheProfilePickerShows)
{
    AppEnv env;
    // model() creates the model without starting it, so startupLoading is still true.
    AppModel& app = env.model();
    EXPECT_TRUE(app.state().startupLoading);
    runTask(app.start());
    EXPECT_FALSE(app.state().startupLoading);
    EXPECT_EQ(app.state().route, AppRoute::profiles);
    EXPECT_TRUE(app.state().profiles.empty());
    // The active playlist counts as applied even when none is stored.
    EXPECT_TRUE(app.state().activePlaylistApplied);
    EXPECT_EQ(app.state().activePlaylistId, std::nullopt);
    EXPECT_FALSE(app.insideProfile());
}

TEST(AppStartup, ChoosingTheProfileGoesHomeWithTheActivePlaylistAndItsRows)
{
    AppEnv env;
    // The playlist, active selection, profile and favorite are all stored before the model exists,
    // so start() must read them back.
    env.playlistId = env.addPlaylist();
    env.services->activePlaylist.select(env.playlistId);
    env.profileId = env.addProfile();
    const CatalogItem movie = env.titles(Library::MOVIES).front();
    runTask(env.services->browsing.setFavorite(env.profileId, movie, true));

    AppModel& app = env.model();
    runTask(app.start());
    // Having a profile does not select it: the picker still shows.
    EXPECT_EQ(app.state().route, AppRoute::profiles);
    ASSERT_EQ(app.state().profiles.size(), 1u);
    EXPECT_EQ(app.state().activePlaylistId, env.playlistId);

    app.selectProfile(env.profileId);
    EXPECT_EQ(app.state().route, AppRoute::home);
    EXPECT_TRUE(app.insideProfile());
    EXPECT_EQ(app.state().selectedPlaylistId, env.playlistId);
    // Favorites and the browse rows load after home shows, so the test waits for both.
    ASSERT_TRUE(env.waitFor([&] { return !app.state().favoriteItems.empty() && app.state().browseItems; }));
    EXPECT_EQ(app.state().favoriteItems.front().id, movie.id);
    EXPECT_TRUE(app.state().favoriteIds.contains(movie.id));
    EXPECT_EQ(app.state().browseItems->size(), int(env.titles(Library::LIVE).size()));
}

TEST(AppStartup, AStoredActivePlaylistThatIsGoneIsClearedWithoutAJournalEntry)
{
    AppEnv env;
    // The stored active id points at no existing playlist.
    env.services->activePlaylist.select(QStringLiteral("gone"));
    RecordingJournal journal;
    // The journal is attached after the stale id is stored, so only start() could add entries to
    // it.
    env.services->activePlaylist.setJournal(journal);
    AppModel& app = env.model();
    runTask(app.start());
    EXPECT_TRUE(app.state().activePlaylistApplied);
    EXPECT_EQ(app.state().activePlaylistId, std::nullopt);
    EXPECT_EQ(env.services->activePlaylist.get(), std::nullopt);
    EXPECT_TRUE(journal.calls.isEmpty());
}

TEST(AppStartup, UnreadableProgressShowsTheProfilesErrorInsteadOfThePicker)
{
    AppEnv env;
    env.addProfile();
    // Dropping the progress table makes reading profiles fail, so the model reports
    // errReadProfiles and shows no profiles, although one exists.
    env.services->database.connection().execute("DROP TABLE progress");
    AppModel& app = env.model();
    runTask(app.start());
    EXPECT_FALSE(app.state().startupLoading);
    EXPECT_EQ(app.state().startupError, S().errReadProfiles);
    EXPECT_TRUE(app.state().profiles.empty());
}

TEST(AppStartup, TheDisclaimerIsAcceptedOnceAndForAll)
{
    AppEnv env;
    AppModel& app = env.model();
    EXPECT_FALSE(app.disclaimerAccepted());
    int notified = 0;
    // Counts change notifications: accepting the disclaimer must emit exactly one and store "1"
    // under "disclaimer_accepted".
    QObject::connect(&app, &AppModel::changed, [&] { ++notified; });
    app.acceptDisclaimer();
    EXPECT_TRUE(app.disclaimerAccepted());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(env.services->keyValues.get(QStringLiteral("disclaimer_accepted")), QStringLiteral("1"));
}
