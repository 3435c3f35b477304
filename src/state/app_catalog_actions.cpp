// Playlists, libraries and filters; opening titles from the browser, the home rows and search;
// favorites; removing from the home rows with undo.

#include "state/app_model.h"

#include "state/services.h"

#include "data/browsing/browsing_repository.h"
#include "data/guide/guide_repository.h"
#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/settings/preferences.h"
#include "text/message_table.h"

namespace {

// A background step whose failure nobody waits for.
QCoro::Task<void> ignoringFailure(QCoro::Task<void> task)
{
    // Swallows any exception from the wrapped task; callers start a guide sync without awaiting
    // it, so a failure leaves state as it was.
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

// episodesAreSeries picks the library for an episode. With true (home rows), an EPISODE goes to
// SERIES; with false (search), it falls through to MOVIES. LIVE is checked first in both cases.
Library libraryOf(const CatalogItem& item, bool episodesAreSeries)
{
    if (item.kind == ContentKind::LIVE)
        return Library::LIVE;
    if (item.kind == ContentKind::SERIES || (episodesAreSeries && item.kind == ContentKind::EPISODE))
        return Library::SERIES;
    return Library::MOVIES;
}

void clearBrowseFilters(AppState& s)
{
    s.categoryId.reset();
    s.browseQuery.clear();
    s.favoritesOnly = false;
    s.historyOnly = false;
}

} // namespace

void AppModel::selectPlaylist(const Playlist& chosen)
{
    const QString id = chosen.id;
    const QPointer<AppModel> self = this;
    mutate([self, id]() -> QCoro::Task<void> {
        // The task checks the guarded pointer before touching the model, so it does nothing once
        // the model is destroyed.
        if (!self)
            co_return;
        self->services_.activePlaylist.select(id);
        self->set([&](AppState& s) { s.activePlaylistId = id; });
        self->openPlaylist(id);
    });
}

void AppModel::browseActivePlaylist()
{
    if (state_.activePlaylistId)
        openPlaylist(*state_.activePlaylistId);
}

void AppModel::openPlaylist(const QString& playlistId)
{
    set([&](AppState& s) {
        s.error.reset();
        s.selectedPlaylistId = playlistId;
        s.library = Library::LIVE;
        clearBrowseFilters(s);
        s.channelIndex = 0;
        s.selectedItemId.reset();
        s.browseReturnRoute = AppRoute::home;
        s.route = AppRoute::browsePlaylist;
    });
    syncGuideIfStale(playlistId);
}

void AppModel::syncGuideIfStale(std::optional<QString> playlistId)
{
    // With no argument, the selected playlist is used; if neither exists, nothing is synced.
    const std::optional<QString> id = playlistId ? playlistId : state_.selectedPlaylistId;
    if (id)
        ignoringFailure(services_.guide.sync(*id, false));
}

void AppModel::refreshGuide()
{
    if (state_.selectedPlaylistId)
        ignoringFailure(services_.guide.sync(*state_.selectedPlaylistId, true));
}

void AppModel::selectLibrary(Library library)
{
    // Picking the library already shown returns early, so its filters and selection survive.
    if (library == state_.library)
        return;
    set([&](AppState& s) {
        clearBrowseFilters(s);
        s.library = library;
        s.channelIndex = 0;
        s.selectedItemId.reset();
    });
    if (library == Library::LIVE)
        syncGuideIfStale();
}

void AppModel::filterCategory(const QString& categoryId)
{
    set([&](AppState& s) {
        clearBrowseFilters(s);
        // clearBrowseFilters runs first, so a category never combines with a query or a
        // collection. An empty id clears the category instead of filtering on "".
        s.categoryId = categoryId.isEmpty() ? std::nullopt : std::optional(categoryId);
        s.channelIndex = 0;
        s.selectedItemId.reset();
    });
}

void AppModel::selectCollection(bool history)
{
    set([&](AppState& s) {
        clearBrowseFilters(s);
        // The two collections exclude each other: history=true sets only historyOnly, false sets
        // only favoritesOnly.
        s.favoritesOnly = !history;
        s.historyOnly = history;
        s.channelIndex = 0;
        s.selectedItemId.reset();
    });
}

void AppModel::showFavorites()
{
    selectCollection(false);
}

void AppModel::showHistory()
{
    selectCollection(true);
}

void AppModel::search(const QString& text)
{
    set([&](AppState& s) {
        // Unlike the other filters, a search keeps the current category and collection filters.
        s.browseQuery = text;
        s.channelIndex = 0;
        s.selectedItemId.reset();
    });
}

void AppModel::retryBrowse()
{
    loadBrowse();
}

void AppModel::saveSort(Library library, LibrarySort sort)
{
    saveSorts(state_.sortPreferences.withLibrary(library, sort));
}

void AppModel::saveSorts(SortPreferences preferences)
{
    if (!activeProfile())
        return;
    // sortPreferences changes only after the save succeeds; a failed save keeps the old value and
    // sets errSaveSort.
    try {
        services_.sortPreferences.save(*state_.activeProfileId, preferences);
    } catch (...) {
        set([](AppState& s) { s.error = S().errSaveSort; });
        return;
    }
    set([&](AppState& s) { s.sortPreferences = preferences; });
}

void AppModel::openItem(const CatalogItem& item, int index, const QStringList& lineup)
{
    emptyPeopleFrames();
    const bool live = item.kind == ContentKind::LIVE;
    set([&](AppState& s) {
        s.channelIndex = index;
        s.returnRoute = AppRoute::browsePlaylist;
        s.seriesId.reset();
        s.focusEpisodeId.reset();
        s.selectedItemId = item.id;
        s.route = AppRoute::detail;
        // Only live items carry the browse lineup in channelIds; other kinds clear it.
        s.channelIds = live ? lineup : QStringList();
    });
    // Non-live items stay on the detail route and load details. Live items resolve their playback
    // first, then switch to the player at position 0.
    if (!live) {
        refreshDetails(item);
        return;
    }
    const QPointer<AppModel> self = this;
    mutate([self, item]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto resolving = self->services_.playlists.resolvePlayback(item);
        CatalogItem resolved = co_await std::move(resolving);
        if (!self)
            co_return;
        self->set([&](AppState& s) {
            s.offlinePlayback = false;
            s.playingItem = resolved;
            // Bumping playingSerial marks a new play request even when the same item is resolved
            // again.
            ++s.playingSerial;
            s.resumePositionMs = 0;
            s.route = AppRoute::player;
        });
    });
}

void AppModel::selectCategoryItem(const CatalogItem& item, int index)
{
    QStringList lineup;
    if (state_.browseItems)
        for (const QString& id : state_.browseItems->ids())
            lineup.append(id);
    openItem(item, index, lineup);
}

void AppModel::openLibraryItem(const CatalogItem& item, const QStringList& lineup)
{
    const Library library = libraryOf(item, true);
    set([&](AppState& s) {
        s.selectedPlaylistId = item.playlistId;
        s.library = library;
        clearBrowseFilters(s);
    });
    openItem(item, 0, lineup);
}

void AppModel::selectHomeItem(const CatalogItem& item)
{
    // openItem sets returnRoute to browsePlaylist and clears seriesId. This set, run afterwards,
    // overrides both: home as the return route and the item's parent as the series.
    openLibraryItem(item, HomeRules::lineup(item, state_.favoriteItems, state_.recentItems));
    set([&](AppState& s) {
        s.returnRoute = AppRoute::home;
        s.seriesId = item.parentId;
    });
}

void AppModel::openSearchItem(const CatalogItem& item)
{
    QStringList lineup;
    // Only a live item gets a lineup, made of the live search results; other kinds open with an
    // empty list.
    if (item.kind == ContentKind::LIVE && state_.searchView && state_.searchView->results)
        for (const auto& channel : state_.searchView->results->live)
            lineup.append(channel.id);
    // an episode is not a search result; only series open the series library
    const Library library = libraryOf(item, false);
    set([&](AppState& s) {
        s.selectedPlaylistId = item.playlistId;
        s.library = library;
        clearBrowseFilters(s);
    });
    openItem(item, 0, lineup);
    set([](AppState& s) {
        s.returnRoute = AppRoute::search;
        s.seriesId.reset();
    });
}

void AppModel::openSearchCategory(const CategorySummary& category)
{
    // openPlaylist sets LIVE, clears filters and returns to home. The set that follows overrides
    // these with the category's library, its id, and search as the return route.
    openPlaylist(category.category.playlistId);
    set([&](AppState& s) {
        s.library = category.category.library;
        s.categoryId = category.category.id;
        s.browseReturnRoute = AppRoute::search;
    });
}

void AppModel::selectEpisode(const CatalogItem& episode)
{
    set([&](AppState& s) {
        // The title shown so far, the series, becomes seriesId, so the episode's detail keeps a
        // link back to it.
        s.seriesId = s.selectedItemId;
        s.focusEpisodeId.reset();
        s.selectedItemId = episode.id;
    });
    refreshDetails(episode);
}

void AppModel::toggleFavorite(const CatalogItem& item)
{
    if (!activeProfile())
        return;
    const QString profile = *state_.activeProfileId;
    // The new value is the opposite of membership in favoriteIds at call time; only the repository
    // write is started here, and state is not changed.
    const bool favorite = !state_.favoriteIds.contains(item.id);
    const QPointer<AppModel> self = this;
    mutate([self, profile, item, favorite]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto writing = self->services_.browsing.setFavorite(profile, item, favorite);
        co_await std::move(writing);
    });
}

std::optional<PlaybackProgress> AppModel::progressFor(const CatalogItem& item) const
{
    // The first matching progress row wins; no match gives nullopt.
    for (const auto& row : profileProgress())
        if (row.matches(item))
            return row;
    return std::nullopt;
}

void AppModel::removeFromHome(HomeRow row, const CatalogItem& item)
{
    if (!activeProfile())
        return;
    // Any earlier pending removal is written at once, so only one removal can be undone at a time.
    finishHomeRemoval();
    const PendingHomeRemoval removal{*state_.activeProfileId, row, item};
    // Cleared so this new removal can be undone and written even while an earlier write is still
    // running.
    state_.homeRemovalWriting = false;
    set([&](AppState& s) {
        s.pendingHomeRemoval = removal;
        // The item is hidden at once and stays in hiddenHomeRemovals until its write finishes or
        // is undone.
        s.hiddenHomeRemovals.push_back(removal);
    });
    homeRemovalTimer_.start();
}

void AppModel::undoHomeRemoval()
{
    // Undo is refused once the write has started, since the repository change is then under way.
    if (!state_.pendingHomeRemoval || state_.homeRemovalWriting)
        return;
    homeRemovalTimer_.stop();
    set([](AppState& s) {
        std::erase(s.hiddenHomeRemovals, *s.pendingHomeRemoval);
        s.pendingHomeRemoval.reset();
    });
}

void AppModel::finishHomeRemoval()
{
    if (!state_.pendingHomeRemoval)
        return;
    homeRemovalTimer_.stop();
    // The write runs asynchronously. pendingHomeRemoval is cleared right after, but the item stays
    // hidden until the write ends.
    writeHomeRemoval();
    set([](AppState& s) { s.pendingHomeRemoval.reset(); });
}

void AppModel::writeHomeRemoval()
{
    if (!state_.pendingHomeRemoval || state_.homeRemovalWriting)
        return;
    // Set before the task starts, so undo and a repeated write see that the write is under way.
    state_.homeRemovalWriting = true;
    const PendingHomeRemoval removal = *state_.pendingHomeRemoval;
    const QPointer<AppModel> self = this;
    auto write = [](QPointer<AppModel> self, PendingHomeRemoval removal) -> QCoro::Task<void> {
        bool failed = false;
        try {
            // The favorites row clears the favorite; any other row forgets the playback progress.
            if (removal.row == HomeRow::favorites) {
                auto writing = self->services_.browsing.setFavorite(removal.profileId, removal.item, false);
                co_await std::move(writing);
            } else {
                auto writing = self->services_.users.forgetProgress(removal.profileId, removal.item);
                co_await std::move(writing);
            }
        } catch (...) {
            failed = true;
        }
        if (!self)
            co_return;
        // On success the profile data is reloaded before unhiding, so the row is rebuilt without
        // the item. On failure the item is unhidden and errSaveChanges is shown.
        if (!failed) {
            auto reloading = self->loadProfileData();
            co_await std::move(reloading);
            if (!self)
                co_return;
        }
        self->set([&](AppState& s) {
            std::erase(s.hiddenHomeRemovals, removal);
            if (failed)
                s.error = S().errSaveChanges;
        });
    };
    // The task is started, not awaited; removal is passed by value, so it outlives this call.
    write(self, removal);
}
