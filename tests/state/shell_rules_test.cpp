/*
 * Table-driven tests of ShellRules. screenFor turns a ShellInput into the screen, its title key or
 * literal title, an identity key and the details of an unavailable page. backIsAtRoot,
 * bannerShownOn and windowTitle are checked on their own. Every case starts from the viewer built
 * by inside() and changes only the inputs it names, so each row shows which single input moves the
 * choice.
 */
#include "state/shell_rules.h"

#include <gtest/gtest.h>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// A viewer inside a profile with an applied playlist "Films" browsed.
ShellInput inside(AppRoute route)
{
    // Both the browsed playlist and the search playlist are set, so browse and search pages
    // resolve unless a case resets one of their names.
    ShellInput in;
    in.disclaimerAccepted = true;
    in.activePlaylistApplied = true;
    in.route = route;
    in.activeProfileId = u"p1"_s;
    in.selectedPlaylistId = u"pl"_s;
    in.selectedPlaylistName = u"Films"_s;
    in.searchPlaylistId = u"pl"_s;
    in.searchPlaylistName = u"Films"_s;
    return in;
}
}

TEST(ShellRules, ChoosesTheScreenAndItsTitleFirstMatchWins)
{
    using R = AppRoute;
    // A row gives either a titleKey (a text to translate) or a titleText (a literal title);
    // titleText defaults to empty for rows that only name a key.
    struct Case {
        const char* name;
        std::function<void(ShellInput&)> change;
        R route;
        QString screen;
        QString titleKey;
        QString titleText = {};
    };
    // Rows rely on rule order. In the first row, disclaimerAccepted false wins even though
    // startupLoading is set. In the second, startupLoading wins over startupError.
    const Case cases[] = {
        {"the notice comes before everything", [](ShellInput& in) { in.disclaimerAccepted = false; in.startupLoading = true; },
         R::settings, u"disclaimer"_s, {}},
        {"loading profiles", [](ShellInput& in) { in.startupLoading = true; in.startupError = true; }, R::home,
         u"startup"_s, {}},
        {"profiles unreadable", [](ShellInput& in) { in.startupError = true; }, R::about, u"startupError"_s, {}},
        {"about without a profile", [](ShellInput& in) { in.activeProfileId.clear(); }, R::about, u"about"_s,
         u"aboutTitle"_s},
        {"the profile editor", [](ShellInput& in) { in.activeProfileId.clear(); }, R::edit, u"edit"_s, {}},
        {"sync without a profile", [](ShellInput& in) { in.activeProfileId.clear(); }, R::sync, u"sync"_s, u"syncLabel"_s},
        {"settings", [](ShellInput&) {}, R::settings, u"settings"_s, u"settingsTitle"_s},
        {"settings without a profile is the picker", [](ShellInput& in) { in.activeProfileId.clear(); }, R::settings,
         u"profiles"_s, {}},
        {"home without a profile is the picker", [](ShellInput& in) { in.activeProfileId.clear(); }, R::home,
         u"profiles"_s, {}},
        {"the browser titled by its playlist", [](ShellInput&) {}, R::browsePlaylist, u"browsePlaylist"_s, {}, u"Films"_s},
        {"a browsed playlist that is gone", [](ShellInput& in) { in.selectedPlaylistName.reset(); }, R::browsePlaylist,
         u"unavailable"_s, {}},
        {"the import", [](ShellInput&) {}, R::initialSync, u"initialSync"_s, u"syncingPlaylist"_s},
        {"a loaded title under its metadata title",
         [](ShellInput& in) {
             // Selected and loaded ids are equal, so the item counts as loaded and the title comes
             // from metadataTitle when there is one.
             in.selectedItemId = in.loadedItemId = u"m1"_s;
             in.loadedItemTitle = u"Heat (1995) [HD]"_s;
             in.metadataTitle = u"Heat"_s;
         },
         R::detail, u"detail"_s, {}, u"Heat"_s},
        {"a loaded title without metadata",
         [](ShellInput& in) {
             in.selectedItemId = in.loadedItemId = u"m1"_s;
             in.loadedItemTitle = u"Heat (1995) [HD]"_s;
         },
         R::detail, u"detail"_s, {}, u"Heat (1995) [HD]"_s},
        {"a title still loading (the old one is loaded)",
         [](ShellInput& in) {
             // The selection differs from what is loaded, so the screen is expected to be loading
             // rather than showing the old item's detail.
             in.selectedItemId = u"m2"_s;
             in.loadedItemId = u"m1"_s;
         },
         R::detail, u"loading"_s, {}},
        {"a title that is missing", [](ShellInput& in) { in.selectedItemId = u"m2"_s; in.selectedMissing = true; },
         R::detail, u"unavailable"_s, {}},
        {"a title with nothing selected", [](ShellInput&) {}, R::detail, u"unavailable"_s, {}},
        {"the edit form", [](ShellInput&) {}, R::editPlaylist, u"editPlaylist"_s, u"editPlaylist"_s},
        {"the add form", [](ShellInput&) {}, R::addPlaylist, u"addPlaylist"_s, u"connectYourPlaylist"_s},
        {"the playlist list", [](ShellInput&) {}, R::playlists, u"playlists"_s, u"yourPlaylists"_s},
        {"an offline series", [](ShellInput&) {}, R::offlineSeries, u"offlineSeries"_s, u"downloads"_s},
        {"search", [](ShellInput&) {}, R::search, u"search"_s, u"search"_s},
        {"search of a playlist that is gone", [](ShellInput& in) { in.searchPlaylistName.reset(); }, R::search,
         u"unavailable"_s, {}},
        {"a person by name", [](ShellInput& in) { in.personName = u"Ana Lima"_s; }, R::person, u"person"_s, {},
         u"Ana Lima"_s},
        {"a person page without a person", [](ShellInput&) {}, R::person, u"unavailable"_s, {}},
        {"the player titled by what plays", [](ShellInput& in) { in.playingTitle = u"News 24"_s; }, R::player,
         u"player"_s, {}, u"News 24"_s},
        {"the player while its title loads", [](ShellInput& in) { in.selectedItemId = u"m1"_s; }, R::player,
         u"loading"_s, {}},
        {"downloads", [](ShellInput&) {}, R::downloads, u"downloads"_s, u"downloads"_s},
        {"home before the playlist is applied", [](ShellInput& in) { in.activePlaylistApplied = false; }, R::home,
         u"startup"_s, {}},
        {"home", [](ShellInput&) {}, R::home, u"home"_s, {}},
    };
    // Each row rebuilds its input from inside(), so changes made by one row never carry into the
    // next.
    for (const Case& c : cases) {
        // Names the failing row in gtest output, since all rows share the same assertions.
        SCOPED_TRACE(c.name);
        ShellInput in = inside(c.route);
        c.change(in);
        const ShellScreen screen = ShellRules::screenFor(in);
        EXPECT_EQ(screen.screen, c.screen);
        EXPECT_EQ(screen.titleKey, c.titleKey);
        EXPECT_EQ(screen.titleText, c.titleText);
    }
}

TEST(ShellRules, UnavailablePagesSayWhatIsGoneAndWhereBackLeads)
{
    // A playlist that is gone sends back home, while a missing item keeps back on its normal path.
    ShellInput gonePlaylist = inside(AppRoute::browsePlaylist);
    gonePlaylist.selectedPlaylistName.reset();
    EXPECT_EQ(ShellRules::screenFor(gonePlaylist).unavailableKey, u"playlistUnavailable"_s);
    EXPECT_TRUE(ShellRules::screenFor(gonePlaylist).unavailableGoesHome);

    ShellInput gonePerson = inside(AppRoute::person);
    EXPECT_EQ(ShellRules::screenFor(gonePerson).unavailableKey, u"itemUnavailable"_s);
    EXPECT_FALSE(ShellRules::screenFor(gonePerson).unavailableGoesHome);
}

// The screen key must change whenever the shown thing changes: a different item, a different
// profile or a newly resolved stream.
TEST(ShellRules, ScreensAreBuiltAgainForEachItemProfileAndPlaylist)
{
    ShellInput first = inside(AppRoute::detail);
    first.selectedItemId = first.loadedItemId = u"m1"_s;
    ShellInput second = first;
    second.selectedItemId = second.loadedItemId = u"m2"_s;
    EXPECT_NE(ShellRules::screenFor(first).key, ShellRules::screenFor(second).key);

    ShellInput browsing = inside(AppRoute::browsePlaylist);
    ShellInput otherProfile = browsing;
    otherProfile.activeProfileId = u"p2"_s;
    EXPECT_NE(ShellRules::screenFor(browsing).key, ShellRules::screenFor(otherProfile).key);

    ShellInput playing = inside(AppRoute::player);
    playing.playingTitle = u"News"_s;
    // The two playing keys differ only in their middle segment, and that alone must yield a new
    // key.
    playing.playingKey = u"c1/1/http://a"_s;
    ShellInput resolvedAgain = playing;
    resolvedAgain.playingKey = u"c1/2/http://a"_s;
    EXPECT_NE(ShellRules::screenFor(playing).key, ShellRules::screenFor(resolvedAgain).key);
}

TEST(ShellRules, BackHasNowhereToGoAtTheRoot)
{
    struct Case {
        const char* name;
        ShellInput in;
        bool root;
    };
    // Without an accepted notice, even home is expected to be a root.
    ShellInput noNotice = inside(AppRoute::home);
    noNotice.disclaimerAccepted = false;
    auto withoutProfile = [](AppRoute route) {
        ShellInput in = inside(route);
        in.activeProfileId.clear();
        return in;
    };
    // Without a profile, settings falls back to the picker and is a root. Edit, sync and about
    // stay reachable and keep somewhere to go back to.
    const Case cases[] = {
        {"notice not accepted", noNotice, true},
        {"the profile picker", inside(AppRoute::profiles), true},
        {"home", inside(AppRoute::home), false},
        {"no profile on settings", withoutProfile(AppRoute::settings), true},
        {"no profile in the editor", withoutProfile(AppRoute::edit), false},
        {"no profile on sync", withoutProfile(AppRoute::sync), false},
        {"no profile on about", withoutProfile(AppRoute::about), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShellRules::backIsAtRoot(c.in), c.root);
    }
}

TEST(ShellRules, BannerStaysOffScreensThatShowTheirOwnErrorsAndTitlesEndWithTheAppName)
{
    // Only the four routes listed in own hide the banner; every other route in allAppRoutes is
    // expected to show it.
    for (const AppRoute route : allAppRoutes) {
        const bool own = route == AppRoute::edit || route == AppRoute::addPlaylist || route == AppRoute::editPlaylist
            || route == AppRoute::playlists;
        EXPECT_EQ(ShellRules::bannerShownOn(route), !own) << routeName(route).toStdString();
    }
    // An empty screen title leaves the app name alone; otherwise the two are joined with " · ".
    EXPECT_EQ(ShellRules::windowTitle({}, u"OLVA"_s), u"OLVA"_s);
    EXPECT_EQ(ShellRules::windowTitle(u"Settings"_s, u"OLVA"_s), u"Settings · OLVA"_s);
}
