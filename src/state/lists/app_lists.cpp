/*
 * Copies the app state into the five list models on every sync. Each setter compares with what it
 * already holds, so syncing unchanged state sends no signals.
 */
#include "state/lists/app_lists.h"

#include "state/app_state.h"

AppLists::AppLists(QObject* parent) : QObject(parent) {}

void AppLists::sync(const AppState& state, const std::vector<PlaybackProgress>& progress)
{
    // A change of playlist or library changes this key. A still-loading browse result then clears
    // the grid instead of keeping the previous view's rows.
    const QString viewKey = state.selectedPlaylistId.value_or(QString()) + QLatin1Char('/') + name(state.library);
    browse.setResult(state.browseItems, viewKey);
    browse.setFavorites(state.favoriteIds);
    // The guide only matters to the channel list; other libraries never copy it.
    static const ProgrammesByChannel none;
    browse.setGuide(state.library == Library::LIVE ? state.guideProgrammes : none, state.now);
    categories.setCategories(state.categories, state.sortPreferences.of(state.library).categories);
    const auto& hidden = state.hiddenHomeRemovals;
    continueWatching.setItems(HomeRules::visible(state.continueItems, HomeRow::continueWatching, hidden), progress);
    favorites.setItems(HomeRules::visible(state.favoriteItems, HomeRow::favorites, hidden), progress);
    recent.setItems(HomeRules::visible(state.recentItems, HomeRow::recent, hidden), progress);
}
