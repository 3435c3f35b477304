/*
 * Drives the browse screen through ScreenScene over an AppEnv model and a playlist the env
 * provides. One test reshapes the poster grid through a category, the filter, the sort sheet and
 * the poster size; one walks the grid with arrow keys in both layout directions; one follows the
 * live channel panel and its preview controller. Loading and filtering are asynchronous, so each
 * step waits on the grid's count or on model state before checking.
 */
#include "home_scene.h"

#include "ui/kit/texts.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// The browser on the movies of the env's playlist.
AppModel& openMovies(AppEnv& env)
{
    // The env brings the model to the home screen; the browser is then opened on the active
    // playlist's MOVIES library and left once loading ends.
    AppModel& app = env.startAtHome();
    app.browseActivePlaylist();
    app.selectLibraryByName(u"MOVIES"_s);
    env.waitFor([&] { return !app.browseLoading(); });
    return app;
}

int gridCount(ScreenScene& screen)
{
    QQuickItem* grid = screen.find(u"posterGrid"_s);
    // -1 when the grid is not found, so waits that compare counts keep waiting until it exists.
    return grid ? grid->property("count").toInt() : -1;
}

} // namespace

TEST(BrowseScreen, CategoriesFilterSortAndPosterSizeReshapeTheGrid)
{
    AppEnv env;
    AppModel& app = openMovies(env);
    ScreenScene screen("BrowseScreen", app);
    // The grid has caught up with the model once its count equals the model's.
    ASSERT_TRUE(screen.waitFor([&] { return gridCount(screen) == app.browseCount(); }));
    const int all = gridCount(screen);

    // a category from the side panel (a wide window)
    QQuickItem* category = screen.find(u"category-0"_s);
    ASSERT_TRUE(category);
    const QString label = category->property("label").toString();
    screen.scene.click(category);
    ASSERT_TRUE(screen.waitFor([&] { return gridCount(screen) > 0 && gridCount(screen) < all; }));
    // The category label ends in a comma, a space and the number of posters it holds, for example
    // ", 12" when 12 posters show after the click.
    EXPECT_TRUE(label.endsWith(u", "_s + QString::number(gridCount(screen))));
    EXPECT_TRUE(category->property("selected").toBool());

    // the filter narrows with every keystroke
    screen.scene.click(screen.item("categoryAll"));
    ASSERT_TRUE(screen.waitFor([&] { return gridCount(screen) == all; }));
    // The title of the item at index 5 is used as the filter, so at least one poster must remain.
    const QString wanted = app.browseItemAt(5).value(u"title"_s).toString();
    QQuickItem* filter = screen.item("browseFilter");
    filter->setProperty("text", wanted);
    ASSERT_TRUE(screen.waitFor([&] { return gridCount(screen) >= 1 && gridCount(screen) < all; }));
    EXPECT_EQ(app.browseQuery(), wanted);
    filter->setProperty("text", QString());
    ASSERT_TRUE(screen.waitFor([&] { return gridCount(screen) == all; }));

    // the sort sheet: names Z to A
    screen.scene.click(screen.item("sortButton"));
    QQuickItem* byName = nullptr;
    // The predicate stores the found item in byName, so it can be clicked once visible.
    ASSERT_TRUE(screen.waitFor([&] { return (byName = screen.find(u"sortTitle-name-desc"_s)) && byName->isVisible(); }));
    screen.scene.click(byName);
    ASSERT_TRUE(screen.waitFor([&] { return app.sortSheetVariant().value(u"effectiveTitleOrder"_s) == u"name-desc"_s; }));
    ASSERT_TRUE(screen.waitFor([&] { return !app.browseLoading() && gridCount(screen) == all; }));
    QStringList titles;
    for (int i = 0; i < app.browseCount(); ++i)
        titles.append(app.browseItemAt(i).value(u"title"_s).toString());
    // Only the first and last titles are compared: the first must not sort before the last.
    EXPECT_GE(SortRules::compareNames(titles.front(), titles.back()), 0);
    EXPECT_TRUE(screen.item("sortReset")->isEnabled());
    // Escape closes the sort sheet before the poster size is changed.
    screen.scene.key(Qt::Key_Escape);

    // a larger poster size, fewer columns
    QQuickItem* grid = screen.find(u"posterGrid"_s);
    ASSERT_TRUE(grid);
    const int columns = grid->property("columns").toInt();
    // Both sizes are compared with the starting column count, not with each other: SMALLER must
    // give more columns and LARGEST fewer.
    for (const char* size : {"SMALLER", "LARGEST"}) {
        screen.item("browseScreen")->setProperty("posterSize", QString::fromLatin1(size));
        screen.scene.settle(50);
        if (QByteArray(size) == "SMALLER")
            EXPECT_GT(grid->property("columns").toInt(), columns);
        else
            EXPECT_LT(grid->property("columns").toInt(), columns);
    }
}

TEST(BrowseScreen, ArrowsMoveThroughTheGridInReadingOrderInBothDirections)
{
    // A fresh env and scene for each direction; under right to left the forward and backward keys
    // swap.
    for (const bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        AppEnv env;
        AppModel& app = openMovies(env);
        ScreenScene screen("BrowseScreen", app, rightToLeft);
        // More than 12 posters and at least 3 columns, so every step below lands on an existing
        // tile.
        ASSERT_TRUE(screen.waitFor([&] { return gridCount(screen) > 12; }));
        QQuickItem* grid = screen.find(u"posterGrid"_s);
        const int columns = grid->property("columns").toInt();
        ASSERT_GT(columns, 2);
        screen.find(u"posterTile-0"_s)->forceActiveFocus(Qt::TabFocusReason);
        const int forward = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const int backward = rightToLeft ? Qt::Key_Right : Qt::Key_Left;

        struct Step {
            int key;
            int expected;
        };
        // With 5 columns the steps visit 1, 6, 5, 4, 5 and 0: back from 5, the start of row two,
        // reaches 4 at the end of row one, and forward from 4 returns to 5.
        const Step steps[] = {
            {forward, 1},
            {Qt::Key_Down, 1 + columns},
            {backward, columns},
            // past the start of a row: the end of the row above
            {backward, columns - 1},
            // past the end of a row: the start of the next
            {forward, columns},
            {Qt::Key_Up, 0},
        };
        for (const Step& step : steps) {
            screen.scene.key(step.key);
            // focusedName is asked for the name under the posterTile- prefix, so each step is
            // checked against its expected tile.
            EXPECT_EQ(screen.focusedName(u"posterTile-"_s), u"posterTile-"_s + QString::number(step.expected));
        }
        // up from the first row leaves the grid for the header
        screen.scene.key(Qt::Key_Up);
        EXPECT_TRUE(screen.focusedName(u"posterTile-"_s).isEmpty());
        // The focused item must sit inside the browse header.
        EXPECT_TRUE(screen.item("browseHeader")->isAncestorOf(screen.focused()));
    }
}

TEST(BrowseScreen, TheLivePanelShowsTheFocusedChannelAndPreviewsTheChosenOne)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    app.browseActivePlaylist();
    env.waitFor([&] { return !app.browseLoading(); });
    ScreenScene screen("BrowseScreen", app);
    // Waiting for channelRow-1 ensures at least two channels exist for the Down press below.
    ASSERT_TRUE(screen.waitFor([&] { return screen.find(u"channelRow-1"_s) != nullptr; }));
    QQuickItem* panel = screen.item("livePanel");
    QQuickItem* host = screen.item("livePreview");
    QObject* controller = host->property("controller").value<QObject*>();
    ASSERT_TRUE(controller);
    // The shown channel is read from the preview host's item map.
    const auto shownId = [&] { return host->property("item").toMap().value(u"id"_s).toString(); };
    ASSERT_TRUE(panel->isVisible());

    screen.find(u"channelRow-0"_s)->forceActiveFocus(Qt::TabFocusReason);
    screen.scene.key(Qt::Key_Down);
    EXPECT_EQ(screen.focusedName(u"channelRow-"_s), u"channelRow-1"_s);
    // focus shows the channel without playing it
    EXPECT_EQ(shownId(), app.browseItemAt(1).value(u"id"_s).toString());
    EXPECT_FALSE(controller->property("active").toBool());

    // the first choice previews, the second plays
    screen.scene.key(Qt::Key_Return);
    EXPECT_TRUE(controller->property("active").toBool());
    EXPECT_EQ(screen.item("previewHint")->property("text").toString(), Texts::instance()->value(u"previewAgainHint"_s).toString());
    screen.scene.key(Qt::Key_Down);
    // the preview stays on the chosen channel while focus moves on
    EXPECT_EQ(shownId(), app.browseItemAt(1).value(u"id"_s).toString());
    EXPECT_TRUE(controller->property("active").toBool());

    // leaving the channel list stops the preview
    screen.scene.click(screen.item("libraryTab-MOVIES"));
    ASSERT_TRUE(screen.waitFor([&] { return !panel->isVisible(); }));
    EXPECT_FALSE(controller->property("active").toBool());
    EXPECT_EQ(controller->property("state").toString(), u"idle"_s);
}
