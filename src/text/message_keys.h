#pragma once

// The members of the message table `Strings`: the texts C++ code reads (every error a failure
// carries, sort labels, start-up lines, the product name) and what formats and other C++ callers use,
// in table order: plain texts, lists, maps and parameterised messages with their argument types.
// Included by message_table.h, which most of the code includes: a change here rebuilds all of it.
// A text only screens read goes into screen_keys.h.

// Plain texts, in table order.
#define OLVA_PLAIN_TEXTS(X) \
    X(appName) \
    X(startupProfiles) \
    X(startupPlaylists) \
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
    X(errTmdbSecureConnection) \
    X(errTmdbRequestLimit) \
    X(errTmdbUnavailable) \
    X(pairUnavailable) \
    X(pairExpiredTitle) \
    X(syncUnavailable) \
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
#define OLVA_LISTS(X)      \
    X(avatarFaceNames, 16) \
    X(avatarColorNames, 8) \
    X(monthsShort, 12)

// Maps: the member, its type.
#define OLVA_MAPS(X)                          \
    X(libraryNames, LibraryTexts)             \
    X(trackLanguageNames, TrackLanguageTexts)

// Parameterised messages: the member and its argument types. Counts, seasons, episodes, seconds,
// percentages and HTTP statuses are numbers; everything else arrives as ready text (a formatted size,
// a clock, a name). Library arguments take the library itself, so each language picks its own form.
#define OLVA_MESSAGES(X)                                                  \
    X(dateTimeLabel, int /*day*/, const QString& /*month*/, int /*year*/, \
      const QString& /*clock*/)                                           \
    X(errDownloadRefused, int /*HTTP status*/)                            \
    X(errPassphraseLength)                                                \
    X(errProviderHttp, int /*HTTP status*/)                               \
    X(errRequestLimit, int /*HTTP status*/, int /*seconds*/)              \
    X(errRequestsPaused, int /*seconds*/)                                 \
    X(startupElapsed, int /*seconds*/)
