/*
 * Drives AppModel through actions on a fully built AppEnv and checks the state it ends in. The
 * cases cover failing actions, which must show a message and clear busy, and the undo window for
 * removing a home row entry. They also cover reactions to playlist changes made directly through
 * the services, and how library, search and filter choices restart browsing. Tests wait on
 * env.waitFor or env.settle because the model's results arrive asynchronously.
 */
#include "app_env.h"

#include "text/message_table.h"

using namespace Qt::StringLiterals;

TEST(AppActions, AFailingActionShowsItsMessageAndClearsBusy)
{
    struct Case {
        const char* name;
        std::function<void(AppEnv&, AppModel&)> act;
        QString message;
    };
    const Case cases[] = {
        {"a broken rule shows its own message",
         [](AppEnv&, AppModel& app) { app.selectPlaylist(Playlist{}); }, u"Invalid playlist"_s},
        {"any other failure shows the fixed text",
         [](AppEnv& env, AppModel& app) {
             // Dropping the table makes the favourite toggle fail at the database, and that
             // failure shows the fixed save-changes text instead.
             env.services->database.connection().execute("DROP TABLE favorites");
             app.toggleFavorite(env.titles(Library::MOVIES).front());
         },
         S().errSaveChanges},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh environment, since the second case leaves the database without
        // its favourites table.
        AppEnv env;
        AppModel& app = env.startAtHome();
        c.act(env, app);
        ASSERT_TRUE(env.waitFor([&] { return !app.state().busy; }));
        EXPECT_EQ(app.state().error, c.message);
        app.dismissError();
        EXPECT_EQ(app.state().error, std::nullopt);
    }
}

TEST(AppActions, RemovingFromContinueWatchingCanBeUndoneAndIsWrittenOnLeavingHome)
{
    AppEnv env;
    env.playlistId = env.addPlaylist();
    env.services->activePlaylist.select(env.playlistId);
    env.profileId = env.addProfile();
    const CatalogItem movie = env.titles(Library::MOVIES).front();
    // The saved position is 10 minutes into a 60-minute movie, which puts the title in the
    // continue-watching row.
    runTask(env.services->users.saveProgress({env.profileId, env.playlistId, movie.id, movie.kind, 600'000, 3'600'000,
                                              TestClock::defaultStart}));
    AppModel& app = env.model();
    runTask(app.start());
    app.selectProfile(env.profileId);
    ASSERT_TRUE(env.waitFor([&] { return app.continueItemsVariant().size() == 1; }));

    app.removeFromHome(HomeRow::continueWatching, movie);
    EXPECT_TRUE(app.continueItemsVariant().isEmpty());
    // The recent row is checked too, so the removed title must not show up there either.
    EXPECT_TRUE(app.recentItemsVariant().isEmpty());
    app.undoHomeRemoval();
    EXPECT_EQ(app.continueItemsVariant().size(), 1);
    env.settle();
    // Undo happened before anything was written, so the stored position is still 600,000.
    EXPECT_EQ(runTask(env.services->users.progress()).front().positionMs, 600'000);

    app.removeFromHome(HomeRow::continueWatching, movie);
    // Leaving home commits the pending removal, so the undo below finds nothing left to restore.
    app.showProfiles();
    EXPECT_FALSE(app.homeRemovalPending());
    // too late to undo
    app.undoHomeRemoval();
    ASSERT_TRUE(env.waitFor([&] { return app.state().hiddenHomeRemovals.empty(); }));
    // The committed removal resets the stored position to 0.
    EXPECT_EQ(runTask(env.services->users.progress()).front().positionMs, 0);
    EXPECT_TRUE(app.state().continueItems.empty());
}

TEST(AppActions, ACatalogChangeOnTheBusReloadsTheBrowsedList)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    app.browseActivePlaylist();
    ASSERT_TRUE(env.waitFor([&] { return app.state().browseItems && !app.state().browseItems->empty(); }));
    ASSERT_FALSE(app.state().categories.empty());

    // The change goes straight through the services and not through the model, so the model must
    // notice it and reload the list while keeping the route.
    runTask(env.services->playlists.clearSaved(env.playlistId));
    ASSERT_TRUE(env.waitFor([&] { return app.state().browseItems && app.state().browseItems->empty(); }));
    EXPECT_TRUE(app.state().categories.empty());
    EXPECT_EQ(app.state().route, AppRoute::browsePlaylist);
}

TEST(AppActions, DeletingThePlaylistBeingBrowsedGoesHome)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    app.browseActivePlaylist();
    runTask(env.services->playlists.remove(env.playlistId));
    ASSERT_TRUE(env.waitFor([&] { return app.state().route == AppRoute::home; }));
    EXPECT_EQ(app.state().selectedPlaylistId, std::nullopt);
    EXPECT_EQ(app.state().activePlaylistId, std::nullopt);
    // a search has no playlist to ask now
    app.showSearch();
    // With no active playlist, asking for search keeps the app on home.
    EXPECT_EQ(app.state().route, AppRoute::home);
    app.setSearchQuery(u"news"_s);
    // A query with nothing to search must not leave the model marked busy.
    EXPECT_FALSE(app.state().busy);
}

TEST(AppActions, LibrariesAndFiltersEachStartOneBrowse)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    app.browseActivePlaylist();
    ASSERT_TRUE(env.waitFor([&] { return bool(app.state().browseItems); }));
    app.search(u"zz-no-such-title"_s);
    ASSERT_TRUE(env.waitFor([&] { return app.state().browseItems && app.state().browseItems->empty(); }));
    app.selectLibrary(Library::MOVIES);
    // Choosing a library clears the earlier query, so the full movie list comes back.
    EXPECT_EQ(app.state().browseQuery, QString());
    ASSERT_TRUE(env.waitFor([&] { return app.state().browseItems && !app.state().browseItems->empty(); }));
    EXPECT_EQ(app.state().browseItems->size(), int(env.titles(Library::MOVIES).size()));
    // the current library again changes nothing
    app.showFavorites();
    // Choosing the library already shown must not start a new browse or reset the favourites
    // filter.
    app.selectLibrary(Library::MOVIES);
    EXPECT_TRUE(app.state().favoritesOnly);
}
