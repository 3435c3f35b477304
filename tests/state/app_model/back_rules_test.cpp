/*
 * These tests check BackRules::decide as a pure function from a BackInput snapshot to a BackStep.
 * They also check that route names round-trip. The helpers build inputs and expected steps
 * compactly. Most cases then describe where back leads from each route and state. The loop
 * compares the kind and ids of every case, and compares route fields only when a plain route is
 * expected.
 */
#include "state/back_rules.h"

#include <gtest/gtest.h>

namespace {

using Kind = BackStep::Kind;

// One case pairs a label shown through SCOPED_TRACE with an input and the step decide must return.
struct Case {
    const char* name;
    BackInput input;
    BackStep expected;
};

// Builds a plain route step. Its kind is left at BackStep's default, and the loop compares that
// default against the kind decide returns.
BackStep route(AppRoute to, bool reset = false, bool browseReturnHome = false)
{
    BackStep step;
    step.route = to;
    step.resetPlaylist = reset;
    step.browseReturnHome = browseReturnHome;
    return step;
}

// Builds a non-route step. Its route fields stay default and are never compared, because the loop
// checks them only for Kind::route.
BackStep kind(Kind k, QString seriesId = {}, QString episodeId = {})
{
    BackStep step;
    step.kind = k;
    step.seriesId = std::move(seriesId);
    step.episodeId = std::move(episodeId);
    return step;
}

// Sets only the current route, so every other input field keeps its default, which the "no return
// route" cases rely on.
BackInput on(AppRoute from)
{
    BackInput input;
    input.route = from;
    return input;
}

// Every playing input uses "p:e:1" as the playing id. That is why the episode cases expect "p:e:1"
// as the episode to focus.
BackInput playing(ContentKind playingKind, std::optional<AppRoute> returnRoute = std::nullopt, bool offline = false,
                  std::optional<QString> parent = std::nullopt)
{
    BackInput input = on(AppRoute::player);
    input.playingKind = playingKind;
    input.playingId = QStringLiteral("p:e:1");
    input.playingParentId = std::move(parent);
    input.returnRoute = returnRoute;
    input.offlinePlayback = offline;
    return input;
}

// Takes the input by value, applies the change and returns the copy, so a case can tweak one field
// inline.
template <class Change>
BackInput with(BackInput input, Change change)
{
    change(input);
    return input;
}

// The arguments follow BackFrame's field order: opened from search, whether a person is on the
// frame, and the linked title id.
BackFrame frame(bool fromSearch, bool hasPerson, std::optional<QString> linked)
{
    return BackFrame{fromSearch, hasPerson, std::move(linked)};
}

} // namespace

TEST(BackRules, EveryRouteAndStateLeadsWhereExpected)
{
    // Returns a mutator that sets the selected item, for use inside the with changes below.
    const auto selected = [](std::optional<QString> id) { return [id](BackInput& in) { in.selectedItemId = id; }; };
    const Case cases[] = {
        // an episode's detail opened from its series goes back to the series, focusing the episode
        {"episode detail from series",
         with(on(AppRoute::detail), [](BackInput& in) { in.seriesId = "p:s:1"; in.selectedItemId = "p:e:1"; }),
         kind(Kind::showSeries, "p:s:1", "p:e:1")},
        {"playing an episode", playing(ContentKind::EPISODE, AppRoute::detail, false, "p:s:1"),
         kind(Kind::showSeries, "p:s:1", "p:e:1")},
        {"playing a downloaded episode from its detail", playing(ContentKind::EPISODE, AppRoute::detail, true, "p:s:1"),
         kind(Kind::showSeries, "p:s:1", "p:e:1")},
        {"playing a downloaded episode from downloads, series open",
         with(playing(ContentKind::EPISODE, AppRoute::downloads, true, "p:s:1"), [](BackInput& in) { in.offlineSeriesKey = true; }),
         route(AppRoute::offlineSeries)},
        {"playing a downloaded film from downloads", playing(ContentKind::MOVIE, AppRoute::downloads, true),
         route(AppRoute::downloads)},
        {"playing a film", playing(ContentKind::MOVIE, AppRoute::browsePlaylist), route(AppRoute::detail)},
        {"playing an episode without a series", playing(ContentKind::EPISODE, AppRoute::home), route(AppRoute::detail)},
        {"playing a channel opened from home", playing(ContentKind::LIVE, AppRoute::home), route(AppRoute::home)},
        {"playing a channel, no return route", playing(ContentKind::LIVE), route(AppRoute::browsePlaylist)},
        // the person/detail stack
        {"detail of a related title",
         with(on(AppRoute::detail), [&](BackInput& in) { selected("p:m:2")(in); in.frame = frame(false, false, "p:m:2"); }),
         kind(Kind::returnToDetail)},
        {"detail of a person's title",
         with(on(AppRoute::detail), [&](BackInput& in) { selected("p:m:2")(in); in.frame = frame(false, true, "p:m:2"); }),
         kind(Kind::showFramePerson)},
        {"detail whose frame links another title",
         with(on(AppRoute::detail), [&](BackInput& in) {
             // The selected title "p:m:3" differs from the frame's linked "p:m:2", so the frame
             // does not apply and the return route of search decides. In the two cases above, the
             // selection matches the link.
             selected("p:m:3")(in);
             in.frame = frame(false, true, "p:m:2");
             in.returnRoute = AppRoute::search;
         }),
         route(AppRoute::search)},
        {"person from search", with(on(AppRoute::person), [](BackInput& in) { in.frame = frame(true, true, {}); }),
         kind(Kind::leavePersonToSearch)},
        {"person from a detail", with(on(AppRoute::person), [](BackInput& in) { in.frame = frame(false, true, {}); }),
         kind(Kind::returnToDetail)},
        {"person without a frame", on(AppRoute::person), route(AppRoute::detail)},
        // plain routes
        {"detail from home", with(on(AppRoute::detail), [](BackInput& in) { in.returnRoute = AppRoute::home; }),
         route(AppRoute::home)},
        {"detail from downloads", with(on(AppRoute::detail), [](BackInput& in) { in.returnRoute = AppRoute::downloads; }),
         route(AppRoute::downloads)},
        {"detail, no return route", on(AppRoute::detail), route(AppRoute::home)},
        {"browser opened by search",
         with(on(AppRoute::browsePlaylist), [](BackInput& in) { in.browseReturnRoute = AppRoute::search; }),
         route(AppRoute::search, false, true)},
        {"browser", on(AppRoute::browsePlaylist), route(AppRoute::home, true)},
        {"playlists", on(AppRoute::playlists), route(AppRoute::home, true)},
        {"search", on(AppRoute::search), route(AppRoute::home)},
        {"add playlist", on(AppRoute::addPlaylist), route(AppRoute::playlists)},
        {"edit playlist", on(AppRoute::editPlaylist), route(AppRoute::playlists)},
        {"initial sync", on(AppRoute::initialSync), route(AppRoute::playlists)},
        {"sync from home", with(on(AppRoute::sync), [](BackInput& in) { in.syncReturnRoute = AppRoute::home; }),
         route(AppRoute::home)},
        {"sync from profiles", on(AppRoute::sync), route(AppRoute::profiles)},
        {"about from settings", with(on(AppRoute::about), [](BackInput& in) { in.aboutReturnRoute = AppRoute::settings; }),
         route(AppRoute::settings)},
        {"about from profiles", on(AppRoute::about), route(AppRoute::profiles)},
        {"settings", on(AppRoute::settings), route(AppRoute::home)},
        {"offline series", on(AppRoute::offlineSeries), route(AppRoute::downloads)},
        {"downloads from profiles",
         with(on(AppRoute::downloads), [](BackInput& in) { in.downloadsReturnRoute = AppRoute::profiles; }),
         route(AppRoute::profiles)},
        {"downloads from home", on(AppRoute::downloads), route(AppRoute::home)},
        {"profiles", on(AppRoute::profiles), route(AppRoute::profiles)},
        {"profile editor", on(AppRoute::edit), route(AppRoute::profiles)},
        {"home", on(AppRoute::home), route(AppRoute::profiles)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BackStep step = BackRules::decide(c.input);
        EXPECT_EQ(int(step.kind), int(c.expected.kind));
        EXPECT_EQ(step.seriesId, c.expected.seriesId);
        EXPECT_EQ(step.episodeId, c.expected.episodeId);
        // Route, reset and return-home flags mean something only on a plain route step, so they
        // are skipped for the other kinds.
        if (step.kind == Kind::route) {
            EXPECT_EQ(routeName(step.route), routeName(c.expected.route));
            EXPECT_EQ(step.resetPlaylist, c.expected.resetPlaylist);
            EXPECT_EQ(step.browseReturnHome, c.expected.browseReturnHome);
        }
    }
}

TEST(AppRoutes, NamesReadBackToTheirRoute)
{
    for (const AppRoute route : allAppRoutes)
        EXPECT_EQ(routeFrom(routeName(route)), route);
    // A name with different capitals, "Home", does not read back as any route.
    EXPECT_EQ(routeFrom(QStringLiteral("Home")), std::nullopt);
}
