#pragma once

// What the window shows for a state: which screen fills it, the screen's title, whether back has
// anywhere to go and whether the error banner may cover the screen. Pure, so that every rule is one
// row of a table.

#include "state/app_routes.h"

#include <QString>
#include <optional>

struct AppState;

struct ShellInput {
    bool disclaimerAccepted = false;
    bool startupLoading = false;
    bool startupError = false;
    bool activePlaylistApplied = false;
    AppRoute route = AppRoute::profiles;
    // Ids are empty when none.
    QString activeProfileId;
    QString editingProfileId;
    // The browsed playlist: its id and its name when it still exists.
    QString selectedPlaylistId;
    std::optional<QString> selectedPlaylistName;
    // The playlist search belongs to, and its name when it still exists.
    QString searchPlaylistId;
    std::optional<QString> searchPlaylistName;
    QString selectedItemId;
    // The loaded selected item: its id and title; the metadata title when the record is for it.
    QString loadedItemId;
    QString loadedItemTitle;
    std::optional<QString> metadataTitle;
    bool selectedMissing = false;
    std::optional<QString> personName;
    QString personKey;
    // The playing item; `playingKey` tells one playback from the next.
    std::optional<QString> playingTitle;
    QString playingKey;
    QString offlineSeriesKey;
};

struct ShellScreen {
    // disclaimer, startup, startupError, about, edit, sync, settings, profiles, browsePlaylist,
    // initialSync, detail, editPlaylist, addPlaylist, playlists, offlineSeries, search, person,
    // player, downloads, loading, unavailable, home
    QString screen;
    // The screen is built again whenever this changes ("fresh per item").
    QString key;
    // The title: a message key (translated by the view) or a text of the catalog; both empty: none.
    QString titleKey;
    QString titleText;
    // The unavailable page: its message key, and whether its back button goes home (else back).
    QString unavailableKey;
    bool unavailableGoesHome = false;
    // The start-up screen: which stage it shows.
    bool startupPlaylistsStage = false;
    bool operator==(const ShellScreen&) const = default;
};

namespace ShellRules {
ShellScreen screenFor(const ShellInput& input);
// Back at the root has nowhere to go.
bool backIsAtRoot(const ShellInput& input);
// Screens that show errors inside their own form keep the banner away.
bool bannerShownOn(AppRoute route);
// "OLVA", or "<title> · OLVA".
QString windowTitle(const QString& screenTitle, const QString& appName);
}
