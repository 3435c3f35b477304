#pragma once

// The members of the screen table `ScreenStrings`: the texts only QML reads (through `Texts`), in
// table order, described as in message_keys.h. Included by screen_table.h, which only the language
// tables, `Texts` and the text tests include, so a new screen text rebuilds just those.

// Plain texts, in table order. `delete_` is the "Delete" button (`delete` is a C++ keyword; QML
// reads it as `Texts["delete"]`).
#define OLVA_SCREEN_PLAIN_TEXTS(X) \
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
    X(languageNote)

// Lists, by position (none yet).
#define OLVA_SCREEN_LISTS(X)

// Maps: the member, its type.
#define OLVA_SCREEN_MAPS(X)               \
    X(libraryTabs, LibraryTexts)          \
    X(libraryNouns, LibraryTexts)         \
    X(sortTitle, LibraryTexts)            \
    X(sortTitles, LibraryTexts)           \
    X(sortTitlesShort, LibraryTexts)      \
    X(sortRemembered, LibraryTexts)       \
    X(posterSizeNames, PosterSizeTexts)   \
    X(posterSizeDetails, PosterSizeTexts) \
    X(aspectNames, AspectTexts)

// Parameterised messages: the member and its argument types, as in message_keys.h.
#define OLVA_SCREEN_MESSAGES(X)                                                    \
    X(allEpisodesCount, int /*count*/)                                             \
    X(allLibrary, Library)                                                         \
    X(aspectLabel, const QString& /*aspect name*/)                                 \
    X(avatarBackgroundNamed, const QString& /*colour name*/)                       \
    X(avatarSummary, const QString& /*first*/, const QString& /*second*/)          \
    X(avatarThemeAnimals, int /*count*/)                                           \
    X(avatarThemeRobots)                                                           \
    X(clearPlaylistTitle, const QString& /*playlist name*/)                        \
    X(crewRole, const QString& /*job name*/)                                       \
    X(deleteProfileName, const QString& /*profile name*/)                          \
    X(downloadDownloading, int /*percent*/)                                        \
    X(downloadEpisodeMeta, int /*season*/, int /*episode*/,                        \
      const QString& /*size*/)                                                     \
    X(downloadMovieMeta, const QString& /*size*/)                                  \
    X(downloadPaused, int /*percent*/)                                             \
    X(downloadProgressBytes, const QString& /*done*/,                              \
      const QString& /*total*/, const QString& /*speed*/)                          \
    X(downloadProgressBytesPlain, const QString& /*done*/)                         \
    X(downloadQueued, int /*queue position*/)                                      \
    X(downloadRemoveAllTitle, const QString& /*title*/)                            \
    X(downloadSeason, int /*season*/)                                              \
    X(downloadSeasonDone, int /*season*/)                                          \
    X(downloadSeasonProgress, int /*done*/, int /*total*/)                         \
    X(downloadsEpisodes, int /*count*/)                                            \
    X(downloadsSeriesPending, int /*count*/)                                       \
    X(downloadsStorage, const QString& /*size*/)                                   \
    X(episodeCode, int /*season*/, int /*episode*/)                                \
    X(guideNext, const QString& /*start clock*/, const QString& /*title*/)         \
    X(guideNow, const QString& /*start clock*/, const QString& /*end clock*/,      \
      const QString& /*title*/)                                                    \
    X(importCounts, int /*libraries done*/, int /*libraries total*/,               \
      int /*items*/)                                                               \
    X(importingLibrary, Library)                                                   \
    X(languageDeviceDetail, const QString& /*language name*/)                      \
    X(lastRefreshed, const QString& /*when*/)                                      \
    X(minutesLeft, int /*minutes*/)                                                \
    X(moreFrom, const QString& /*name*/)                                           \
    X(moreOptions, const QString& /*title*/)                                       \
    X(moreWith, const QString& /*name*/)                                           \
    X(nextEpisodeTitle, const QString& /*title*/)                                  \
    X(noCategoryResults, Library)                                                  \
    X(pairPhoneVisit, const QString& /*address*/)                                  \
    X(personDepartment, const QString& /*department*/)                             \
    X(personEmpty, const QString& /*name*/)                                        \
    X(personTitlesCount, int /*count*/, const QString& /*playlist name*/)          \
    X(personTitlesLabel, const QString& /*name*/)                                  \
    X(playEpisode, const QString& /*episode*/)                                     \
    X(playbackAllEpisodes, int /*count*/)                                          \
    X(playbackCurrentSeason, int /*season*/, int /*count*/)                        \
    X(profilesSynced, const QString& /*e-mail address*/)                           \
    X(providerLibrary, Library)                                                    \
    X(reconnecting, int /*attempt*/)                                               \
    X(removeFrom, const QString& /*collection name*/)                              \
    X(removePlaylistName, const QString& /*playlist name*/)                        \
    X(removedFrom, const QString& /*collection name*/)                             \
    X(resumeAt, const QString& /*position*/)                                       \
    X(resumeEpisode, const QString& /*episode*/)                                   \
    X(runtimeMinutes, int /*minutes*/)                                             \
    X(searchDirectedBy, const QString& /*name*/)                                   \
    X(searchGenre, const QString& /*genre*/)                                       \
    X(searchHint, const QString& /*playlist name*/)                                \
    X(searchLibrary, Library)                                                      \
    X(searchNoResults, const QString& /*query*/, const QString& /*playlist name*/) \
    X(searchWith, const QString& /*name*/)                                         \
    X(seasonEpisodesCount, int /*season*/, int /*count*/)                          \
    X(settingsFor, const QString& /*profile name*/)                                \
    X(showAllLibrary, Library)                                                     \
    X(showGuide, const QString& /*channel name*/)                                  \
    X(speedLabel, const QString& /*speed figure*/)                                 \
    X(syncCodeSent, const QString& /*e-mail address*/)                             \
    X(syncLastSynced, const QString& /*when*/)                                     \
    X(syncSignedInAs, const QString& /*e-mail address*/)                           \
    X(toggleFavorite, const QString& /*title*/)                                    \
    X(trackChannels, int /*count*/)                                                \
    X(trackFallback, const QString& /*label*/, int /*number*/)                     \
    X(upNextIn, int /*seconds*/)                                                   \
    X(watchAs, const QString& /*profile name*/)
