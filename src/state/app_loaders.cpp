// The loaders: each reads one part of the state from its repository and applies it through the
// newest-wins load, so a late answer of an older load never overwrites a newer one.

#include "state/app_model.h"

#include "state/services.h"

#include "data/browsing/browsing_repository.h"
#include "data/guide/guide_repository.h"
#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/settings/profile_settings.h"
#include "text/languages.h"

namespace {

// Wraps a known value in a task, so both arms of a conditional read have the same type and the
// value still goes through the newest-wins load.
template <class T>
QCoro::Task<T> ready(T value)
{
    co_return value;
}

} // namespace

BrowseRequest AppModel::browseRequest() const
{
    BrowseRequest request;
    // No selected playlist or profile becomes an empty string in the request.
    request.playlistId = state_.selectedPlaylistId.value_or(QString());
    request.library = state_.library;
    request.categoryId = state_.categoryId;
    request.query = state_.browseQuery;
    request.profileId = state_.activeProfileId.value_or(QString());
    request.favoritesOnly = state_.favoritesOnly;
    request.historyOnly = state_.historyOnly;
    // The title sort is the stored preference of the current library.
    request.sort = state_.sortPreferences.of(state_.library).titles;
    return request;
}

// Works on the state a mutation hands in, not on state_. Without an active profile, both
// preference sets return to their defaults.
void AppModel::readPreferences(AppState& state) const
{
    if (!state.activeProfileId) {
        state.playbackPreferences = {};
        state.sortPreferences = {};
        return;
    }
    state.playbackPreferences = services_.playbackPreferences.read(*state.activeProfileId);
    state.sortPreferences = services_.sortPreferences.read(*state.activeProfileId);
}

void AppModel::readLanguage(AppState& state) const
{
    state.profileLanguage =
        state.activeProfileId ? services_.profileSettings.language(*state.activeProfileId) : std::nullopt;
    // The profile's language wins; with no profile or no stored language, the device language is
    // used.
    state.language = state.profileLanguage.value_or(deviceLanguage());
}

QCoro::Task<void> AppModel::loadProgress()
{
    auto reading = services_.users.progress();
    auto loading = load<std::vector<PlaybackProgress>>(QStringLiteral("progress"), std::move(reading),
                                                       [](AppState& s, auto& rows) { s.progress = std::move(rows); });
    co_await std::move(loading);
}

QCoro::Task<void> AppModel::loadPlaylists()
{
    const QPointer<AppModel> self = this;
    auto reading = services_.playlists.playlists();
    auto loading = load<std::vector<Playlist>>(QStringLiteral("playlists"), std::move(reading),
                                               [](AppState& s, auto& rows) { s.playlists = std::move(rows); });
    co_await std::move(loading);
    // Runs once the load finishes, whether or not its answer was applied, as long as the model
    // still exists.
    if (self)
        applyActivePlaylist();
}

QCoro::Task<void> AppModel::loadDownloads()
{
    // Without a downloads hook, nothing is read and state.downloads keeps its value.
    if (!hooks_.downloads)
        co_return;
    auto reading = hooks_.downloads();
    auto loading = load<QVariantList>(QStringLiteral("downloads"), std::move(reading),
                                      [](AppState& s, auto& rows) { s.downloads = std::move(rows); });
    co_await std::move(loading);
}

QCoro::Task<void> AppModel::loadProfileData()
{
    // With no active profile, the empty string is passed to every read.
    const QString profile = state_.activeProfileId.value_or(QString());
    auto& browsing = services_.browsing;
    // Each of the four reads has its own key, so a later profile change supersedes each one
    // separately. All four are created before the first await.
    auto ids = load<QSet<QString>>(QStringLiteral("favoriteIds"), browsing.favoriteIds(profile),
                                   [](AppState& s, auto& value) { s.favoriteIds = std::move(value); });
    auto favorites = load<std::vector<CatalogItem>>(QStringLiteral("favoriteItems"), browsing.favorites(profile),
                                                    [](AppState& s, auto& value) { s.favoriteItems = std::move(value); });
    auto continuing = load<std::vector<CatalogItem>>(QStringLiteral("continue"), browsing.history(profile, true),
                                                     [](AppState& s, auto& value) { s.continueItems = std::move(value); });
    auto recent = load<std::vector<CatalogItem>>(QStringLiteral("recent"), browsing.history(profile, false),
                                                 [](AppState& s, auto& value) { s.recentItems = std::move(value); });
    co_await std::move(ids);
    co_await std::move(favorites);
    co_await std::move(continuing);
    co_await std::move(recent);
}

QCoro::Task<void> AppModel::loadSelectedItem()
{
    const QPointer<AppModel> self = this;
    // The id is fixed at the start. selectedMissing is cleared in its own step, so an earlier
    // title's missing flag does not show while the new read runs.
    const std::optional<QString> id = state_.selectedItemId;
    set([](AppState& s) { s.selectedMissing = false; });
    // No id reads nothing and loads an empty item, which clears selectedItem through the same
    // newest-wins path.
    QCoro::Task<std::optional<CatalogItem>> reading = id ? services_.playlists.item(*id) : ready(std::optional<CatalogItem>());
    auto loading = load<std::optional<CatalogItem>>(
        QStringLiteral("selected"), std::move(reading),
        [id](AppState& s, auto& item) {
            s.selectedItem = item;
            // Missing means an id was asked for and not found. Id "a" answered with nothing gives
            // selectedMissing true; no id gives false.
            s.selectedMissing = id && !item;
        },
        [id](AppState& s) { s.selectedMissing = bool(id); });
    co_await std::move(loading);
    // Dependents read state_.selectedItem after the load, so they follow whatever value was last
    // applied.
    if (self)
        loadSelectedDependents();
}

QCoro::Task<void> AppModel::loadSelectedDependents()
{
    const std::optional<CatalogItem> selected = state_.selectedItem;
    QString seriesKey;
    // An episode uses its series id (parentId, empty when absent) and any other title uses its own
    // id. An episode with parentId "s1" and the series "s1" both give "s1".
    if (selected)
        seriesKey = selected->kind == ContentKind::EPISODE ? selected->parentId.value_or(QString()) : selected->id;
    // Episodes are read even with no selection, using the empty key.
    auto episodes = load<std::vector<CatalogItem>>(QStringLiteral("episodes"), services_.playlists.episodes(seriesKey),
                                                   [](AppState& s, auto& value) { s.episodes = std::move(value); });
    using Neighbour = std::optional<CatalogItem>;
    // Neighbours are read only for a selection; otherwise both become empty.
    QCoro::Task<Neighbour> nextReading = selected ? services_.browsing.nextEpisode(*selected) : ready(Neighbour());
    QCoro::Task<Neighbour> previousReading = selected ? services_.browsing.previousEpisode(*selected) : ready(Neighbour());
    auto next = load<Neighbour>(QStringLiteral("next"), std::move(nextReading),
                                [](AppState& s, auto& value) { s.nextEpisode = std::move(value); });
    auto previous = load<Neighbour>(QStringLiteral("previous"), std::move(previousReading),
                                    [](AppState& s, auto& value) { s.previousEpisode = std::move(value); });
    co_await std::move(episodes);
    co_await std::move(next);
    co_await std::move(previous);
}

QCoro::Task<void> AppModel::loadGuideStatus()
{
    auto reading = services_.guide.status(state_.selectedPlaylistId.value_or(QString()));
    auto loading = load<std::optional<GuideStatus>>(QStringLiteral("guideStatus"), std::move(reading),
                                                    [](AppState& s, auto& value) { s.guideStatus = std::move(value); });
    co_await std::move(loading);
}

QCoro::Task<void> AppModel::loadSortAvailability()
{
    // Without a selected playlist, a fixed availability value is loaded instead of a read.
    QCoro::Task<SortAvailability> reading = state_.selectedPlaylistId
        ? services_.playlists.sortAvailability(*state_.selectedPlaylistId, state_.library)
        : ready(SortAvailability{false, false, false, true});
    auto loading = load<SortAvailability>(QStringLiteral("sortAvailability"), std::move(reading),
                                          [](AppState& s, auto& value) { s.sortAvailability = value; });
    co_await std::move(loading);
}

QCoro::Task<void> AppModel::loadGuideProgrammes()
{
    // Programmes are read only for the LIVE library with a playlist; otherwise an empty map clears
    // the guide.
    QCoro::Task<ProgrammesByChannel> reading = state_.library == Library::LIVE && state_.selectedPlaylistId
        ? services_.guide.programmes(*state_.selectedPlaylistId)
        : ready(ProgrammesByChannel());
    auto loading = load<ProgrammesByChannel>(QStringLiteral("guideProgrammes"), std::move(reading),
                                             [](AppState& s, auto& value) { s.guideProgrammes = std::move(value); });
    co_await std::move(loading);
}

QCoro::Task<void> AppModel::loadCategories()
{
    using Categories = std::vector<CategorySummary>;
    QCoro::Task<Categories> reading = state_.selectedPlaylistId
        ? services_.playlists.categories(*state_.selectedPlaylistId, state_.library)
        : ready(Categories());
    // Unlike most loaders, a failed read clears the categories instead of keeping the previous
    // list.
    auto loading = load<Categories>(
        QStringLiteral("categories"), std::move(reading),
        [](AppState& s, auto& value) { s.categories = std::move(value); }, [](AppState& s) { s.categories.clear(); });
    co_await std::move(loading);
}

QCoro::Task<void> AppModel::loadBrowse(bool showLoading)
{
    // Resetting browseItems to none is what browseLoading reports as loading; passing false
    // refreshes without blanking the list.
    if (showLoading)
        set([](AppState& s) {
            s.browseItems.reset();
            s.browseFailed = false;
        });
    auto reading = services_.browsing.browse(browseRequest());
    auto loading = load<BrowseResult>(
        QStringLiteral("browse"), std::move(reading),
        [](AppState& s, auto& value) {
            s.browseItems = std::move(value);
            s.browseFailed = false;
        },
        [](AppState& s) {
            // A failure stores an empty result, so browseLoading ends, and raises browseFailed.
            s.browseItems = BrowseResult();
            s.browseFailed = true;
        });
    co_await std::move(loading);
}
