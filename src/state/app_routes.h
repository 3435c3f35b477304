#pragma once

// The screens the viewer can be on, and their names as the shell reads them.

#include <QString>
#include <array>
#include <optional>

enum class AppRoute {
    profiles,
    edit,
    about,
    home,
    playlists,
    addPlaylist,
    editPlaylist,
    initialSync,
    browsePlaylist,
    detail,
    person,
    player,
    sync,
    downloads,
    offlineSeries,
    settings,
    search,
};

inline constexpr std::array allAppRoutes{
    AppRoute::profiles,      AppRoute::edit,     AppRoute::about,     AppRoute::home,           AppRoute::playlists,
    AppRoute::addPlaylist,   AppRoute::editPlaylist, AppRoute::initialSync, AppRoute::browsePlaylist, AppRoute::detail,
    AppRoute::person,        AppRoute::player,   AppRoute::sync,      AppRoute::downloads,      AppRoute::offlineSeries,
    AppRoute::settings,      AppRoute::search,
};

// The value name ("browsePlaylist").
QString routeName(AppRoute route);
// The route with exactly that name, or none.
std::optional<AppRoute> routeFrom(const QString& name);
