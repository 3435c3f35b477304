// Start-up, the active playlist, and what the model hears from the database and the services.

#include "state/app_model.h"

#include "state/services.h"

#include "core/clock.h"
#include "data/downloads/download_repository.h"
#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/settings/preferences.h"
#include "data/settings/profile_settings.h"
#include "data/storage/database.h"
#include "data/sync_engine/sync_engine.h"
#include "state/app_status_maps.h"
#include "text/message_table.h"

// Runs once. It subscribes to the database, profile, sync and download notices first, then reads
// profiles, then playlists, then downloads, and only then starts the clock and the optional
// scheduler, download and sync hooks, in that order.
QCoro::Task<void> AppModel::start()
{
    if (started_)
        co_return;
    started_ = true;
    // Each resume after an await checks this guard, so a model destroyed during a read is not
    // touched.
    const QPointer<AppModel> self = this;
    unsubscribers_.push_back(services_.database.changes().subscribe([this](StoreSet stores) { onStoresChanged(stores); }));
    unsubscribers_.push_back(services_.users.onProfilesChanged([this] {
        auto profiles = services_.users.profiles();
        set([&](AppState& s) { s.profiles = std::move(profiles); });
    }));
    unsubscribers_.push_back(services_.syncEngine.subscribe([this] {
        const SyncStatus& status = services_.syncEngine.status();
        onSyncStatus(syncStatusMap(status), status.lastSyncAt);
    }));
    set([this](AppState& s) {
        s.syncStatus = syncStatusMap(services_.syncEngine.status());
        s.lastSyncAt = services_.syncEngine.status().lastSyncAt;
    });
    unsubscribers_.push_back(services_.downloads.onActivity(
        [this](const DownloadActivity& activity) { onDownloadActivity(downloadActivityMap(activity)); }));

    auto readingProfiles = readProfiles();
    co_await std::move(readingProfiles);
    if (!self)
        co_return;
    auto loadingPlaylists = loadPlaylists();
    co_await std::move(loadingPlaylists);
    if (!self)
        co_return;
    loadDownloads();
    clock_.start();

    if (hooks_.startScheduler)
        hooks_.startScheduler();
    if (hooks_.startDownloads)
        hooks_.startDownloads();
    // A failed sync is ignored here; touch runs when the sync ends, either way, if the model still
    // exists.
    if (hooks_.startSync) {
        try {
            auto syncing = hooks_.startSync();
            co_await std::move(syncing);
        } catch (...) {
            // the engine reports its own status
        }
        if (self)
            touch();
    }
}

QCoro::Task<void> AppModel::readProfiles()
{
    // Read in one piece so a failure leaves neither half applied.
    const QPointer<AppModel> self = this;
    std::vector<Profile> profiles;
    std::vector<PlaybackProgress> progress;
    bool failed = false;
    try {
        profiles = services_.users.profiles();
        auto reading = services_.users.progress();
        progress = co_await std::move(reading);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    set([&](AppState& s) {
        // Loading ends on both paths; a failure sets startupError and keeps the earlier profiles
        // and progress.
        s.startupLoading = false;
        if (failed) {
            s.startupError = S().errReadProfiles;
            return;
        }
        s.startupError.reset();
        s.profiles = std::move(profiles);
        s.progress = std::move(progress);
    });
}

// With profiles already read (startupLoading false), a retry reloads playlists; otherwise it reads
// profiles again. Neither coroutine is awaited.
void AppModel::retryStartup()
{
    if (!state_.startupLoading) {
        loadPlaylists();
        return;
    }
    readProfiles();
}

// Keeps the stored active playlist only if that playlist is loaded; activePlaylistApplied becomes
// true on every path, a failed read included.
void AppModel::applyActivePlaylist()
{
    std::optional<QString> stored;
    try {
        stored = services_.activePlaylist.get();
    } catch (...) {
        set([](AppState& s) {
            s.error = S().errReadActivePlaylist;
            s.activePlaylistApplied = true;
        });
        return;
    }
    const std::optional<QString> valid = stored && playlist(*stored) ? stored : std::nullopt;
    set([&](AppState& s) {
        s.activePlaylistId = valid;
        s.activePlaylistApplied = true;
    });
    // A stored id naming a missing playlist is cleared in storage too; a failure there is ignored.
    if (stored && !valid) {
        try {
            services_.activePlaylist.select(std::nullopt, false);
        } catch (...) {
            // cleared again after the next playlist load
        }
    }
    // If the browsed playlist is gone, the selection is cleared and screens showing its content go
    // home; the player does so only when streaming, as offline playback plays a downloaded file.
    if (state_.selectedPlaylistId && !playlist(*state_.selectedPlaylistId)) {
        set([](AppState& s) {
            s.selectedPlaylistId.reset();
            s.selectedItemId.reset();
        });
        const AppRoute route = state_.route;
        const bool streaming = route == AppRoute::player && state_.playingItem && !state_.offlinePlayback;
        if (route == AppRoute::browsePlaylist || route == AppRoute::detail || streaming)
            showHome();
    }
}

// Downloads always reload. While the player is shown, a playlist change may first leave a removed
// playlist's player, and every other changed store is put in deferredStores_ instead of being
// reloaded.
void AppModel::onStoresChanged(StoreSet stores)
{
    if (stores.contains(Store::downloads))
        loadDownloads();
    if (state_.route == AppRoute::player && stores.contains(Store::playlists))
        leavePlayerOfRemovedPlaylist();
    if (state_.route == AppRoute::player) {
        for (const Store store : allStores)
            if (store != Store::downloads && stores.contains(store))
                deferredStores_.insert(store);
        return;
    }
    if (stores.contains(Store::playlists))
        loadPlaylists();
    if (stores.intersects({Store::items, Store::categories, Store::playlists})) {
        loadCategories();
        loadSortAvailability();
    }
    // Favourite or progress changes reload the browse list only when it is filtered by them.
    if (stores.contains(Store::items) || (stores.contains(Store::favorites) && state_.favoritesOnly)
        || (stores.contains(Store::progress) && state_.historyOnly))
        loadBrowse(false);
    if (stores.contains(Store::items))
        loadSelectedItem();
    if (stores.intersects({Store::items, Store::favorites, Store::progress}))
        loadProfileData();
    if (stores.contains(Store::progress))
        loadProgress();
    if (stores.contains(Store::guideStatus))
        loadGuideStatus();
    if (stores.intersects({Store::programmes, Store::items}))
        loadGuideProgrammes();
}

// The status is always stored, but the profile's playback, sort and language settings are reread
// only when lastSyncAt changed; playback preferences are left alone while the player is shown.
void AppModel::onSyncStatus(QVariantMap status, std::optional<qint64> lastSyncAt)
{
    const bool newData = lastSyncAt != state_.lastSyncAt;
    set([&](AppState& s) {
        s.syncStatus = std::move(status);
        s.lastSyncAt = lastSyncAt;
    });
    if (!newData)
        return;
    const std::optional<QString> profile = state_.activeProfileId;
    if (state_.route != AppRoute::player)
        set([&](AppState& s) {
            s.playbackPreferences = profile ? services_.playbackPreferences.read(*profile) : PlaybackPreferences();
        });
    const SortPreferences sorting = profile ? services_.sortPreferences.read(*profile) : SortPreferences();
    if (sorting != state_.sortPreferences)
        set([&](AppState& s) { s.sortPreferences = sorting; });
    const std::optional<QString> language = profile ? services_.profileSettings.language(*profile) : std::nullopt;
    if (language != state_.profileLanguage)
        set([this](AppState& s) { readLanguage(s); });
}

void AppModel::onDownloadActivity(QVariantMap activity)
{
    set([&](AppState& s) { s.downloadActivity = std::move(activity); });
}
