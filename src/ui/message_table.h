#pragma once

// The message table: every text the viewer sees, in nine languages.
//
// Each language fills one constant `Strings` value with designated initialisers, member by member in
// the order below. `Text` and `Message` have no default constructor and the lists are fixed-size
// arrays of `Text`, so a table that leaves a member out does not compile.
//
// A language file (`strings_xx.cpp`) is self-contained: its plain texts, lists and maps, and its own
// version of each parameterised message whose wording, word order or plural forms differ; for the
// others it names the English function (`en::key`). It defines `tables::xx()` returning its table;
// the registry in strings.cpp lists the nine codes once.
//
// QML reads the same table through the `Texts` singleton (ui/app/texts.h): `Texts.retry`,
// `Texts.avatarFaceNames[3]`, `Texts.libraryNames["MOVIES"]`, and the parameterised messages through
// `Texts.format("upNextIn", [5])` (library arguments as the `Library` value or its name).

#include <QString>

#include <array>
#include <cstddef>

enum class Library;

class Text {
public:
    constexpr Text(const char16_t* value) : value_(value) {}
    QString str() const { return QString::fromUtf16(value_); }
    operator QString() const { return str(); }
    const char16_t* raw() const { return value_; }

private:
    const char16_t* value_;
};

template <class... Args>
class Message {
public:
    using Function = QString (*)(Args...);
    // From a function or a lambda without captures of exactly this signature.
    template <class F>
    constexpr Message(F function) : function_(function) {}
    QString operator()(Args... args) const { return function_(args...); }

private:
    Function function_;
};

// Texts keyed by a library.
struct LibraryTexts {
    Text LIVE;
    Text MOVIES;
    Text SERIES;
    const Text& operator[](Library library) const;
};

// Texts keyed by a poster size code ("smaller", "standard", "larger", "largest").
#define OLVA_POSTER_SIZE_KEYS(X) X(smaller) X(standard) X(larger) X(largest)
// Texts keyed by a video aspect name.
#define OLVA_ASPECT_KEYS(X) X(FIT) X(CROP) X(STRETCH) X(WIDE) X(CLASSIC)
// Names of audio and subtitle languages keyed by their two-letter code.
#define OLVA_TRACK_LANGUAGE_KEYS(X)                                                                          \
    X(ar) X(bg) X(bn) X(bs) X(ca) X(cs) X(da) X(de) X(el) X(en) X(es) X(et) X(fa) X(fi) X(fr) X(he) X(hi)   \
    X(hr) X(hu) X(id) X(it) X(ja) X(ko) X(ku) X(lt) X(lv) X(mk) X(ms) X(nl) X(no) X(nb) X(pa) X(pl) X(pt)   \
    X(ro) X(ru) X(sk) X(sl) X(sq) X(sr) X(sv) X(ta) X(te) X(th) X(tr) X(uk) X(ur) X(vi) X(zh)

#define OLVA_DECLARE_TEXT(key) Text key;

struct PosterSizeTexts {
    OLVA_POSTER_SIZE_KEYS(OLVA_DECLARE_TEXT)
    // The text of that code; none for an unknown code.
    const Text* find(QStringView code) const;
};

struct AspectTexts {
    OLVA_ASPECT_KEYS(OLVA_DECLARE_TEXT)
    const Text* find(QStringView name) const;
};

struct TrackLanguageTexts {
    OLVA_TRACK_LANGUAGE_KEYS(OLVA_DECLARE_TEXT)
    const Text* find(QStringView code) const;
};

// Plain texts, in table order. `delete_` is the "Delete" button (`delete` is a C++ keyword; QML
// reads it as `Texts["delete"]`).
#define OLVA_PLAIN_TEXTS(X) \
    X(appName) \
    X(whoIsWatching) \
    X(profilesTagline) \
    X(addProfile) \
    X(profilesStayLocal) \
    X(disclaimerTitle) \
    X(disclaimerNoContent) \
    X(disclaimerResponsibility) \
    X(disclaimerTerms) \
    X(disclaimerAccept) \
    X(about) \
    X(aboutTitle) \
    X(syncLabel) \
    X(syncTitle) \
    X(syncIntro) \
    X(syncPrivacy) \
    X(syncEmail) \
    X(syncEmailCode) \
    X(syncSending) \
    X(syncCodeTitle) \
    X(syncCodeHint) \
    X(syncVerify) \
    X(syncSigningIn) \
    X(syncChangeEmail) \
    X(syncResendCode) \
    X(syncCreateTitle) \
    X(syncCreateHint) \
    X(syncEnterTitle) \
    X(syncEnterHint) \
    X(syncPassphrase) \
    X(syncPassphraseRepeat) \
    X(syncPassphraseMismatch) \
    X(syncUnlock) \
    X(syncCreate) \
    X(syncUnlocking) \
    X(syncForgot) \
    X(syncForgotTitle) \
    X(syncForgotBody) \
    X(syncErase) \
    X(pairUnavailable) \
    X(pairExpiredTitle) \
    X(pairPhoneTitle) \
    X(pairPhoneScan) \
    X(pairPhoneWaiting) \
    X(pairPhoneSigningIn) \
    X(pairPhoneExpired) \
    X(pairPhoneCancelled) \
    X(pairPhoneFailed) \
    X(pairPhoneOffline) \
    X(pairUseEmail) \
    X(pairQrLabel) \
    X(syncCheckingAccount) \
    X(syncOnTitle) \
    X(syncNever) \
    X(syncInProgress) \
    X(syncNow) \
    X(syncSignOut) \
    X(syncSignOutTitle) \
    X(syncSignOutBody) \
    X(syncUnavailable) \
    X(profiles) \
    X(profileName) \
    X(createAProfile) \
    X(editProfile) \
    X(edit) \
    X(cancel) \
    X(save) \
    X(saving) \
    X(deleteProfile) \
    X(deleteProfileBody) \
    X(delete_) \
    X(keepProfile) \
    X(avatarFace) \
    X(avatarBackground) \
    X(avatarAnyBackground) \
    X(addFirstPlaylist) \
    X(actionAddPlaylist) \
    X(homeEmptyFooter) \
    X(chooseAPlaylist) \
    X(managePlaylists) \
    X(liveMoviesSeries) \
    X(refreshing) \
    X(homeContinue) \
    X(homeFavorites) \
    X(homeRecent) \
    X(undo) \
    X(switchProfile) \
    X(home) \
    X(discardTitle) \
    X(discardBody) \
    X(discard) \
    X(keepEditing) \
    X(back) \
    X(menuAddPlaylist) \
    X(yourPlaylists) \
    X(sharedByEveryProfile) \
    X(addXtreamProvider) \
    X(refresh) \
    X(remove) \
    X(removePlaylistBody) \
    X(playlists) \
    X(playlistActive) \
    X(playlistMakeActive) \
    X(playlistBrowse) \
    X(refreshingCatalog) \
    X(noSuccessfulRefresh) \
    X(clearAndRetry) \
    X(moreActions) \
    X(clearPlaylistBody) \
    X(connectYourPlaylist) \
    X(connectHint) \
    X(editPlaylist) \
    X(editPlaylistHint) \
    X(credentialsNote) \
    X(playlistName) \
    X(serverUrl) \
    X(playlistType) \
    X(typeXtream) \
    X(typeM3uLink) \
    X(typeM3uFile) \
    X(m3uLink) \
    X(m3uHint) \
    X(chooseFile) \
    X(replaceFile) \
    X(noFileChosen) \
    X(username) \
    X(password) \
    X(leaveBlankToKeepPassword) \
    X(allowHttp) \
    X(connectPlaylist) \
    X(saveChanges) \
    X(syncPaused) \
    X(couldNotFinishSync) \
    X(syncCancelled) \
    X(syncingPlaylist) \
    X(checkingAccount) \
    X(librariesReady) \
    X(importCouldNotFinish) \
    X(libraryStateImported) \
    X(libraryStateImporting) \
    X(libraryStateWaiting) \
    X(libraryStatePaused) \
    X(libraryStateFailed) \
    X(libraryStateNotStarted) \
    X(libraryStateCancelled) \
    X(playlistSavedRefreshLater) \
    X(backToPlaylists) \
    X(syncTakesMoment) \
    X(tmdbNotEndorsed) \
    X(categories) \
    X(findAChannel) \
    X(browserHistory) \
    X(browserHistoryEmpty) \
    X(browserFavoritesEmpty) \
    X(browserFavoritesHelp) \
    X(browserHistoryHelp) \
    X(browserSearchHelp) \
    X(couldNotReadLibrary) \
    X(tryAgainLibrary) \
    X(retry) \
    X(startupProfiles) \
    X(startupPlaylists) \
    X(startupSlow) \
    X(liveTv) \
    X(refreshGuide) \
    X(selectChannelHint) \
    X(previewHint) \
    X(previewAgainHint) \
    X(previewFailed) \
    X(downloadingProgrammes) \
    X(noGuideCached) \
    X(guideNowMissing) \
    X(guideNextMissing) \
    X(kindMovie) \
    X(kindSeries) \
    X(kindEpisode) \
    X(kindLive) \
    X(overview) \
    X(keyCrew) \
    X(topBilledCast) \
    X(similarTitles) \
    X(youMayAlsoLike) \
    X(seeAll) \
    X(personAll) \
    X(personLoading) \
    X(personEmptyHint) \
    X(personMissing) \
    X(search) \
    X(searchPlaceholder) \
    X(searchNoResultsHint) \
    X(searchPeople) \
    X(searchChannels) \
    X(searchPeopleError) \
    X(searchPeopleLoading) \
    X(viewOnTmdb) \
    X(play) \
    X(startOver) \
    X(resume) \
    X(addFavorite) \
    X(trailer) \
    X(removeFavorite) \
    X(refreshDetails) \
    X(fetchingTmdb) \
    X(informationFromTmdb) \
    X(detailsErrorTitle) \
    X(episodes) \
    X(noCachedEpisodes) \
    X(watched) \
    X(inProgress) \
    X(playlistUnavailable) \
    X(itemUnavailable) \
    X(backToFilm) \
    X(seekBack10) \
    X(seekForward10) \
    X(playbackPosition) \
    X(nextEpisode) \
    X(previousEpisode) \
    X(previousChannel) \
    X(nextChannel) \
    X(audio) \
    X(subtitles) \
    X(aspect) \
    X(speed) \
    X(done) \
    X(liveSeekingUnavailable) \
    X(timelineUnavailable) \
    X(restart) \
    X(pause) \
    X(automatic) \
    X(off) \
    X(playbackFailed) \
    X(streamFailed) \
    X(playingOffline) \
    X(fullscreen) \
    X(exitFullscreen) \
    X(loading) \
    X(showPassword) \
    X(hidePassword) \
    X(clearText) \
    X(close) \
    X(dismiss) \
    X(storageFailed) \
    X(downloads) \
    X(downloadsSubtitle) \
    X(downloadsTabMovies) \
    X(downloadsTabSeries) \
    X(downloadsTabQueue) \
    X(downloadsPauseAll) \
    X(downloadsResumeAll) \
    X(downloadsUpNext) \
    X(downloadsNeedsAttention) \
    X(downloadsDownloading) \
    X(downloadsEmptyMovies) \
    X(downloadsEmptyMoviesHint) \
    X(downloadsEmptySeries) \
    X(downloadsEmptySeriesHint) \
    X(downloadsEmptyQueue) \
    X(downloadsEmptyQueueHint) \
    X(downloadsSeriesWatched) \
    X(downloadsSeriesReady) \
    X(downloadAction) \
    X(downloadQueuedPlain) \
    X(downloadDownloadingPlain) \
    X(downloadPausedPlain) \
    X(downloadWaitingPlayback) \
    X(downloadWaitingProvider) \
    X(downloadWaitingRetry) \
    X(downloadFailed) \
    X(downloadDone) \
    X(downloadAllEpisodes) \
    X(downloadAllDone) \
    X(downloadHint) \
    X(downloadRemove) \
    X(downloadRemoveTitle) \
    X(downloadRemoveMessage) \
    X(downloadRemoveAll) \
    X(downloadRemoveAllMessage) \
    X(downloadCancel) \
    X(downloadCancelTitle) \
    X(downloadCancelMessage) \
    X(downloadKeep) \
    X(downloadMoveTop) \
    X(downloadPause) \
    X(downloadResume) \
    X(downloadedEyebrow) \
    X(downloadedSeriesEyebrow) \
    X(sort) \
    X(sortCategories) \
    X(sortProvider) \
    X(sortChannelNumber) \
    X(sortName) \
    X(sortNameDesc) \
    X(sortAdded) \
    X(sortYear) \
    X(sortRating) \
    X(sortNoAdded) \
    X(sortNoYear) \
    X(sortNoRating) \
    X(sortAfterRefresh) \
    X(sortReset) \
    X(settingsTitle) \
    X(settingsSorting) \
    X(settingsSortNote) \
    X(settingsResetSorting) \
    X(settingsGeneral) \
    X(settingsPlayback) \
    X(settingsDisplay) \
    X(posterSize) \
    X(posterSizeNote) \
    X(autoplayNext) \
    X(autoplayOn) \
    X(autoplayOnDetail) \
    X(autoplayOffDetail) \
    X(controlBar) \
    X(controlBarDefault) \
    X(controlBarDefaultDetail) \
    X(controlBarSwapped) \
    X(controlBarSwappedDetail) \
    X(upNext) \
    X(playNow) \
    X(playNextEpisode) \
    X(playlistFallbackName) \
    X(language) \
    X(languageDevice) \
    X(languageNote) \
    X(errSaveLanguage) \
    X(errCompleteUrl) \
    X(errCredentialsInUrl) \
    X(errEnableHttp) \
    X(errChooseEpisode) \
    X(errRefreshCancelled) \
    X(errSyncOffline) \
    X(errSyncTimeout) \
    X(errTooManyCodes) \
    X(errSendCode) \
    X(errWrongCode) \
    X(errVerifyCode) \
    X(errReadSyncSettings) \
    X(errSavePassphrase) \
    X(errKeyChanged) \
    X(errSyncSave) \
    X(errSignedOut) \
    X(errSignInToSync) \
    X(errSyncUnreachable) \
    X(errSyncReply) \
    X(errTmdbConnect) \
    X(errIncompleteCatalog) \
    X(errCredentialsRejected) \
    X(errCrossServer) \
    X(errConnect) \
    X(errUnsupportedResponse) \
    X(errNotXtream) \
    X(errNotM3u) \
    X(errM3uRejected) \
    X(errM3uTooLarge) \
    X(errM3uStreamMissing) \
    X(errM3uFileMissing) \
    X(errM3uLink) \
    X(errInactiveAccount) \
    X(errNoDetails) \
    X(errNoEpisodes) \
    X(errProfileNameInUse) \
    X(errProfileMissing) \
    X(errUsernamePassword) \
    X(errPlaylistRemoved) \
    X(errUsername) \
    X(errPlaylistPassword) \
    X(errLocalCatalog) \
    X(errUnlockCredentials) \
    X(errPlaylistName) \
    X(errSecureConnection) \
    X(errGuideEntities) \
    X(errGuideFormat) \
    X(errGuideIncomplete) \
    X(errGuideRedirect) \
    X(errGuideUnavailable) \
    X(errGuideFallback) \
    X(errEmail) \
    X(errCodeMissing) \
    X(errRequestCode) \
    X(errWrongPassphrase) \
    X(errSyncFailed) \
    X(errProfileName) \
    X(errProfileNameLength) \
    X(errControlCharacters) \
    X(errAvatar) \
    X(errReadProfiles) \
    X(errReadActivePlaylist) \
    X(errRefreshPlaylists) \
    X(errSaveChanges) \
    X(errChannelGone) \
    X(errDetails) \
    X(errRefreshPlaylist) \
    X(errClearCatalog) \
    X(errSaveSort) \
    X(errSavePlayback) \
    X(errSaveProgress) \
    X(errQueueDownload) \
    X(errDownloadGone) \
    X(errTitleGone) \
    X(errSaveFile) \
    X(errProviderBusy) \
    X(errErrorPage) \
    X(errConnectionLost) \
    X(errDownloadStopped)

// Lists, by position.
#define OLVA_LISTS(X)              \
    X(avatarFaceNames, 16)         \
    X(avatarColorNames, 8)         \
    X(monthsShort, 12)

// Maps: the member, its type.
#define OLVA_MAPS(X)                            \
    X(libraryNames, LibraryTexts)               \
    X(libraryTabs, LibraryTexts)                \
    X(libraryNouns, LibraryTexts)               \
    X(sortTitle, LibraryTexts)                  \
    X(sortTitles, LibraryTexts)                 \
    X(sortTitlesShort, LibraryTexts)            \
    X(sortRemembered, LibraryTexts)             \
    X(posterSizeNames, PosterSizeTexts)         \
    X(posterSizeDetails, PosterSizeTexts)       \
    X(aspectNames, AspectTexts)                 \
    X(trackLanguageNames, TrackLanguageTexts)

// Parameterised messages: the member and its argument types. Counts, seasons, episodes, seconds,
// percentages and HTTP statuses are numbers; everything else arrives as ready text (a formatted size,
// a clock, a name). Library arguments take the library itself, so each language picks its own form.
#define OLVA_MESSAGES(X)                                                    \
    X(allEpisodesCount, int /*count*/)                                      \
    X(allLibrary, Library)                                                  \
    X(aspectLabel, const QString& /*aspect name*/)                          \
    X(avatarBackgroundNamed, const QString& /*colour name*/)                \
    X(avatarSummary, const QString& /*first*/, const QString& /*second*/)   \
    X(avatarThemeAnimals, int /*count*/)                                    \
    X(avatarThemeRobots)                                                    \
    X(clearPlaylistTitle, const QString& /*playlist name*/)                 \
    X(crewRole, const QString& /*job name*/)                                \
    X(dateTimeLabel, int /*day*/, const QString& /*month*/, int /*year*/,   \
      const QString& /*clock*/)                                             \
    X(deleteProfileName, const QString& /*profile name*/)                   \
    X(downloadDownloading, int /*percent*/)                                 \
    X(downloadEpisodeMeta, int /*season*/, int /*episode*/,                 \
      const QString& /*size*/)                                              \
    X(downloadMovieMeta, const QString& /*size*/)                           \
    X(downloadPaused, int /*percent*/)                                      \
    X(downloadProgressBytes, const QString& /*done*/,                       \
      const QString& /*total*/, const QString& /*speed*/)                   \
    X(downloadProgressBytesPlain, const QString& /*done*/)                  \
    X(downloadQueued, int /*queue position*/)                               \
    X(downloadRemoveAllTitle, const QString& /*title*/)                     \
    X(downloadSeason, int /*season*/)                                       \
    X(downloadSeasonDone, int /*season*/)                                   \
    X(downloadSeasonProgress, int /*done*/, int /*total*/)                  \
    X(downloadsEpisodes, int /*count*/)                                     \
    X(downloadsSeriesPending, int /*count*/)                                \
    X(downloadsStorage, const QString& /*size*/)                            \
    X(episodeCode, int /*season*/, int /*episode*/)                         \
    X(errDownloadRefused, int /*HTTP status*/)                              \
    X(errPassphraseLength)                                                  \
    X(errProviderHttp, int /*HTTP status*/)                                 \
    X(errRequestLimit, int /*HTTP status*/, int /*seconds*/)                \
    X(errRequestsPaused, int /*seconds*/)                                   \
    X(guideNext, const QString& /*start clock*/, const QString& /*title*/)  \
    X(guideNow, const QString& /*start clock*/, const QString& /*end clock*/, \
      const QString& /*title*/)                                             \
    X(importCounts, int /*libraries done*/, int /*libraries total*/,        \
      int /*items*/)                                                        \
    X(importingLibrary, Library)                                            \
    X(languageDeviceDetail, const QString& /*language name*/)               \
    X(lastRefreshed, const QString& /*when*/)                               \
    X(minutesLeft, int /*minutes*/)                                         \
    X(moreFrom, const QString& /*name*/)                                    \
    X(moreOptions, const QString& /*title*/)                                \
    X(moreWith, const QString& /*name*/)                                    \
    X(nextEpisodeTitle, const QString& /*title*/)                           \
    X(noCategoryResults, Library)                                           \
    X(pairPhoneVisit, const QString& /*address*/)                           \
    X(personDepartment, const QString& /*department*/)                      \
    X(personEmpty, const QString& /*name*/)                                 \
    X(personTitlesCount, int /*count*/, const QString& /*playlist name*/)   \
    X(personTitlesLabel, const QString& /*name*/)                           \
    X(playEpisode, const QString& /*episode*/)                              \
    X(playbackAllEpisodes, int /*count*/)                                   \
    X(playbackCurrentSeason, int /*season*/, int /*count*/)                 \
    X(profilesSynced, const QString& /*e-mail address*/)                    \
    X(providerLibrary, Library)                                             \
    X(reconnecting, int /*attempt*/)                                        \
    X(removeFrom, const QString& /*collection name*/)                       \
    X(removePlaylistName, const QString& /*playlist name*/)                 \
    X(removedFrom, const QString& /*collection name*/)                      \
    X(resumeAt, const QString& /*position*/)                                \
    X(resumeEpisode, const QString& /*episode*/)                            \
    X(runtimeMinutes, int /*minutes*/)                                      \
    X(searchDirectedBy, const QString& /*name*/)                            \
    X(searchGenre, const QString& /*genre*/)                                \
    X(searchHint, const QString& /*playlist name*/)                         \
    X(searchLibrary, Library)                                               \
    X(searchNoResults, const QString& /*query*/, const QString& /*playlist name*/) \
    X(searchWith, const QString& /*name*/)                                  \
    X(seasonEpisodesCount, int /*season*/, int /*count*/)                   \
    X(settingsFor, const QString& /*profile name*/)                         \
    X(showAllLibrary, Library)                                              \
    X(showGuide, const QString& /*channel name*/)                           \
    X(speedLabel, const QString& /*speed figure*/)                          \
    X(startupElapsed, int /*seconds*/)                                      \
    X(syncCodeSent, const QString& /*e-mail address*/)                      \
    X(syncLastSynced, const QString& /*when*/)                              \
    X(syncSignedInAs, const QString& /*e-mail address*/)                    \
    X(toggleFavorite, const QString& /*title*/)                             \
    X(trackChannels, int /*count*/)                                         \
    X(trackFallback, const QString& /*label*/, int /*number*/)              \
    X(upNextIn, int /*seconds*/)                                            \
    X(watchAs, const QString& /*profile name*/)

struct Strings {
    OLVA_PLAIN_TEXTS(OLVA_DECLARE_TEXT)
#define OLVA_DECLARE_LIST(key, size) std::array<Text, size> key;
    OLVA_LISTS(OLVA_DECLARE_LIST)
#undef OLVA_DECLARE_LIST
#define OLVA_DECLARE_MAP(key, type) type key;
    OLVA_MAPS(OLVA_DECLARE_MAP)
#undef OLVA_DECLARE_MAP
#define OLVA_DECLARE_MESSAGE(key, ...) Message<__VA_ARGS__> key;
    OLVA_MESSAGES(OLVA_DECLARE_MESSAGE)
#undef OLVA_DECLARE_MESSAGE
};

// The English parameterised messages, which other languages reuse where their wording is the same.
namespace en {
#define OLVA_DECLARE_EN(key, ...) QString key(__VA_ARGS__);
OLVA_MESSAGES(OLVA_DECLARE_EN)
#undef OLVA_DECLARE_EN
}

// Each language's table; none while that language's texts are not written yet.
namespace tables {
const Strings* en();
const Strings* ar();
const Strings* de();
const Strings* el();
const Strings* es();
const Strings* fr();
const Strings* it();
const Strings* pt();
const Strings* ru();
}

// The table of a supported language code; none for other codes and for languages not written yet.
const Strings* stringsFor(QStringView code);

// The current table and language code; English until a language is applied.
const Strings& S();
const QString& currentLanguage();
// Makes the language current; an unsupported code, or one whose table is not written yet, makes "en"
// current.
void applyLanguage(const QString& code);
// Called after every applyLanguage that changes the table (the QML texts reload through it).
void setLanguageObserver(void (*observer)());
// The text between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE.
QString isolate(const QString& text);

// deviceLanguage, parseLanguage and languageInfo live in ui/languages.h.
#include "ui/languages.h"
