/*
 * Drives the home screen over a real app model through ScreenScene: each test changes state
 * through the services or by keys, then waits on the event loop until the screen's rows, focus or
 * route follow. Every lookup goes by objectName, so renaming an item in the screen breaks these
 * tests rather than the screen. rowCount reads a row's count property and treats a missing or
 * hidden row as empty, which lets the same check hold before a row exists and after it fills.
 */
#include "home_scene.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// Looks the row up afresh on each call, so a waitFor condition sees a row that appears later; an
// absent or hidden row gives 0 rather than failing.
int rowCount(ScreenScene& screen, const char* row)
{
    QQuickItem* rail = screen.find(u"homeRow-"_s + QString::fromLatin1(row));
    return rail && rail->isVisible() ? rail->property("count").toInt() : 0;
}

} // namespace

TEST(HomeScreen, RowsAppearAndFollowProgressAndFavorites)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    // The scene is built after startAtHome, so the first checks see the starting state with no
    // progress or favorites.
    ScreenScene screen("HomeScreen", app);
    const auto movies = env.titles(Library::MOVIES);
    for (const char* row : {"continueWatching", "favorites", "recent"})
        EXPECT_EQ(rowCount(screen, row), 0) << row;
    EXPECT_EQ(screen.item("homePlaylistTitle")->property("text").toString(), u"Home"_s);
    EXPECT_FALSE(screen.item("homePlaylistCards")->isVisible());

    // One progress record for the first movie is enough for both continueWatching and recent to
    // show one tile, as the next checks expect.
    runTask(env.services->users.saveProgress(
        {env.profileId, env.playlistId, movies[0].id, movies[0].kind, 600'000, 2'400'000, TestClock::defaultStart}));
    // ASSERT so the test stops instead of reading tiles that never came; waitFor gives up after
    // its default 5000 ms.
    ASSERT_TRUE(screen.waitFor([&] { return rowCount(screen, "continueWatching") == 1; }));
    EXPECT_EQ(rowCount(screen, "recent"), 1);
    EXPECT_TRUE(screen.find(u"homeTile-continueWatching-0"_s));

    runTask(env.services->browsing.setFavorite(env.profileId, movies[1], true));
    ASSERT_TRUE(screen.waitFor([&] { return rowCount(screen, "favorites") == 1; }));
    QQuickItem* tile = screen.find(u"homeTile-favorites-0"_s);
    ASSERT_TRUE(tile);
    // Comparing the label with the catalog title ties the favorites tile to movies[1], not to the
    // movie that has progress.
    EXPECT_EQ(tile->property("label").toString(), movies[1].title);
}

TEST(HomeScreen, RemovingFromARowByItsMenuCanBeUndone)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    const auto movies = env.titles(Library::MOVIES);
    // Both favorites are stored before the scene exists, so the row is already full when it first
    // loads.
    for (const int i : {0, 1})
        runTask(env.services->browsing.setFavorite(env.profileId, movies[std::size_t(i)], true));
    ScreenScene screen("HomeScreen", app);
    ASSERT_TRUE(screen.waitFor([&] { return rowCount(screen, "favorites") == 2; }));
    QQuickItem* first = screen.find(u"homeTile-favorites-0"_s);
    const QString removedTitle = first->property("label").toString();
    // Tab focus reason makes the tile take keyboard focus as if reached by keys, so the menu key
    // below goes to it.
    first->forceActiveFocus(Qt::TabFocusReason);
    // the menu key opens the tile's menu; Return chooses its one entry
    screen.scene.key(Qt::Key_Menu);
    // Lets the menu open before Return is sent.
    screen.scene.settle(100);
    screen.scene.key(Qt::Key_Return);
    ASSERT_TRUE(screen.waitFor([&] { return rowCount(screen, "favorites") == 1; }));
    // The row already shows one tile while the removal is still pending, which is what the undo
    // bar offers to reverse.
    EXPECT_TRUE(app.homeRemovalPending());
    EXPECT_TRUE(screen.item("homeUndoBar")->isVisible());
    // the keyboard stays in the row, on the tile that took the removed one's place
    EXPECT_EQ(screen.focusedName(u"homeTile-favorites-"_s), u"homeTile-favorites-0"_s);
    EXPECT_NE(screen.find(u"homeTile-favorites-0"_s)->property("label").toString(), removedTitle);

    screen.scene.click(screen.item("homeUndo"));
    ASSERT_TRUE(screen.waitFor([&] { return rowCount(screen, "favorites") == 2; }));
    EXPECT_FALSE(app.homeRemovalPending());
    EXPECT_FALSE(screen.item("homeUndoBar")->isVisible());
    // Lets pending work finish before the stored favorites are read; a count of 2 shows the undo
    // reached storage, not only the screen.
    env.settle();
    EXPECT_EQ(runTask(env.services->browsing.favoriteIds(env.profileId)).size(), 2);
}

TEST(HomeScreen, WithoutAnActivePlaylistTheCardsChooseOne)
{
    // A playlist and a profile exist, but no playlist is selected as active, which is the case
    // that makes the cards show.
    AppEnv env;
    env.playlistId = env.addPlaylist();
    env.profileId = env.addProfile();
    AppModel& app = env.model();
    runTask(app.start());
    app.selectProfile(env.profileId);
    env.settle();
    ScreenScene screen("HomeScreen", app);
    EXPECT_TRUE(screen.item("homePlaylistCards")->isVisible());
    QQuickItem* card = screen.find(u"homePlaylistCard-0"_s);
    ASSERT_TRUE(card);
    // The first card holds focus as soon as the screen opens, so a bare Return chooses it.
    EXPECT_TRUE(card->hasActiveFocus());
    screen.scene.key(Qt::Key_Return);
    // Choosing a card both makes its playlist active and routes to browsePlaylist.
    ASSERT_TRUE(screen.waitFor([&] { return app.activePlaylistIdText() == env.playlistId; }));
    EXPECT_EQ(app.routeText(), u"browsePlaylist"_s);
}
