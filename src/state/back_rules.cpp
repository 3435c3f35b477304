/*
 * Picks the back step by trying special cases in order (an episode's detail to its series, a
 * playing episode to its series, a linked title in the person stack, the person screen) and
 * otherwise uses a per-route table. The first match wins, so the order of the checks decides the
 * result. go builds a plain route step, ofKind builds a step of another kind.
 */
#include "state/back_rules.h"

namespace {

BackStep go(AppRoute route, bool resetPlaylist = false)
{
    BackStep step;
    step.route = route;
    step.resetPlaylist = resetPlaylist;
    return step;
}

BackStep ofKind(BackStep::Kind kind)
{
    BackStep step;
    step.kind = kind;
    return step;
}

// A download opened from the downloads screen returns there rather than to its series or detail.
bool playingDownloadFromDownloads(const BackInput& in)
{
    return in.offlinePlayback && in.returnRoute == AppRoute::downloads;
}

} // namespace

namespace BackRules {

BackStep decide(const BackInput& in)
{
    if (in.route == AppRoute::detail && in.seriesId && in.selectedItemId) {
        BackStep step = ofKind(BackStep::Kind::showSeries);
        step.seriesId = *in.seriesId;
        step.episodeId = *in.selectedItemId;
        return step;
    }
    // Skipped for an empty parent id, and for a download played from the downloads screen, which
    // goes back to downloads instead.
    if (in.route == AppRoute::player && in.playingKind == ContentKind::EPISODE && in.playingParentId
        && !in.playingParentId->isEmpty() && !playingDownloadFromDownloads(in)) {
        BackStep step = ofKind(BackStep::Kind::showSeries);
        step.seriesId = *in.playingParentId;
        step.episodeId = in.playingId.value_or(QString());
        return step;
    }
    // A detail opened from the top frame's linked title goes back to that frame's person if it has
    // one, and otherwise to the detail the frame came from.
    if (in.route == AppRoute::detail && in.frame && in.frame->linkedTitle && in.frame->linkedTitle == in.selectedItemId)
        return ofKind(in.frame->hasPerson ? BackStep::Kind::showFramePerson : BackStep::Kind::returnToDetail);
    if (in.route == AppRoute::person) {
        if (in.frame && in.frame->fromSearch)
            return ofKind(BackStep::Kind::leavePersonToSearch);
        if (in.frame)
            return ofKind(BackStep::Kind::returnToDetail);
        return go(AppRoute::detail);
    }

    switch (in.route) {
    case AppRoute::player:
        if (playingDownloadFromDownloads(in))
            return go(in.offlineSeriesKey ? AppRoute::offlineSeries : AppRoute::downloads);
        // A non-live item goes back to its detail; a live channel, or a missing kind, goes to
        // returnRoute or else the playlist browser.
        if (in.playingKind && *in.playingKind != ContentKind::LIVE)
            return go(AppRoute::detail);
        return go(in.returnRoute.value_or(AppRoute::browsePlaylist));
    case AppRoute::detail:
        return go(in.returnRoute.value_or(AppRoute::home));
    case AppRoute::browsePlaylist:
        // A browser opened from search returns to search and marks the browser's next back to lead
        // home.
        if (in.browseReturnRoute == AppRoute::search) {
            BackStep step = go(AppRoute::search);
            step.browseReturnHome = true;
            return step;
        }
        return go(AppRoute::home, true);
    case AppRoute::playlists:
        return go(AppRoute::home, true);
    case AppRoute::search:
    case AppRoute::settings:
        return go(AppRoute::home);
    case AppRoute::addPlaylist:
    case AppRoute::editPlaylist:
    case AppRoute::initialSync:
        return go(AppRoute::playlists);
    case AppRoute::sync:
        return go(in.syncReturnRoute);
    case AppRoute::about:
        return go(in.aboutReturnRoute);
    case AppRoute::offlineSeries:
        return go(AppRoute::downloads);
    case AppRoute::downloads:
        return go(in.downloadsReturnRoute);
    // These fall to the profiles screen after the switch; person always returns earlier and is
    // listed only to cover every route.
    case AppRoute::profiles:
    case AppRoute::edit:
    case AppRoute::home:
    case AppRoute::person:
        break;
    }
    return go(AppRoute::profiles);
}

} // namespace BackRules
