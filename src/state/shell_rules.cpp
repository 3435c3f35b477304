/*
 * Turns a snapshot of app state into what the window shows, with no side effects. screenFor checks
 * in a fixed order of precedence: disclaimer, start-up loading and start-up error come first; then
 * routes open without a profile; then the profile picker whenever no profile is active; then
 * routes that need a profile; and last the home screen, or the playlists start-up stage until the
 * active playlist is applied. The small helpers build each ShellScreen, and the other three
 * functions answer back navigation, banner and window-title questions from the same inputs.
 */
#include "state/shell_rules.h"

namespace {
ShellScreen titled(QString screen, QString key, QString titleKey)
{
    ShellScreen s;
    s.screen = std::move(screen);
    s.key = std::move(key);
    s.titleKey = std::move(titleKey);
    return s;
}

// The message key doubles as the screen key, so moving from one kind of unavailable page to
// another rebuilds it. goesHome decides whether its button goes home or back.
ShellScreen unavailable(const QString& messageKey, bool goesHome)
{
    ShellScreen s;
    s.screen = QStringLiteral("unavailable");
    s.key = messageKey;
    s.unavailableKey = messageKey;
    s.unavailableGoesHome = goesHome;
    return s;
}

// A selection that is set and not known to be missing shows a loading page keyed by its id. An
// empty selection, or one marked missing, gives the item-unavailable page with a plain back.
ShellScreen itemMissingOrLoading(const ShellInput& in)
{
    if (!in.selectedItemId.isEmpty() && !in.selectedMissing)
        return titled(QStringLiteral("loading"), in.selectedItemId, {});
    return unavailable(QStringLiteral("itemUnavailable"), false);
}
}

namespace ShellRules {

ShellScreen screenFor(const ShellInput& in)
{
    using R = AppRoute;
    // Order matters: an unaccepted disclaimer hides even a start-up in progress or a start-up
    // error.
    if (!in.disclaimerAccepted)
        return titled(QStringLiteral("disclaimer"), {}, {});
    if (in.startupLoading)
        return titled(QStringLiteral("startup"), {}, {});
    if (in.startupError)
        return titled(QStringLiteral("startupError"), {}, {});
    const bool hasProfile = !in.activeProfileId.isEmpty();
    // About, edit and sync open with or without a profile. Settings needs one; without it, it
    // breaks out and lands on profiles below.
    switch (in.route) {
    case R::about: return titled(QStringLiteral("about"), {}, QStringLiteral("aboutTitle"));
    case R::edit: return titled(QStringLiteral("edit"), in.editingProfileId, {});
    case R::sync: return titled(QStringLiteral("sync"), {}, QStringLiteral("syncLabel"));
    case R::settings:
        if (hasProfile)
            return titled(QStringLiteral("settings"), in.activeProfileId, QStringLiteral("settingsTitle"));
        break;
    default: break;
    }
    // Every route not handled above falls back to the profile picker while no profile is active.
    if (in.route == R::profiles || !hasProfile)
        return titled(QStringLiteral("profiles"), {}, {});

    switch (in.route) {
    case R::browsePlaylist: {
        if (!in.selectedPlaylistName)
            return unavailable(QStringLiteral("playlistUnavailable"), true);
        // The key joins profile and playlist, e.g. "p1/42", so changing either one rebuilds the
        // browse screen.
        ShellScreen s = titled(QStringLiteral("browsePlaylist"), in.activeProfileId + '/' + in.selectedPlaylistId, {});
        s.titleText = *in.selectedPlaylistName;
        return s;
    }
    case R::initialSync: return titled(QStringLiteral("initialSync"), {}, QStringLiteral("syncingPlaylist"));
    case R::detail:
        // The loaded record must match the current selection. A record left over from a previous
        // item shows loading or unavailable instead of stale details.
        if (!in.loadedItemId.isEmpty() && in.loadedItemId == in.selectedItemId) {
            ShellScreen s = titled(QStringLiteral("detail"), in.selectedItemId, {});
            // The metadata title wins over the catalog title when one is present.
            s.titleText = in.metadataTitle.value_or(in.loadedItemTitle);
            return s;
        }
        return itemMissingOrLoading(in);
    case R::editPlaylist: return titled(QStringLiteral("editPlaylist"), in.selectedPlaylistId, QStringLiteral("editPlaylist"));
    case R::addPlaylist: return titled(QStringLiteral("addPlaylist"), {}, QStringLiteral("connectYourPlaylist"));
    case R::playlists: return titled(QStringLiteral("playlists"), {}, QStringLiteral("yourPlaylists"));
    case R::offlineSeries: return titled(QStringLiteral("offlineSeries"), in.offlineSeriesKey, QStringLiteral("downloads"));
    case R::search:
        if (!in.searchPlaylistName)
            return unavailable(QStringLiteral("playlistUnavailable"), true);
        return titled(QStringLiteral("search"), in.searchPlaylistId, QStringLiteral("search"));
    case R::person: {
        if (!in.personName)
            return unavailable(QStringLiteral("itemUnavailable"), false);
        ShellScreen s = titled(QStringLiteral("person"), in.personKey, {});
        s.titleText = *in.personName;
        return s;
    }
    case R::player: {
        // Without a title, the player falls back exactly like a detail page whose item has not
        // loaded.
        if (!in.playingTitle)
            return itemMissingOrLoading(in);
        ShellScreen s = titled(QStringLiteral("player"), in.activeProfileId + '/' + in.playingKey, {});
        s.titleText = *in.playingTitle;
        return s;
    }
    case R::downloads: return titled(QStringLiteral("downloads"), {}, QStringLiteral("downloads"));
    default: break;
    }
    // Routes not listed above, home among them, wait on the playlists start-up stage until the
    // active playlist is applied.
    if (!in.activePlaylistApplied) {
        ShellScreen s = titled(QStringLiteral("startup"), QStringLiteral("playlists"), {});
        s.startupPlaylistsStage = true;
        return s;
    }
    return titled(QStringLiteral("home"), in.activeProfileId, {});
}

bool backIsAtRoot(const ShellInput& in)
{
    // Back has nowhere to go while the disclaimer is pending or on the profile picker.
    if (!in.disclaimerAccepted || in.route == AppRoute::profiles)
        return true;
    // Without a profile, every screen is the root except edit, sync and about, the screens that
    // show without one.
    return in.activeProfileId.isEmpty() && in.route != AppRoute::edit && in.route != AppRoute::sync
        && in.route != AppRoute::about;
}

bool bannerShownOn(AppRoute route)
{
    return route != AppRoute::edit && route != AppRoute::addPlaylist && route != AppRoute::editPlaylist
        && route != AppRoute::playlists;
}

// An empty title gives the app name alone; "Settings" and "OLVA" give "Settings · OLVA".
QString windowTitle(const QString& screenTitle, const QString& appName)
{
    if (screenTitle.isEmpty())
        return appName;
    return screenTitle + QStringLiteral(" · ") + appName;
}

}
