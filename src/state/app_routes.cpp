/*
 * Maps each AppRoute to the text of its enumerator name, and maps such a name back to its route.
 * routeFrom scans allAppRoutes and compares each route's name with QString equality, so only an
 * exact, case-sensitive name matches. For example, "browsePlaylist" gives
 * AppRoute::browsePlaylist, while "BrowsePlaylist" gives none.
 */
#include "state/app_routes.h"

QString routeName(AppRoute route)
{
    switch (route) {
    case AppRoute::profiles: return QStringLiteral("profiles");
    case AppRoute::edit: return QStringLiteral("edit");
    case AppRoute::about: return QStringLiteral("about");
    case AppRoute::home: return QStringLiteral("home");
    case AppRoute::playlists: return QStringLiteral("playlists");
    case AppRoute::addPlaylist: return QStringLiteral("addPlaylist");
    case AppRoute::editPlaylist: return QStringLiteral("editPlaylist");
    case AppRoute::initialSync: return QStringLiteral("initialSync");
    case AppRoute::browsePlaylist: return QStringLiteral("browsePlaylist");
    case AppRoute::detail: return QStringLiteral("detail");
    case AppRoute::person: return QStringLiteral("person");
    case AppRoute::player: return QStringLiteral("player");
    case AppRoute::sync: return QStringLiteral("sync");
    case AppRoute::downloads: return QStringLiteral("downloads");
    case AppRoute::offlineSeries: return QStringLiteral("offlineSeries");
    case AppRoute::settings: return QStringLiteral("settings");
    case AppRoute::search: return QStringLiteral("search");
    }
    // Every enumerator returns above; this return covers only a value outside the enum.
    return {};
}

std::optional<AppRoute> routeFrom(const QString& name)
{
    // A linear scan of the route list. A route missing from allAppRoutes could never be found by
    // its name.
    for (const AppRoute route : allAppRoutes)
        if (routeName(route) == name)
            return route;
    return std::nullopt;
}
