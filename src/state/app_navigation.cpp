// Back and the other navigation actions.

#include "state/app_model.h"

#include "state/back_rules.h"

// Does nothing while busy. Otherwise it copies the current route state into a BackInput, lets
// BackRules::decide choose one step, and carries out only that step.
void AppModel::back()
{
    if (state_.busy)
        return;
    set([](AppState& s) {
        // This runs before the input is built. Leaving the playlist form therefore also drops the
        // id of the playlist being edited.
        s.error.reset();
        if (s.route == AppRoute::editPlaylist)
            s.editingPlaylistId.reset();
    });

    BackInput input;
    input.route = state_.route;
    input.selectedItemId = state_.selectedItemId;
    input.seriesId = state_.seriesId;
    input.returnRoute = state_.returnRoute;
    // The playing fields are filled only while something plays; otherwise they keep their
    // BackInput defaults.
    if (state_.playingItem) {
        input.playingKind = state_.playingItem->kind;
        input.playingId = state_.playingItem->id;
        input.playingParentId = state_.playingItem->parentId;
    }
    input.offlinePlayback = state_.offlinePlayback;
    // Only whether an offline series key is set reaches the rules, not the key itself.
    input.offlineSeriesKey = bool(state_.offlineSeriesKey);
    // Only the top people frame is offered to the rules. With no frames, input.frame stays unset.
    if (!peopleFrames_.empty()) {
        const PeopleFrame& last = peopleFrames_.back();
        input.frame = BackFrame{last.fromSearch, bool(last.person), last.linkedTitle};
    }
    input.browseReturnRoute = state_.browseReturnRoute;
    input.syncReturnRoute = state_.syncReturnRoute;
    input.aboutReturnRoute = state_.aboutReturnRoute;
    input.downloadsReturnRoute = state_.downloadsReturnRoute;

    const BackStep step = BackRules::decide(input);
    switch (step.kind) {
    case BackStep::Kind::showSeries:
        // An empty episode id from the rules means no episode, so the series opens without an
        // episode in focus.
        showSeries(step.seriesId, step.episodeId.isEmpty() ? std::nullopt : std::optional(step.episodeId));
        return;
    case BackStep::Kind::returnToDetail:
        returnToDetail();
        return;
    case BackStep::Kind::showFramePerson: {
        PeopleFrame& frame = peopleFrames_.back();
        // Clearing the linked title means the next back from this person sees a frame without one.
        frame.linkedTitle.reset();
        // The person is copied out of the frame first, so the lambda reads a value, not the frame.
        const std::optional<PersonView> person = frame.person;
        set([&](AppState& s) {
            s.personView = person;
            s.route = AppRoute::person;
        });
        return;
    }
    case BackStep::Kind::leavePersonToSearch:
        // Popping the frame means the next back sees the frame below it, if there is one.
        peopleFrames_.pop_back();
        ++personGeneration_;
        set([](AppState& s) {
            s.personView.reset();
            s.route = AppRoute::search;
        });
        return;
    case BackStep::Kind::route:
        set([&](AppState& s) {
            s.route = step.route;
            // Restores the selected playlist to the active one, as showHome does.
            if (step.resetPlaylist)
                s.selectedPlaylistId = s.activePlaylistId;
            if (step.browseReturnHome)
                s.browseReturnRoute = AppRoute::home;
        });
        return;
    }
}

// Returns false while busy, so goHome and goProfiles then do not navigate. Otherwise it drops the
// people frames, leave guards, series, episode focus and playlist editing, and leaves the choice
// of screen to the caller.
bool AppModel::leaveDeepScreen()
{
    if (state_.busy)
        return false;
    emptyPeopleFrames();
    set([](AppState& s) {
        s.leaveGuards.clear();
        s.seriesId.reset();
        s.focusEpisodeId.reset();
        s.editingPlaylistId.reset();
    });
    return true;
}

void AppModel::goHome()
{
    if (leaveDeepScreen())
        showHome();
}

void AppModel::goProfiles()
{
    if (leaveDeepScreen())
        showProfiles();
}

void AppModel::showHome()
{
    set([](AppState& s) {
        s.error.reset();
        // Going home always brings the selection back to the active playlist.
        s.selectedPlaylistId = s.activePlaylistId;
        s.route = AppRoute::home;
    });
}

void AppModel::showProfiles()
{
    set([](AppState& s) {
        s.error.reset();
        s.route = AppRoute::profiles;
    });
}

void AppModel::showPlaylists()
{
    set([](AppState& s) {
        s.error.reset();
        s.route = AppRoute::playlists;
    });
}

void AppModel::showSettings()
{
    set([](AppState& s) {
        s.error.reset();
        s.route = AppRoute::settings;
    });
}

void AppModel::showSync()
{
    set([](AppState& s) {
        s.error.reset();
        // The sync screen returns home only when it was opened from home. From any other route,
        // such as settings, it returns to profiles.
        s.syncReturnRoute = s.route == AppRoute::home ? AppRoute::home : AppRoute::profiles;
        s.route = AppRoute::sync;
    });
}

void AppModel::showAbout()
{
    set([](AppState& s) {
        s.error.reset();
        // About returns to settings only when opened there; from anywhere else it returns to
        // profiles.
        s.aboutReturnRoute = s.route == AppRoute::settings ? AppRoute::settings : AppRoute::profiles;
        s.route = AppRoute::about;
    });
}

void AppModel::showDownloads()
{
    set([](AppState& s) {
        s.error.reset();
        // Moving between downloads and an offline series keeps the return route already stored, so
        // back never leads from one of them to the other.
        if (s.route != AppRoute::downloads && s.route != AppRoute::offlineSeries)
            s.downloadsReturnRoute = s.route == AppRoute::profiles ? AppRoute::profiles : AppRoute::home;
        s.offlineSeriesKey.reset();
        s.route = AppRoute::downloads;
    });
}

void AppModel::dismissError()
{
    set([](AppState& s) { s.error.reset(); });
}

void AppModel::selectProfile(const QString& profileId)
{
    bool known = false;
    // A linear scan. An id that matches no profile leaves everything unchanged.
    for (const auto& profile : state_.profiles)
        known = known || profile.id == profileId;
    if (!known)
        return;
    set([&](AppState& s) {
        s.activeProfileId = profileId;
        // The selection is cleared, so no item chosen under the previous profile stays selected.
        s.selectedItemId.reset();
    });
    showHome();
}
