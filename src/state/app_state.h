#pragma once

// Everything the screens show, as one record the model changes only through its change step.

#include "core/models.h"
#include "data/browsing/browse_request.h"
#include "data/browsing/home_rules.h"
#include "data/guide/guide_tables.h"
#include "data/metadata/person_view.h"
#include "data/metadata/related_titles.h"
#include "core/playlist_input.h"
#include "data/playlists/playlist_progress.h"
#include "data/sync_engine/device_pairing.h"
#include "data/playlists/catalog_reader.h"
#include "data/profiles/profile_rules.h"
#include "data/settings/preferences.h"
#include "data/storage/rows.h"
#include "state/app_routes.h"
#include "state/app_search_seam.h"

#include <QHash>
#include <QSet>
#include <QVariantMap>
#include <optional>
#include <vector>

struct MetadataRecord {
    QString itemId;
    MediaMetadata metadata;
    bool operator==(const MetadataRecord&) const = default;
};

struct DetailPeopleRow {
    MediaCredit credit;
    bool crew = false;
    std::vector<FilmographyTitle> titles;
    bool operator==(const DetailPeopleRow&) const = default;
};

struct DetailPeopleRecord {
    QString itemId;
    std::vector<DetailPeopleRow> rows;
    bool operator==(const DetailPeopleRecord&) const = default;
};

struct RelatedRecord {
    QString itemId;
    QString language;
    std::optional<qint64> lastSync;
    std::vector<RelatedRow> rows;
    bool operator==(const RelatedRecord&) const = default;
};

// One level of the person/detail stack: the person shown there (none for a title-to-title step),
// the detail it was opened from, and the title opened from it.
struct PeopleFrame {
    bool fromSearch = false;
    std::optional<PersonView> person;
    std::optional<QString> selectedItemId;
    std::optional<QString> seriesId;
    std::optional<AppRoute> returnRoute;
    std::optional<MetadataRecord> metadata;
    std::optional<QString> linkedTitle;
};

struct SearchView {
    QString playlistId;
    QString query;
    std::optional<AppSearchResults> results;
    std::optional<std::vector<AppPersonResult>> people;
    bool peopleBusy = false;
    bool peopleError = false;
};

// Insertion order, a rewritten entry moves to the end, only the newest `limit` entries stay.
template <class Key, class Value>
class RecentCache {
public:
    explicit RecentCache(size_t limit = 30) : limit_(limit) {}
    void put(const Key& key, Value value)
    {
        std::erase_if(entries_, [&](const auto& entry) { return entry.first == key; });
        entries_.emplace_back(key, std::move(value));
        if (entries_.size() > limit_)
            entries_.erase(entries_.begin(), entries_.begin() + std::ptrdiff_t(entries_.size() - limit_));
    }
    const Value* find(const Key& key) const
    {
        for (const auto& entry : entries_)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }
    size_t size() const { return entries_.size(); }

private:
    size_t limit_;
    std::vector<std::pair<Key, Value>> entries_;
};

// The add and edit forms' typed values. A chosen M3U file is kept by its path and read when the
// form is sent, so typing never reads a file.
struct PlaylistDraft {
    PlaylistInput input;
    QString filePath;
    bool operator==(const PlaylistDraft&) const = default;
};

struct AppState {
    // start-up
    bool startupLoading = true;
    std::optional<QString> startupError;
    bool activePlaylistApplied = false;

    // navigation
    AppRoute route = AppRoute::profiles;
    std::optional<QString> error;
    bool busy = false;
    QHash<QString, bool> leaveGuards;
    QHash<QString, QString> focusMemory;

    // profiles
    std::vector<Profile> profiles;
    std::vector<PlaybackProgress> progress;
    std::optional<QString> activeProfileId;
    std::optional<QString> editingProfileId;
    std::optional<QString> profileLanguage;
    QString language;
    PlaybackPreferences playbackPreferences;
    SortPreferences sortPreferences;

    // playlists
    std::vector<Playlist> playlists;
    std::optional<QString> activePlaylistId;
    std::optional<QString> selectedPlaylistId;
    std::optional<QString> editingPlaylistId;

    // browsing
    Library library = Library::LIVE;
    std::optional<QString> categoryId;
    QString browseQuery;
    bool favoritesOnly = false;
    bool historyOnly = false;
    int channelIndex = 0;
    std::vector<CategorySummary> categories;
    // None while loading.
    std::optional<BrowseResult> browseItems;
    bool browseFailed = false;
    SortAvailability sortAvailability{false, false, false, true};
    AppRoute browseReturnRoute = AppRoute::home;

    // profile data
    QSet<QString> favoriteIds;
    std::vector<CatalogItem> favoriteItems;
    std::vector<CatalogItem> continueItems;
    std::vector<CatalogItem> recentItems;
    std::optional<PendingHomeRemoval> pendingHomeRemoval;
    std::vector<PendingHomeRemoval> hiddenHomeRemovals;
    bool homeRemovalWriting = false;

    // guide
    std::optional<GuideStatus> guideStatus;
    ProgrammesByChannel guideProgrammes;
    qint64 now = 0;

    // selection and detail
    std::optional<QString> selectedItemId;
    std::optional<CatalogItem> selectedItem;
    bool selectedMissing = false;
    std::vector<CatalogItem> episodes;
    std::optional<CatalogItem> nextEpisode;
    std::optional<CatalogItem> previousEpisode;
    std::optional<QString> seriesId;
    std::optional<QString> focusEpisodeId;
    std::optional<AppRoute> returnRoute;
    bool detailsLoading = false;
    std::optional<QString> detailsError;
    std::optional<MetadataRecord> metadata;
    bool metadataLoading = false;
    std::optional<QString> metadataError;
    std::optional<DetailPeopleRecord> detailPeople;
    std::optional<RelatedRecord> related;

    // person
    std::optional<PersonView> personView;

    // search
    std::optional<SearchView> searchView;

    // player
    std::optional<CatalogItem> playingItem;
    // Bumped whenever a newly resolved item is set, so the same title resolved again counts as a change.
    quint64 playingSerial = 0;
    qint64 resumePositionMs = 0;
    QStringList channelIds;
    bool offlinePlayback = false;

    // downloads
    QVariantList downloads;
    QVariantMap downloadActivity;
    std::optional<QString> offlineSeriesKey;
    AppRoute downloadsReturnRoute = AppRoute::home;

    // sync
    QVariantMap syncStatus;
    std::optional<qint64> lastSyncAt;
    AppRoute syncReturnRoute = AppRoute::profiles;
    AppRoute aboutReturnRoute = AppRoute::profiles;

    // playlist forms, the first import, pairing and the foreground refresh
    PlaylistDraft playlistDraft;
    std::optional<PlaylistImportProgress> importProgress;
    std::optional<DevicePairingState> pairingState;
    bool staleRefreshRunning = false;
};
