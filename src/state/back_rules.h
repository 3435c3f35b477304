#pragma once

// Where the back key leads: a pure decision over the few facts of the state it depends on, so that
// every rule can be checked as one row of a table.

#include "core/models.h"
#include "state/app_routes.h"

#include <optional>

// The last level of the person/detail stack, as far as back cares.
struct BackFrame {
    bool fromSearch = false;
    bool hasPerson = false;
    std::optional<QString> linkedTitle;
};

struct BackInput {
    AppRoute route = AppRoute::profiles;
    std::optional<QString> selectedItemId;
    // Set when an episode's detail was opened from its series.
    std::optional<QString> seriesId;
    std::optional<AppRoute> returnRoute;
    // What the player shows.
    std::optional<ContentKind> playingKind;
    std::optional<QString> playingId;
    std::optional<QString> playingParentId;
    bool offlinePlayback = false;
    bool offlineSeriesKey = false;
    std::optional<BackFrame> frame;
    AppRoute browseReturnRoute = AppRoute::home;
    AppRoute syncReturnRoute = AppRoute::profiles;
    AppRoute aboutReturnRoute = AppRoute::profiles;
    AppRoute downloadsReturnRoute = AppRoute::home;
};

struct BackStep {
    enum class Kind {
        // Show the series `seriesId`, focusing `episodeId`.
        showSeries,
        // Pop the last frame and restore the detail it came from.
        returnToDetail,
        // Clear the last frame's linked title and show its person again.
        showFramePerson,
        // Drop the search-opened person frame and go back to search.
        leavePersonToSearch,
        // Go to `route`.
        route,
    };
    Kind kind = Kind::route;
    QString seriesId;
    QString episodeId;
    AppRoute route = AppRoute::home;
    // The browsed playlist returns to the active one.
    bool resetPlaylist = false;
    // Back from a browser opened by search: the next back from the browser leads home.
    bool browseReturnHome = false;
    bool operator==(const BackStep&) const = default;
};

namespace BackRules {
BackStep decide(const BackInput& input);
}
