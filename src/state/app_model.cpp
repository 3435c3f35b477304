/*
 * Holds the model's change machinery and its derived lookups. Every change goes through set, which
 * applies the mutation, switches the text language when needed and emits changed. It then compares
 * Watched snapshots from before and after to start only the loads the changed fields feed. Loads
 * take per-key tickets from latest, so only the newest answer of a key applies. Guarded actions
 * hold busy while they run and turn failures into the error banner.
 */
#include "state/app_model.h"

#include "state/services.h"

#include "core/clock.h"
#include "data/metadata/metadata_repository.h"
#include "data/providers/provider_errors.h"
#include "data/storage/key_value_store.h"
#include "text/languages.h"
#include "text/message_table.h"

namespace {

const QString disclaimerKey = QStringLiteral("disclaimer_accepted");

// What the change step compares to decide which loads a change calls for.
struct Watched {
    std::optional<QString> selectedPlaylistId;
    Library library;
    std::optional<QString> categoryId;
    QString browseQuery;
    std::optional<QString> activeProfileId;
    bool favoritesOnly;
    bool historyOnly;
    std::optional<QString> selectedItemId;
    AppRoute route;
    quint64 playingSerial;
    // Read for the current library, so it changes both when the stored sort changes and when the
    // library switches to one with a different sort.
    TitleSort titleSort;

    explicit Watched(const AppState& s)
        : selectedPlaylistId(s.selectedPlaylistId), library(s.library), categoryId(s.categoryId),
          browseQuery(s.browseQuery), activeProfileId(s.activeProfileId), favoritesOnly(s.favoritesOnly),
          historyOnly(s.historyOnly), selectedItemId(s.selectedItemId), route(s.route), playingSerial(s.playingSerial),
          titleSort(s.sortPreferences.of(s.library).titles)
    {
    }
};

} // namespace

AppModel::AppModel(Services& services, AppServiceHooks hooks, QObject* parent)
    : QObject(parent), services_(services), hooks_(std::move(hooks))
{
    state_.language = deviceLanguage();
    state_.now = nowMs();
    // Calling start on a single-shot timer that is running restarts it, so only the last call in a
    // burst reaches the handler.
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(searchDelayMs);
    peopleSearchTimer_.setSingleShot(true);
    peopleSearchTimer_.setInterval(peopleSearchDelayMs);
    homeRemovalTimer_.setSingleShot(true);
    homeRemovalTimer_.setInterval(homeRemovalDelayMs);
    clock_.setInterval(clockTickMs);
    connect(&searchTimer_, &QTimer::timeout, this, [this] { runSearch(); });
    connect(&peopleSearchTimer_, &QTimer::timeout, this, [this] { searchPeople(); });
    connect(&homeRemovalTimer_, &QTimer::timeout, this, [this] { finishHomeRemoval(); });
    // The clock repeats and stamps now through a change step, so time-dependent readers refresh
    // every 30 s.
    connect(&clock_, &QTimer::timeout, this, [this] { set([](AppState& s) { s.now = nowMs(); }); });
}

AppModel::~AppModel()
{
    for (auto& unsubscribe : unsubscribers_)
        unsubscribe();
}

void AppModel::set(const Mutation& mutation)
{
    const Watched before(state_);
    mutation(state_);
    // The language is applied before changed is emitted, so screens re-read text already in the
    // new language. An empty language is skipped.
    if (!state_.language.isEmpty() && state_.language != currentLanguage())
        applyLanguage(state_.language);
    emit changed();

    const Watched after(state_);
    const bool browseInputs = before.selectedPlaylistId != after.selectedPlaylistId || before.library != after.library
        || before.categoryId != after.categoryId || before.browseQuery != after.browseQuery
        || before.activeProfileId != after.activeProfileId || before.favoritesOnly != after.favoritesOnly
        || before.historyOnly != after.historyOnly;
    if (browseInputs || before.titleSort != after.titleSort)
        loadBrowse();
    if (before.selectedPlaylistId != after.selectedPlaylistId || before.library != after.library) {
        loadCategories();
        loadGuideProgrammes();
        loadSortAvailability();
    }
    if (before.selectedPlaylistId != after.selectedPlaylistId)
        loadGuideStatus();
    if (before.selectedItemId != after.selectedItemId)
        loadSelectedItem();
    // The nested step that reads the new profile's preferences and language does its own
    // comparison. A different title sort there starts another browse load, which supersedes the
    // earlier one.
    if (before.activeProfileId != after.activeProfileId) {
        loadProfileData();
        set([this](AppState& s) {
            readPreferences(s);
            readLanguage(s);
        });
    }
    if ((before.route != after.route || before.playingSerial != after.playingSerial) && hooks_.setPlaybackHold) {
        // Only streaming holds the download queue; a downloaded file playing, or any other route,
        // sends no playlist.
        const bool streaming = state_.route == AppRoute::player && state_.playingItem && !state_.offlinePlayback;
        hooks_.setPlaybackHold(streaming ? std::optional(state_.playingItem->playlistId) : std::nullopt);
    }
    // A pending home removal is finished as soon as the viewer leaves home or the active profile
    // differs from the one it was made under.
    if (state_.pendingHomeRemoval
        && (state_.route != AppRoute::home || state_.activeProfileId != state_.pendingHomeRemoval->profileId))
        finishHomeRemoval();
    if (before.route == AppRoute::player && state_.route != AppRoute::player && !deferredStores_.empty()) {
        // Store changes deferred during playback are replayed once the player closes. The member
        // is emptied before the replay, so the same set is not replayed twice.
        const StoreSet deferred = deferredStores_;
        deferredStores_ = {};
        onStoresChanged(deferred);
    }
}

void AppModel::touch()
{
    set([](AppState&) {});
}

quint64 AppModel::latest(const QString& key)
{
    // Each call takes the next ticket for the key, starting at 1. Load A takes 1 and load B takes
    // 2; A's late answer then fails holds and is dropped.
    return ++loadCounters_[key];
}

void AppModel::mutate(Action action)
{
    // A second action while one runs is dropped, not queued.
    if (state_.busy)
        return;
    set([](AppState& s) { s.busy = true; });
    runGuarded(std::move(action));
}

QCoro::Task<void> AppModel::runGuarded(Action action)
{
    const QPointer<AppModel> self = this;
    std::exception_ptr failure;
    try {
        auto running = action();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The error and the busy clearing arrive as two change steps, error first.
    if (failure) {
        const QString message = failureMessage(failure);
        set([&](AppState& s) { s.error = message; });
    }
    set([](AppState& s) { s.busy = false; });
}

QString AppModel::failureMessage(std::exception_ptr failure)
{
    try {
        // Rethrowing lets the handlers match on the exception type; only those two types carry
        // their own message.
        std::rethrow_exception(failure);
    } catch (const ValidationError& error) {
        return error.message();
    } catch (const ProviderException& error) {
        return error.message();
    } catch (...) {
    }
    return S().errSaveChanges;
}

std::optional<Profile> AppModel::activeProfile() const
{
    if (!state_.activeProfileId)
        return std::nullopt;
    for (const auto& profile : state_.profiles)
        if (profile.id == *state_.activeProfileId)
            return profile;
    return std::nullopt;
}

std::optional<Playlist> AppModel::playlist(const QString& id) const
{
    for (const auto& playlist : state_.playlists)
        if (playlist.id == id)
            return playlist;
    return std::nullopt;
}

std::optional<Playlist> AppModel::selectedPlaylist() const
{
    if (!state_.selectedPlaylistId)
        return std::nullopt;
    return playlist(*state_.selectedPlaylistId);
}

bool AppModel::disclaimerAccepted() const
{
    return services_.keyValues.get(disclaimerKey) == QStringLiteral("1");
}

bool AppModel::insideProfile() const
{
    if (!activeProfile())
        return false;
    switch (state_.route) {
    case AppRoute::profiles:
    case AppRoute::edit:
        return false;
    case AppRoute::about:
        // About and sync count as inside a profile unless they were opened from the profiles
        // screen.
        return state_.aboutReturnRoute != AppRoute::profiles;
    case AppRoute::sync:
        return state_.syncReturnRoute != AppRoute::profiles;
    default:
        return true;
    }
}

std::vector<PlaybackProgress> AppModel::profileProgress() const
{
    std::vector<PlaybackProgress> rows;
    if (!state_.activeProfileId)
        return rows;
    for (const auto& row : state_.progress)
        if (row.profileId == *state_.activeProfileId)
            rows.push_back(row);
    return rows;
}

bool AppModel::metadataConfigured() const
{
    return services_.metadata.people() != nullptr;
}

bool AppModel::peopleSearchEnabled() const
{
    return metadataConfigured() && bool(hooks_.search.people);
}

// The write happens inside an empty mutation, so changed is emitted and screens re-read
// disclaimerAccepted.
void AppModel::acceptDisclaimer()
{
    set([this](AppState&) { services_.keyValues.set(disclaimerKey, QStringLiteral("1")); });
}
