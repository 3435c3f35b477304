#pragma once

// The one observable state object of the interface. Screens read its state and call its actions;
// every change goes through one change step that notifies the screens once and starts the loads
// the change calls for. The actions live in files by concern (start-up, navigation, catalog,
// detail, search); this header is their common machinery.

#include "state/app_hooks.h"
#include "state/app_state.h"

#include "core/errors.h"
#include "data/settings/poster_size.h"
#include "data/storage/change_bus.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class Services;
class DownloadRepository;
class AppLists;

class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString route READ routeText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool startupLoading READ startupLoading NOTIFY changed)
    Q_PROPERTY(QString startupError READ startupErrorText NOTIFY changed)
    Q_PROPERTY(bool activePlaylistApplied READ activePlaylistApplied NOTIFY changed)
    Q_PROPERTY(bool disclaimerAccepted READ disclaimerAccepted NOTIFY changed)
    Q_PROPERTY(bool insideProfile READ insideProfile NOTIFY changed)
    Q_PROPERTY(QVariantList profiles READ profilesVariant NOTIFY changed)
    Q_PROPERTY(QString activeProfileId READ activeProfileIdText NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QVariantList playlists READ playlistsVariant NOTIFY changed)
    Q_PROPERTY(QString activePlaylistId READ activePlaylistIdText NOTIFY changed)
    Q_PROPERTY(QString selectedPlaylistId READ selectedPlaylistIdText NOTIFY changed)
    Q_PROPERTY(QString library READ libraryText NOTIFY changed)
    Q_PROPERTY(QString categoryId READ categoryIdText NOTIFY changed)
    Q_PROPERTY(QString browseQuery READ browseQuery NOTIFY changed)
    Q_PROPERTY(bool favoritesOnly READ favoritesOnly NOTIFY changed)
    Q_PROPERTY(bool historyOnly READ historyOnly NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categoriesVariant NOTIFY changed)
    Q_PROPERTY(bool browseLoading READ browseLoading NOTIFY changed)
    Q_PROPERTY(bool browseFailed READ browseFailed NOTIFY changed)
    Q_PROPERTY(int browseCount READ browseCount NOTIFY changed)
    Q_PROPERTY(QVariantList favoriteItems READ favoriteItemsVariant NOTIFY changed)
    Q_PROPERTY(QVariantList continueItems READ continueItemsVariant NOTIFY changed)
    Q_PROPERTY(QVariantList recentItems READ recentItemsVariant NOTIFY changed)
    Q_PROPERTY(bool homeRemovalPending READ homeRemovalPending NOTIFY changed)
    Q_PROPERTY(QVariantMap selectedItem READ selectedItemVariant NOTIFY changed)
    Q_PROPERTY(bool selectedMissing READ selectedMissing NOTIFY changed)
    Q_PROPERTY(QVariantList episodes READ episodesVariant NOTIFY changed)
    Q_PROPERTY(bool detailsLoading READ detailsLoading NOTIFY changed)
    Q_PROPERTY(QString detailsError READ detailsErrorText NOTIFY changed)
    Q_PROPERTY(QVariantMap metadata READ metadataVariant NOTIFY changed)
    Q_PROPERTY(bool metadataLoading READ metadataLoading NOTIFY changed)
    Q_PROPERTY(QString metadataError READ metadataErrorText NOTIFY changed)
    Q_PROPERTY(QVariantMap personView READ personViewVariant NOTIFY changed)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY changed)
    Q_PROPERTY(QVariantMap searchResults READ searchResultsVariant NOTIFY changed)
    Q_PROPERTY(qint64 now READ now NOTIFY changed)
    // Playback, downloads and profiles.
    Q_PROPERTY(QVariantMap playingItem READ playingItemVariant NOTIFY changed)
    Q_PROPERTY(int playingSerial READ playingSerial NOTIFY changed)
    Q_PROPERTY(qint64 resumePositionMs READ resumePositionMs NOTIFY changed)
    Q_PROPERTY(bool offlinePlayback READ offlinePlayback NOTIFY changed)
    Q_PROPERTY(bool canChangeChannel READ canChangeChannel NOTIFY changed)
    Q_PROPERTY(QVariantMap nextEpisode READ nextEpisodeVariant NOTIFY changed)
    Q_PROPERTY(QVariantMap previousEpisode READ previousEpisodeVariant NOTIFY changed)
    Q_PROPERTY(QVariantMap playbackPreferences READ playbackPreferencesVariant NOTIFY changed)
    Q_PROPERTY(QVariantList downloads READ downloadsVariant NOTIFY changed)
    Q_PROPERTY(QVariantMap downloadActivity READ downloadActivityVariant NOTIFY changed)
    Q_PROPERTY(QString downloadTab READ downloadTabText NOTIFY changed)
    Q_PROPERTY(QString offlineSeriesKey READ offlineSeriesKeyText NOTIFY changed)
    // The downloads screens (app_model_qml_downloads.cpp).
    Q_PROPERTY(qint64 downloadsUsedBytes READ downloadsUsedBytes NOTIFY changed)
    Q_PROPERTY(QVariantMap downloadProgress READ downloadProgressVariant NOTIFY changed)
    Q_PROPERTY(QString editingProfileId READ editingProfileIdText NOTIFY changed)
    Q_PROPERTY(QString profileLanguage READ profileLanguageText NOTIFY changed)
    Q_PROPERTY(QString posterSize READ posterSizeText NOTIFY changed)
    // Playlists, sync and pairing.
    Q_PROPERTY(QVariantMap playlistDraft READ playlistDraftVariant NOTIFY changed)
    Q_PROPERTY(QVariantMap importProgress READ importProgressVariant NOTIFY changed)
    Q_PROPERTY(QString editingPlaylistId READ editingPlaylistIdText NOTIFY changed)
    Q_PROPERTY(QVariantMap syncStatus READ syncStatusVariant NOTIFY changed)
    Q_PROPERTY(QVariant lastSyncAt READ lastSyncAtVariant NOTIFY changed)
    Q_PROPERTY(QVariantMap pairingState READ pairingStateVariant NOTIFY changed)
    Q_PROPERTY(bool staleRefreshRunning READ staleRefreshRunning NOTIFY changed)
    // The screens' list models and the sort sheet (state/lists).
    Q_PROPERTY(QAbstractItemModel* browseList READ browseList CONSTANT)
    Q_PROPERTY(QAbstractItemModel* categoryList READ categoryList CONSTANT)
    Q_PROPERTY(QAbstractItemModel* continueList READ continueList CONSTANT)
    Q_PROPERTY(QAbstractItemModel* favoriteList READ favoriteList CONSTANT)
    Q_PROPERTY(QAbstractItemModel* recentList READ recentList CONSTANT)
    Q_PROPERTY(QVariantMap sortSheet READ sortSheetVariant NOTIFY changed)
    // The detail screen's view of the selected title (app_model_qml.cpp).
    Q_PROPERTY(QVariantMap detailView READ detailViewVariant NOTIFY changed)
    Q_PROPERTY(QVariantMap sortPreferences READ sortPreferencesVariant NOTIFY changed)
    // The person and search screens (app_model_qml_find.cpp).
    Q_PROPERTY(QVariantMap personPage READ personPageVariant NOTIFY changed)
    Q_PROPERTY(QVariantMap searchPage READ searchPageVariant NOTIFY changed)

public:
    using Mutation = std::function<void(AppState&)>;
    using Action = std::function<QCoro::Task<void>()>;

    static constexpr int clockTickMs = 30'000;
    static constexpr int searchDelayMs = 120;
    static constexpr int peopleSearchDelayMs = 400;
    static constexpr int homeRemovalDelayMs = 5'000;

    explicit AppModel(Services& services, AppServiceHooks hooks = {}, QObject* parent = nullptr);
    ~AppModel() override;

    const AppState& state() const { return state_; }

    // Derived values.
    std::optional<Profile> activeProfile() const;
    std::optional<Playlist> selectedPlaylist() const;
    std::optional<Playlist> playlist(const QString& id) const;
    bool disclaimerAccepted() const;
    bool insideProfile() const;
    std::vector<PlaybackProgress> profileProgress() const;
    bool peopleSearchEnabled() const;
    bool metadataConfigured() const;

    // Start-up and life cycle.
    QCoro::Task<void> start();
    Q_INVOKABLE void retryStartup();
    // The sync engine's status changed; `lastSyncAt` is when it last finished a sync.
    void onSyncStatus(QVariantMap status, std::optional<qint64> lastSyncAt);
    // The download queue's activity changed.
    void onDownloadActivity(QVariantMap activity);

    // Navigation.
    Q_INVOKABLE void back();
    Q_INVOKABLE void goHome();
    Q_INVOKABLE void goProfiles();
    Q_INVOKABLE void showHome();
    Q_INVOKABLE void showProfiles();
    Q_INVOKABLE void showPlaylists();
    Q_INVOKABLE void showSettings();
    Q_INVOKABLE void showSync();
    Q_INVOKABLE void showAbout();
    Q_INVOKABLE void showDownloads();
    Q_INVOKABLE void dismissError();
    Q_INVOKABLE void acceptDisclaimer();
    // Leave guards: whether a screen holds unsaved input, by guard key. Registering notifies no one
    // (nothing shows them); goHome and goProfiles empty the registry.
    Q_INVOKABLE void setLeaveGuard(const QString& key, bool dirty);
    Q_INVOKABLE void removeLeaveGuard(const QString& key);
    Q_INVOKABLE bool hasUnsavedInput() const;
    // Chooses the profile (the profile picker).
    Q_INVOKABLE void selectProfile(const QString& profileId);

    // Playlists and libraries.
    void selectPlaylist(const Playlist& playlist);
    Q_INVOKABLE void browseActivePlaylist();
    void selectLibrary(Library library);
    Q_INVOKABLE void filterCategory(const QString& categoryId);
    Q_INVOKABLE void search(const QString& text);
    Q_INVOKABLE void showFavorites();
    Q_INVOKABLE void showHistory();
    Q_INVOKABLE void retryBrowse();
    void saveSort(Library library, LibrarySort sort);
    void saveSorts(SortPreferences preferences);
    Q_INVOKABLE void refreshGuide();

    // Opening titles.
    void selectCategoryItem(const CatalogItem& item, int index);
    void selectHomeItem(const CatalogItem& item);
    void openSearchItem(const CatalogItem& item);
    void openSearchCategory(const CategorySummary& category);
    void selectEpisode(const CatalogItem& episode);
    void selectLinkedTitle(const CatalogItem& item);
    void selectPersonTitle(const FilmographyTitle& title);
    void toggleFavorite(const CatalogItem& item);

    // Detail and person.
    void refreshDetails(std::optional<CatalogItem> item = std::nullopt, bool force = false);
    void openPerson(const MediaCredit& credit);
    void openSearchPerson(const AppPersonResult& result);
    void loadPerson();

    // Home rows.
    void removeFromHome(HomeRow row, const CatalogItem& item);
    Q_INVOKABLE void undoHomeRemoval();
    Q_INVOKABLE void finishHomeRemoval();

    // Search.
    Q_INVOKABLE void showSearch();
    Q_INVOKABLE void setSearchQuery(const QString& text);
    Q_INVOKABLE void searchPeople();

    // Playback (app_playback_actions.cpp). Start positions handed to the player are the chosen
    // position less 10 s, never below 0, so playback picks up a little before where it stopped.
    static constexpr qint64 resumeLeadInMs = 10'000;
    // Plays the selected title: its downloaded copy when one is complete, else its stream.
    Q_INVOKABLE void play(qint64 positionMs);
    void playEpisode(const CatalogItem& episode, qint64 positionMs = 0);
    Q_INVOKABLE void playNextEpisode();
    Q_INVOKABLE void playPreviousEpisode();
    // The playing channel is live and the line-up has another channel to step to.
    bool canChangeChannel() const;
    // A signed number of channels along the line-up, wrapping at its ends.
    Q_INVOKABLE void changeChannel(int step);
    // The stream URL of a title (the live preview).
    QCoro::Task<QString> resolveStream(CatalogItem item);
    // A checkpoint from the player: always saved; it moves resumePositionMs only when it is the
    // active profile's and the playing item's.
    void saveProgress(PlaybackProgress progress);
    void savePlaybackPreferences(PlaybackPreferences preferences);

    // Downloads (app_download_actions.cpp).
    void download(std::vector<CatalogItem> episodes, std::optional<CatalogItem> item);
    Q_INVOKABLE void pauseDownload(const QString& id);
    Q_INVOKABLE void resumeDownload(const QString& id);
    Q_INVOKABLE void removeDownloads(const QStringList& ids);
    Q_INVOKABLE void pauseAllDownloads();
    Q_INVOKABLE void resumeAllDownloads();
    Q_INVOKABLE void moveDownloadToFront(const QString& id);
    // Plays a finished download from its file; no position: from the saved progress when it can resume.
    void playDownload(const QString& downloadId, std::optional<qint64> positionMs = std::nullopt);
    Q_INVOKABLE void openOfflineSeries(const QString& key);
    void selectDownloadTab(DownloadTab tab);

    // Profiles (app_profile_actions.cpp). No id: a new profile.
    void editProfile(std::optional<QString> profileId);
    Q_INVOKABLE void saveProfile(const QString& name, int avatar);
    Q_INVOKABLE void deleteProfile();
    // None follows the device's language.
    void saveLanguage(std::optional<QString> code);
    void savePosterSize(PosterSize size);
    // The poster size of the active profile, else the device's.
    PosterSize posterSize() const;

    // The same playback, download and profile actions for QML, by id and by name
    // (app_model_qml_playback.cpp).
    Q_INVOKABLE void playEpisodeById(const QString& itemId, qint64 positionMs);
    Q_INVOKABLE void reportProgress(const QString& itemId, qint64 positionMs, qint64 durationMs);
    // Only the keys present change.
    Q_INVOKABLE void savePlaybackPreferencesFrom(const QVariantMap& changes);
    // Answers with streamResolved.
    Q_INVOKABLE void resolveStreamFor(const QString& itemId);
    Q_INVOKABLE void downloadItemById(const QString& itemId);
    Q_INVOKABLE void downloadEpisodesByIds(const QString& seriesItemId, const QStringList& episodeIds);
    // A negative position: from the saved progress.
    Q_INVOKABLE void playDownloadById(const QString& id, qint64 positionMs);
    Q_INVOKABLE void selectDownloadTab(const QString& tab);
    // "" edits a new profile.
    Q_INVOKABLE void editProfile(const QString& profileId);
    // "" follows the device's language.
    Q_INVOKABLE void saveLanguage(const QString& code);
    Q_INVOKABLE void savePosterSize(const QString& size);

    // The same actions for QML, by id, name or position.
    Q_INVOKABLE void selectPlaylistById(const QString& playlistId);
    Q_INVOKABLE void selectLibraryByName(const QString& library);
    Q_INVOKABLE QVariantMap browseItemAt(int index) const;
    Q_INVOKABLE void selectCategoryItemAt(int index);
    Q_INVOKABLE void selectHomeItemById(const QString& itemId);
    Q_INVOKABLE void selectEpisodeById(const QString& itemId);
    Q_INVOKABLE void toggleFavoriteById(const QString& itemId);
    Q_INVOKABLE void removeFromHomeById(const QString& row, const QString& itemId);
    Q_INVOKABLE void openCastMember(int index, bool crew);

    // Playlists (app_playlist_actions.cpp).
    Q_INVOKABLE void addPlaylistScreen();
    void updatePlaylistDraft(PlaylistDraft draft);
    Q_INVOKABLE void updatePlaylistDraft(const QVariantMap& draft);
    // Shows the import screen; a failure returns to the form with everything typed.
    void addPlaylist(PlaylistDraft draft);
    Q_INVOKABLE void addPlaylist(const QVariantMap& draft);
    Q_INVOKABLE void retryImport(bool clear = false);
    // Allowed while busy: it is how the import that keeps the model busy ends.
    Q_INVOKABLE void cancelImport();
    Q_INVOKABLE void editPlaylistScreen(const QString& playlistId);
    void savePlaylist(PlaylistDraft draft);
    Q_INVOKABLE void savePlaylist(const QVariantMap& draft);
    Q_INVOKABLE void refreshPlaylist(const QString& playlistId);
    Q_INVOKABLE void clearAndRefreshPlaylist(const QString& playlistId);
    Q_INVOKABLE void cancelPlaylistRefresh(const QString& playlistId);
    Q_INVOKABLE void deletePlaylist(const QString& playlistId);
    // The window came to the front: the sync engine hears it, and stale catalogs are refreshed
    // (one refresh at a time).
    Q_INVOKABLE void refreshStale();

    // Sync and pairing (app_sync_actions.cpp). Outcomes arrive as sync status changes.
    Q_INVOKABLE void syncSendCode(const QString& email);
    Q_INVOKABLE void syncVerifyCode(const QString& code);
    Q_INVOKABLE void syncCancelCode();
    Q_INVOKABLE void syncUnlock(const QString& passphrase);
    Q_INVOKABLE void syncNow();
    Q_INVOKABLE void syncSignOut();
    Q_INVOKABLE void syncResetAccount();
    Q_INVOKABLE void startPairing();
    Q_INVOKABLE void stopPairing(bool notify = true);
    const DevicePairing* pairing() const { return pairing_.get(); }

    // Property readers.
    QString routeText() const { return routeName(state_.route); }
    bool busy() const { return state_.busy; }
    QString errorText() const { return state_.error.value_or(QString()); }
    bool startupLoading() const { return state_.startupLoading; }
    QString startupErrorText() const { return state_.startupError.value_or(QString()); }
    bool activePlaylistApplied() const { return state_.activePlaylistApplied; }
    QVariantList profilesVariant() const;
    QString activeProfileIdText() const { return state_.activeProfileId.value_or(QString()); }
    QString language() const { return state_.language; }
    QVariantList playlistsVariant() const;
    QString activePlaylistIdText() const { return state_.activePlaylistId.value_or(QString()); }
    QString selectedPlaylistIdText() const { return state_.selectedPlaylistId.value_or(QString()); }
    QString libraryText() const { return name(state_.library); }
    QString categoryIdText() const { return state_.categoryId.value_or(QString()); }
    QString browseQuery() const { return state_.browseQuery; }
    bool favoritesOnly() const { return state_.favoritesOnly; }
    bool historyOnly() const { return state_.historyOnly; }
    QVariantList categoriesVariant() const;
    bool browseLoading() const { return !state_.browseItems; }
    bool browseFailed() const { return state_.browseFailed; }
    int browseCount() const { return state_.browseItems ? state_.browseItems->size() : 0; }
    QVariantList favoriteItemsVariant() const;
    QVariantList continueItemsVariant() const;
    QVariantList recentItemsVariant() const;
    bool homeRemovalPending() const { return bool(state_.pendingHomeRemoval); }
    QVariantMap selectedItemVariant() const;
    bool selectedMissing() const { return state_.selectedMissing; }
    QVariantList episodesVariant() const;
    bool detailsLoading() const { return state_.detailsLoading; }
    QString detailsErrorText() const { return state_.detailsError.value_or(QString()); }
    QVariantMap metadataVariant() const;
    bool metadataLoading() const { return state_.metadataLoading; }
    QString metadataErrorText() const { return state_.metadataError.value_or(QString()); }
    QVariantMap personViewVariant() const;
    QString searchQuery() const { return state_.searchView ? state_.searchView->query : QString(); }
    QVariantMap searchResultsVariant() const;
    qint64 now() const { return state_.now; }
    QVariantMap playingItemVariant() const;
    int playingSerial() const { return int(state_.playingSerial); }
    qint64 resumePositionMs() const { return state_.resumePositionMs; }
    bool offlinePlayback() const { return state_.offlinePlayback; }
    QVariantMap nextEpisodeVariant() const;
    QVariantMap previousEpisodeVariant() const;
    QVariantMap playbackPreferencesVariant() const;
    QVariantList downloadsVariant() const { return state_.downloads; }
    QVariantMap downloadActivityVariant() const { return state_.downloadActivity; }
    QString downloadTabText() const { return name(state_.downloadTab); }
    QString offlineSeriesKeyText() const { return state_.offlineSeriesKey.value_or(QString()); }
    // The downloads screens (app_model_qml_downloads.cpp): the space the downloads use, as the
    // queue totals it; the active profile's progress on downloaded titles by id; a size as text.
    qint64 downloadsUsedBytes() const;
    QVariantMap downloadProgressVariant() const;
    Q_INVOKABLE QString formatBytes(qint64 bytes) const;
    QString editingProfileIdText() const { return state_.editingProfileId.value_or(QString()); }
    QString profileLanguageText() const { return state_.profileLanguage.value_or(QString()); }
    QString posterSizeText() const;
    QVariantMap playlistDraftVariant() const;
    QVariantMap importProgressVariant() const;
    QString editingPlaylistIdText() const { return state_.editingPlaylistId.value_or(QString()); }
    QVariantMap syncStatusVariant() const { return state_.syncStatus; }
    QVariant lastSyncAtVariant() const { return state_.lastSyncAt ? QVariant(*state_.lastSyncAt) : QVariant(); }
    QVariantMap pairingStateVariant() const;
    bool staleRefreshRunning() const { return state_.staleRefreshRunning; }

    // The settings screen's sorting: { LIVE: { categorySort, titleSort }, … } by stored codes
    // (app_settings_qml.cpp). Saving takes the same shape; only the libraries and parts present
    // change, and an unknown code saves nothing.
    QVariantMap sortPreferencesVariant() const;
    Q_INVOKABLE void saveSortsFrom(const QVariantMap& sorts);
    // The screens' list models and the sort sheet (state/lists, app_lists_qml.cpp).
    AppLists& lists() const;
    QAbstractItemModel* browseList() const;
    QAbstractItemModel* categoryList() const;
    QAbstractItemModel* continueList() const;
    QAbstractItemModel* favoriteList() const;
    QAbstractItemModel* recentList() const;
    QVariantMap sortSheetVariant() const;
    Q_INVOKABLE void toggleFavoriteAt(int index);
    // Orders by their stored codes; an empty code keeps that order.
    Q_INVOKABLE void saveLibrarySort(const QString& categoryOrder, const QString& titleOrder);
    // The shown channel's guide: now, next and the upcoming programmes after them.
    Q_INVOKABLE QVariantMap guideAt(int index) const;

    // The detail screen (app_model_qml.cpp): favourite, progress by item, the continue episode, the
    // opening season, the playlist's type, people and related rows; its actions by id and position.
    QVariantMap detailViewVariant() const;
    Q_INVOKABLE void refreshDetailsNow();
    // The person of a people row (the row's "See all").
    Q_INVOKABLE void openDetailPeopleRow(int row);
    // A title of a people row or a related row.
    Q_INVOKABLE void selectDetailTitleById(const QString& itemId);
    // The control to focus when a screen comes back, by screen key ("detail:" + item id); storing
    // it notifies no one.
    Q_INVOKABLE void rememberFocus(const QString& key, const QString& focusKey);
    Q_INVOKABLE QString rememberedFocus(const QString& key) const;
    // The person and search screens (app_model_qml_find.cpp). The pages are the person and search
    // views as those screens read them; actions take the ids the pages hand out. Focus keys say
    // which result a screen focuses when the viewer comes back to it; they notify no one.
    QVariantMap personPageVariant() const;
    QVariantMap searchPageVariant() const;
    Q_INVOKABLE void retryPerson();
    Q_INVOKABLE void selectPersonTitleById(const QString& itemId);
    Q_INVOKABLE void openSearchItemById(const QString& itemId);
    Q_INVOKABLE void openSearchCategoryById(const QString& categoryId);
    Q_INVOKABLE void openSearchPersonById(qint64 personId);
    Q_INVOKABLE void setFocusKey(const QString& scope, const QString& key);
    Q_INVOKABLE QString focusKey(const QString& scope) const;

    // The person/detail stack, newest last.
    const std::vector<PeopleFrame>& peopleFrames() const { return peopleFrames_; }
    // How many detail loads and person loads have begun.
    quint64 detailGeneration() const { return detailGeneration_; }

signals:
    // Once per change step.
    void changed();
    // The answer to resolveStreamFor: the URL, or the message of why there is none.
    void streamResolved(const QString& itemId, const QString& url, const QString& error);

private:
    // The change step.
    void set(const Mutation& mutation);
    // Notifies without changing anything.
    void touch();
    // Newest-wins: a ticket for the key; the ticket holds while no newer one was taken.
    quint64 latest(const QString& key);
    bool holds(const QString& key, quint64 ticket) const { return loadCounters_.value(key) == ticket; }
    // A guarded action: ignored while busy, its failure shown in the banner, busy cleared at the end.
    void mutate(Action action);
    QCoro::Task<void> runGuarded(Action action);
    static QString failureMessage(std::exception_ptr failure);

    template <class T>
    QCoro::Task<void> load(QString key, QCoro::Task<T> source, std::function<void(AppState&, T&)> apply,
                           Mutation onError = {});

    // Loaders (app_loaders.cpp).
    QCoro::Task<void> loadProgress();
    QCoro::Task<void> loadPlaylists();
    QCoro::Task<void> loadDownloads();
    QCoro::Task<void> loadProfileData();
    QCoro::Task<void> loadSelectedItem();
    QCoro::Task<void> loadSelectedDependents();
    QCoro::Task<void> loadGuideStatus();
    QCoro::Task<void> loadSortAvailability();
    QCoro::Task<void> loadGuideProgrammes();
    QCoro::Task<void> loadCategories();
    QCoro::Task<void> loadBrowse(bool showLoading = true);
    BrowseRequest browseRequest() const;
    void readPreferences(AppState& state) const;
    void readLanguage(AppState& state) const;

    // Start-up (app_startup.cpp).
    QCoro::Task<void> readProfiles();
    void applyActivePlaylist();
    void onStoresChanged(StoreSet stores);

    // Navigation (app_navigation.cpp).
    bool leaveDeepScreen();

    // Catalog (app_catalog_actions.cpp).
    void openPlaylist(const QString& playlistId);
    void syncGuideIfStale(std::optional<QString> playlistId = std::nullopt);
    void openItem(const CatalogItem& item, int index, const QStringList& lineup);
    void selectCollection(bool history);
    void writeHomeRemoval();
    std::optional<PlaybackProgress> progressFor(const CatalogItem& item) const;
    void openLibraryItem(const CatalogItem& item, const QStringList& lineup);

    // Detail (app_detail_loads.cpp).
    void showSeries(const QString& seriesId, std::optional<QString> episodeId);
    void returnToDetail();
    QCoro::Task<void> runDetailLoad(CatalogItem item, bool force, quint64 generation);
    QCoro::Task<void> loadDetailRelated(CatalogItem item, MediaMetadata metadata, quint64 generation);
    QCoro::Task<void> loadDetailPeople(CatalogItem item, MediaMetadata metadata);
    QCoro::Task<void> runPersonLoad(quint64 generation);
    void updatePerson(quint64 generation, qint64 personId, const PersonView::Changes& changes);
    void emptyPeopleFrames() { peopleFrames_.clear(); }

    // Search (app_search_actions.cpp).
    QCoro::Task<void> runSearch();
    QCoro::Task<void> runPeopleSearch();

    // Playback (app_playback_actions.cpp).
    struct Resolved {
        CatalogItem item;
        bool offline = false;
    };
    // The item's finished download when there is one, else its stream from the provider.
    QCoro::Task<Resolved> resolve(CatalogItem item);
    // One change step that opens the player on a resolved item.
    void openPlayer(const Resolved& resolved, qint64 positionMs);
    QCoro::Task<void> runPlayEpisode(CatalogItem episode, qint64 positionMs);
    std::optional<int> channelTarget(int step) const;
    QCoro::Task<void> writeProgress(PlaybackProgress progress);
    // The playlist being streamed was deleted: the player closes with the reason in the banner.
    void leavePlayerOfRemovedPlaylist();

    // Downloads (app_download_actions.cpp). A queue command that fails shows the fixed save text.
    QCoro::Task<void> runDownload(std::vector<CatalogItem> episodes, std::optional<CatalogItem> item);
    void commandQueue(const std::function<void(DownloadRepository&)>& command);
    QCoro::Task<void> runMoveToFront(QString id);

    // QML by id (app_model_qml_playback.cpp): a title the model holds, else the catalog's.
    std::optional<CatalogItem> heldItem(const QString& id) const;
    QCoro::Task<std::optional<CatalogItem>> findItem(QString id);
    QCoro::Task<void> runPlayEpisodeById(QString itemId, qint64 positionMs);
    QCoro::Task<void> runReportProgress(QString profileId, QString itemId, qint64 positionMs, qint64 durationMs);
    QCoro::Task<void> runResolveStreamFor(QString itemId);
    QCoro::Task<void> runDownloadByIds(QString seriesItemId, QStringList itemIds);

    // Profiles (app_profile_actions.cpp).
    QCoro::Task<void> runSaveProfile(QString name, int avatar);
    QCoro::Task<void> runDeleteProfile(QString id);
    // Playlists and sync (app_playlist_actions.cpp, app_sync_actions.cpp).
    QCoro::Task<void> runAddPlaylist(PlaylistDraft draft);
    QCoro::Task<void> runRetryImport(QString playlistId, QString name, bool clear);
    QCoro::Task<void> runEditPlaylistScreen(QString playlistId);
    QCoro::Task<void> runSavePlaylist(QString playlistId, PlaylistDraft draft);
    QCoro::Task<void> runDeletePlaylist(QString playlistId);
    QCoro::Task<void> runRefreshPlaylist(QString playlistId);
    QCoro::Task<void> runClearAndRefresh(QString playlistId);
    QCoro::Task<void> runStaleRefresh();
    QCoro::Task<void> pairingApproved(quint64 pairingSerial, PairingApproval approval);
    void showImportProgress(const PlaylistImportProgress& progress);

    Services& services_;
    AppServiceHooks hooks_;
    AppState state_;
    QHash<QString, quint64> loadCounters_;
    StoreSet deferredStores_;
    std::vector<PeopleFrame> peopleFrames_;
    RecentCache<std::pair<QString, QString>, RelatedRecord> relatedCache_;
    RecentCache<QString, std::vector<DetailPeopleRow>> peopleCache_;
    quint64 detailGeneration_ = 0;
    quint64 personGeneration_ = 0;
    quint64 playingSerialSeen_ = 0;
    std::vector<std::function<void()>> unsubscribers_;
    QTimer clock_;
    QTimer searchTimer_;
    QTimer peopleSearchTimer_;
    QTimer homeRemovalTimer_;
    bool started_ = false;
    // The running phone pairing and which one it is, so a late report of an old one is ignored.
    std::unique_ptr<DevicePairing> pairing_;
    quint64 pairingSerial_ = 0;
    mutable AppLists* lists_ = nullptr;
    // The person and search screens' focus keys, by scope.
    QHash<QString, QString> focusKeys_;
};

template <class T>
QCoro::Task<void> AppModel::load(QString key, QCoro::Task<T> source, std::function<void(AppState&, T&)> apply,
                                 Mutation onError)
{
    const QPointer<AppModel> self = this;
    const quint64 ticket = latest(key);
    std::optional<T> value;
    try {
        value = co_await std::move(source);
    } catch (...) {
    }
    if (!self || !holds(key, ticket))
        co_return;
    if (value) {
        set([&](AppState& state) { apply(state, *value); });
    } else if (onError) {
        set(onError);
    }
}
