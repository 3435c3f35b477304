/*
 * Supplies the English wording for the app. Functions in the en namespace build messages with
 * parameters by joining fixed English text with numbers and strings passed in by the caller. Two
 * compile-time tables hold the fixed phrases and also refer to those functions through the
 * message-list macros. tables::en and screen_tables::en return the addresses of the two tables.
 * The functions that name a library read those same tables back through libraryName or
 * screen_tables::en. No mutable state is kept, so each result is built fresh from its arguments on
 * every call.
 */
#include "text/screen_table.h"

#include "text/plural.h"

using namespace Qt::StringLiterals;

namespace {
// Formats an integer in base 10 with no padding or digit grouping, so 7 gives "7" and -3 gives
// "-3". Every numeric placeholder in the functions below goes through this helper.
QString n(int value)
{
    return QString::number(value);
}

// Declared here so the en:: functions above its body can call it. It is defined at the end of the
// file because its body reads `table`, which only exists after the table definition below.
QString libraryName(Library library);
}

// The count is appended in parentheses, so 12 gives "All (12)". playbackAllEpisodes forwards to
// this function, so any change here changes both labels.
QString en::allEpisodesCount(int count) { return u"All ("_s + n(count) + u')'; }
// Takes the title-case name from the main table's libraryNames, so MOVIES gives "All Movies" and
// LIVE gives "All Live TV".
QString en::allLibrary(Library library) { return u"All "_s + libraryName(library); }
QString en::aspectLabel(const QString& aspect) { return u"Aspect: "_s + aspect; }
QString en::avatarBackgroundNamed(const QString& colour) { return colour + u" background"_s; }
// Joins two parts that are already localised with a spaced middle dot. Neither part is checked, so
// an empty first part leaves the result starting with " · ".
QString en::avatarSummary(const QString& first, const QString& second) { return first + u" · "_s + second; }
// The count comes from the caller, so 10 gives "Animals (10)". The robot variant below uses a
// fixed number instead.
QString en::avatarThemeAnimals(int count) { return u"Animals ("_s + n(count) + u')'; }
// The count is written into the text. The first six entries of avatarFaceNames in the table below
// are the robot-style faces, so changing that group also means changing this string.
QString en::avatarThemeRobots() { return u"Robots (6)"_s; }
QString en::clearPlaylistTitle(const QString& name) { return u"Clear saved data for "_s + name + u'?'; }
// Returns the job text unchanged and adds no wording. personDepartment behaves the same way for
// departments.
QString en::crewRole(const QString& job) { return job; }
// The day and year are printed without zero padding. The month is whatever name the caller passes,
// such as an entry of monthsShort. The clock text is appended after ", " exactly as given.
QString en::dateTimeLabel(int day, const QString& month, int year, const QString& clock)
{
    return n(day) + u' ' + month + u' ' + n(year) + u", "_s + clock;
}
// The name is inserted verbatim between "Delete " and a question mark, with no quoting. An empty
// name therefore yields "Delete ?".
QString en::deleteProfileName(const QString& name) { return u"Delete "_s + name + u'?'; }
// The percent is printed as passed and is not clamped to 0–100, so 42 gives "Downloading 42%".
QString en::downloadDownloading(int percent) { return u"Downloading "_s + n(percent) + u'%'; }
// No zero padding, and each part is separated by a spaced middle dot. Season 2, episode 7 and size
// "1.2 GB" give "S2 · E7 · 1.2 GB".
QString en::downloadEpisodeMeta(int season, int episode, const QString& size)
{
    return u"S"_s + n(season) + u" · E"_s + n(episode) + u" · "_s + size;
}
// The size is a preformatted string. Only the "Movie · " prefix is added, so "900 MB" gives "Movie
// · 900 MB".
QString en::downloadMovieMeta(const QString& size) { return u"Movie · "_s + size; }
// Same number handling as downloadDownloading, with a different prefix: 42 gives "Paused · 42%".
QString en::downloadPaused(int percent) { return u"Paused · "_s + n(percent) + u'%'; }
// All three amounts arrive preformatted, and only "/s" is added after the speed. For example,
// ("1.2 GB", "4 GB", "3 MB") gives "1.2 GB of 4 GB · 3 MB/s".
QString en::downloadProgressBytes(const QString& done, const QString& total, const QString& speed)
{
    return done + u" of "_s + total + u" · "_s + speed + u"/s"_s;
}
// Used in place of the full progress line when only the amount done is passed in. No total and no
// speed appear.
QString en::downloadProgressBytesPlain(const QString& done) { return done + u" downloaded"_s; }
// The position is printed as a bare number with no ordinal suffix, so 3 gives "Queued · 3".
QString en::downloadQueued(int position) { return u"Queued · "_s + n(position); }
// The title is inserted between fixed text, and the question ends the sentence. "Dark" gives
// "Remove Dark from this computer?".
QString en::downloadRemoveAllTitle(const QString& title) { return u"Remove "_s + title + u" from this computer?"_s; }
QString en::downloadSeason(int season) { return u"Download season "_s + n(season); }
QString en::downloadSeasonDone(int season) { return u"Season "_s + n(season) + u" downloaded"_s; }
// Both numbers are counts of episodes, so 2 and 10 give "Downloading 2 of 10". A done value larger
// than total is printed as is.
QString en::downloadSeasonProgress(int done, int total) { return u"Downloading "_s + n(done) + u" of "_s + n(total); }
// Passes the count and both noun forms to plural::english, which chooses the wording. Nothing is
// added before or after its result here.
QString en::downloadsEpisodes(int count) { return plural::english(count, u"episode"_s, u"episodes"_s); }
// Only the number and a fixed phrase are joined, so 2 gives "2 still downloading".
QString en::downloadsSeriesPending(int count) { return n(count) + u" still downloading"_s; }
QString en::downloadsStorage(const QString& size) { return u"OLVA downloads use "_s + size; }
// A space separates the parts and there is no padding, so season 1, episode 5 gives "S1 E5".
// downloadEpisodeMeta formats the same numbers with middle dots instead.
QString en::episodeCode(int season, int episode) { return u"S"_s + n(season) + u" E"_s + n(episode); }
// The status code is placed in the parenthesised HTTP note. 403 gives "The provider refused the
// download (HTTP 403). Another device may be using the connection."
QString en::errDownloadRefused(int status)
{
    return u"The provider refused the download (HTTP "_s + n(status)
        + u"). Another device may be using the connection."_s;
}
// The 8 here is fixed wording only. This function does not perform the length check it describes.
QString en::errPassphraseLength() { return u"Use at least 8 characters."_s; }
// The status is followed by a full stop, so 500 gives "The provider returned HTTP 500.".
QString en::errProviderHttp(int status) { return u"The provider returned HTTP "_s + n(status) + u'.'; }
// Two numbers are placed in one sentence. (429, 60) gives "Provider request limit reached (HTTP
// 429). Import stopped; try again in 60 seconds." The plural "seconds" is fixed text and is not
// chosen by count.
QString en::errRequestLimit(int status, int seconds)
{
    return u"Provider request limit reached (HTTP "_s + n(status) + u"). Import stopped; try again in "_s + n(seconds)
        + u" seconds."_s;
}
// The wait time is printed with the fixed plural "seconds". Unlike upNextIn, it does not go
// through plural::english.
QString en::errRequestsPaused(int seconds)
{
    return u"Provider requests are paused. Try again in "_s + n(seconds) + u" seconds."_s;
}
// Start time and title are joined after "Next · ", so ("21:00", "News") gives "Next · 21:00 ·
// News".
QString en::guideNext(const QString& start, const QString& title) { return u"Next · "_s + start + u" · "_s + title; }
// Start and end are joined with an en dash, not a hyphen. ("20:00", "21:00", "Film") gives "Now ·
// 20:00–21:00 · Film".
QString en::guideNow(const QString& start, const QString& end, const QString& title)
{
    return u"Now · "_s + start + u'–' + end + u" · "_s + title;
}
// Three counts go into one line. (2, 3, 1500) gives "2 of 3 libraries imported · 1500 catalog
// items", with no digit grouping on the item count.
QString en::importCounts(int done, int total, int items)
{
    return n(done) + u" of "_s + n(total) + u" libraries imported · "_s + n(items) + u" catalog items"_s;
}
// Uses the title-case library name followed by a single ellipsis character rather than three dots.
// LIVE gives "Importing Live TV…".
QString en::importingLibrary(Library library) { return u"Importing "_s + libraryName(library) + u'…'; }
// The language name is supplied by the caller and appended after "now".
QString en::languageDeviceDetail(const QString& language) { return u"Follows this device, now "_s + language; }
QString en::lastRefreshed(const QString& when) { return u"Last refreshed "_s + when; }
QString en::minutesLeft(int minutes) { return n(minutes) + u" min left"_s; }
QString en::moreFrom(const QString& name) { return u"More from "_s + name; }
QString en::moreOptions(const QString& title) { return u"More options for "_s + title; }
QString en::moreWith(const QString& name) { return u"More with "_s + name; }
QString en::nextEpisodeTitle(const QString& title) { return u"Next episode · "_s + title; }
// Takes the lowercase noun from the English screen table through screen_tables::en rather than the
// title-case libraryNames. MOVIES gives "No movies found in this category.".
QString en::noCategoryResults(Library library)
{
    return u"No "_s + screen_tables::en()->libraryNouns[library].str() + u" found in this category."_s;
}
// The address is inserted verbatim into the middle of the instruction, and the sentence ends with
// a colon so a code can follow it.
QString en::pairPhoneVisit(const QString& address)
{
    return u"Or go to "_s + address + u" on any phone or computer and enter this code:"_s;
}
// Returns the department unchanged and adds no wording, the same as crewRole.
QString en::personDepartment(const QString& department) { return department; }
// "'s" is always appended to the name as given, so "Ann" gives "None of Ann's titles are in this
// playlist".
QString en::personEmpty(const QString& name) { return u"None of "_s + name + u"'s titles are in this playlist"_s; }
// The counted phrase comes from plural::english, and then " in " and the playlist name follow it.
QString en::personTitlesCount(int count, const QString& playlist)
{
    return plural::english(count, u"title"_s, u"titles"_s) + u" in "_s + playlist;
}
QString en::personTitlesLabel(const QString& name) { return name + u": titles in this playlist"_s; }
QString en::playEpisode(const QString& episode) { return u"Play "_s + episode; }
// Forwards to allEpisodesCount, so the playback menu and the episode list share one wording.
QString en::playbackAllEpisodes(int count) { return allEpisodesCount(count); }
// Season and count are both plain numbers, so (3, 8) gives "Current season 3 (8)".
QString en::playbackCurrentSeason(int season, int count)
{
    return u"Current season "_s + n(season) + u" ("_s + n(count) + u')';
}
// The email is inserted verbatim, and a full stop closes the sentence.
QString en::profilesSynced(const QString& email)
{
    return u"Profiles, playlists and history sync with "_s + email + u'.';
}
// The title-case library name comes first, so SERIES gives "Series · Provider library".
QString en::providerLibrary(Library library) { return libraryName(library) + u" · Provider library"_s; }
// The total of 5 is part of the text. The attempt number is not bounded here, so 2 gives
// "Reconnecting… (2 of 5)".
QString en::reconnecting(int attempt) { return u"Reconnecting… ("_s + n(attempt) + u" of 5)"_s; }
QString en::removeFrom(const QString& name) { return u"Remove from "_s + name; }
QString en::removePlaylistName(const QString& name) { return u"Remove "_s + name + u'?'; }
QString en::removedFrom(const QString& name) { return u"Removed from "_s + name; }
QString en::resumeAt(const QString& position) { return u"Resume at "_s + position; }
QString en::resumeEpisode(const QString& episode) { return u"Resume "_s + episode; }
// Minutes are printed with the fixed abbreviation "min", so 95 gives "95 min". minutesLeft adds "
// left" after the same pattern.
QString en::runtimeMinutes(int minutes) { return n(minutes) + u" min"_s; }
QString en::searchDirectedBy(const QString& name) { return u"Directed by "_s + name; }
QString en::searchGenre(const QString& genre) { return u"Genre: "_s + genre; }
// The playlist name is placed in the middle of a fixed sentence.
QString en::searchHint(const QString& playlist)
{
    return u"Find channels, movies and series in "_s + playlist + u" by name, genre or cast, and people from TMDB."_s;
}
QString en::searchLibrary(Library library) { return u"Search "_s + libraryName(library); }
// The query is wrapped in curly quotation marks exactly as typed. It is not trimmed or escaped.
QString en::searchNoResults(const QString& query, const QString& playlist)
{
    return u"Nothing matches “"_s + query + u"” in "_s + playlist;
}
QString en::searchWith(const QString& name) { return u"With "_s + name; }
// Same shape as playbackCurrentSeason without the word "Current", so (2, 10) gives "Season 2
// (10)".
QString en::seasonEpisodesCount(int season, int count) { return u"Season "_s + n(season) + u" ("_s + n(count) + u')'; }
QString en::settingsFor(const QString& name) { return u"For "_s + name; }
QString en::showAllLibrary(Library library) { return u"Show all "_s + libraryName(library); }
QString en::showGuide(const QString& channel) { return u"Show the guide for "_s + channel; }
// A multiplication sign is appended to the speed text, so "1.5" gives "Speed: 1.5×".
QString en::speedLabel(const QString& speed) { return u"Speed: "_s + speed + u'×'; }
// The unit is "s" after a space, the same for any count, so 12 gives "12 s".
QString en::startupElapsed(int seconds) { return n(seconds) + u" s"_s; }
QString en::syncCodeSent(const QString& email)
{
    return u"We sent a sign-in code to "_s + email + u". It can take a minute to arrive."_s;
}
QString en::syncLastSynced(const QString& when) { return u"Last synced "_s + when; }
QString en::syncSignedInAs(const QString& email) { return u"Signed in as "_s + email; }
// A single label covers both actions, because the title is wrapped with both "Add" and "or remove
// it".
QString en::toggleFavorite(const QString& title) { return u"Add "_s + title + u" to favorites or remove it"_s; }
QString en::trackChannels(int count) { return n(count) + u" channels"_s; }
// The caller supplies the label, and the number follows it after a space. ("Audio", 2) gives
// "Audio 2".
QString en::trackFallback(const QString& label, int number) { return label + u' ' + n(number); }
// The countdown goes through plural::english, and its result follows "Playing in ".
QString en::upNextIn(int seconds)
{
    return u"Playing in "_s + plural::english(seconds, u"second"_s, u"seconds"_s);
}
QString en::watchAs(const QString& name) { return u"Watch as "_s + name; }

namespace {
// Every key that the message-list macros pass in becomes a designated initializer binding the
// field of that name to the en:: function of the same name. Any further arguments are dropped. So
// each key in those lists needs a matching function above, or the tables fail to compile.
#define OLVA_ENGLISH(key, ...) .key = en::key,
// Built at compile time, so it holds no runtime state. C++ designated initializers must follow the
// member declaration order of Strings, so new entries go where the member is declared.
// avatarFaceNames holds 16 names: six robot-style faces, then ten animals. avatarColorNames holds
// 8 colours. monthsShort runs from January to December. libraryNames and trackLanguageNames are
// set per library and per two-letter language code. Both "no" and "nb" have their own entries.
constexpr Strings table{
    .appName = u"OLVA",
    .startupProfiles = u"Loading profiles…",
    .startupPlaylists = u"Loading playlists…",
    .sortProvider = u"Provider order",
    .sortChannelNumber = u"Channel number",
    .sortName = u"Name A → Z",
    .sortNameDesc = u"Name Z → A",
    .sortAdded = u"Recently added",
    .sortYear = u"Year, newest first",
    .sortRating = u"Rating, highest first",
    .sortNoAdded = u"This playlist does not send the date each title was added",
    .sortNoYear = u"This playlist does not send years",
    .sortNoRating = u"This playlist does not send ratings",
    .sortAfterRefresh = u"Available after the playlist refreshes",
    .errSaveLanguage = u"Could not save the language. Check device storage.",
    .errCompleteUrl = u"Enter a complete http:// or https:// server URL.",
    .errCredentialsInUrl = u"Enter credentials in the username and password fields.",
    .errEnableHttp = u"Enable HTTP compatibility for this provider, or use HTTPS.",
    .errChooseEpisode = u"Choose an episode to play.",
    .errRefreshCancelled = u"Refresh canceled.",
    .errSyncOffline = u"Could not reach the sync service. Check the connection.",
    .errSyncTimeout = u"The sync service did not respond in time.",
    .errTooManyCodes = u"Too many codes requested. Wait a minute, then try again.",
    .errSendCode = u"Could not send the code. Check the email address and try again.",
    .errWrongCode = u"That code is wrong or has expired. Request a new one.",
    .errVerifyCode = u"Could not verify the code. Try again.",
    .errReadSyncSettings = u"Could not read the sync settings.",
    .errSavePassphrase = u"Could not save the sync passphrase.",
    .errKeyChanged = u"The sync passphrase was reset on another device. Enter the new passphrase.",
    .errSyncSave = u"The sync service could not save the changes. It will try again.",
    .errSignedOut = u"You were signed out of sync. Sign in again.",
    .errSignInToSync = u"Sign in to sync.",
    .errSyncUnreachable = u"Could not reach the sync service.",
    .errSyncReply = u"The sync service sent an unexpected reply.",
    .errTmdbConnect = u"Could not connect to TMDB. Check this device's network connection.",
    .errTmdbSecureConnection = u"TMDB secure connection failed. Check this device's date, time, and network certificates.",
    .errTmdbRequestLimit = u"TMDB request limit reached. Try again later.",
    .errTmdbUnavailable = u"TMDB information is unavailable. Provider details are still shown.",
    .pairUnavailable = u"Signing in with your phone isn't available right now. Try again later, or sign in with your email on the device.",
    .pairExpiredTitle = u"This code has expired",
    .syncUnavailable = u"Sync is not available in this build.",
    .errIncompleteCatalog = u"The provider returned an incomplete catalog.",
    .errCredentialsRejected = u"The provider rejected your credentials.",
    .errCrossServer = u"Enter the provider's final API server URL to avoid a cross-server redirect.",
    .errConnect = u"Could not connect to the provider. Check the server URL and connection.",
    .errUnsupportedResponse = u"The provider returned an unsupported or incomplete response.",
    .errNotXtream = u"The server is not a supported Xtream provider.",
    .errNotM3u = u"The link did not return an M3U playlist.",
    .errM3uRejected = u"The provider refused the M3U link. Check that it is complete and still valid.",
    .errM3uTooLarge = u"The M3U playlist is too large for this device.",
    .errM3uStreamMissing = u"This title is no longer in the M3U playlist. Refresh the playlist.",
    .errM3uFileMissing = u"Choose the M3U file again to refresh this playlist.",
    .errM3uLink = u"Enter the M3U link.",
    .errInactiveAccount = u"The provider account is inactive or the credentials are incorrect.",
    .errNoDetails = u"Details are unavailable from the provider.",
    .errNoEpisodes = u"The provider returned no episode information.",
    .errProfileNameInUse = u"That profile name is already in use.",
    .errProfileMissing = u"This profile no longer exists.",
    .errUsernamePassword = u"Enter a username and password.",
    .errPlaylistRemoved = u"This playlist has been removed.",
    .errUsername = u"Enter a username.",
    .errPlaylistPassword = u"Enter the password for this playlist.",
    .errLocalCatalog = u"Could not update the local catalog. Check device storage.",
    .errUnlockCredentials = u"Credentials could not be unlocked. Edit this playlist and enter the password again.",
    .errPlaylistName = u"Enter a playlist name of 1–80 characters.",
    .errSecureConnection = u"Could not establish a secure connection to the provider.",
    .errGuideEntities = u"The guide uses a document feature that is not supported.",
    .errGuideFormat = u"Unsupported guide format.",
    .errGuideIncomplete = u"The provider guide is incomplete.",
    .errGuideRedirect = u"The guide redirected to a different server. Enter the final provider server URL.",
    .errGuideUnavailable = u"The provider guide is unavailable.",
    .errGuideFallback = u"Guide unavailable. Cached program information and live playback remain available.",
    .errEmail = u"Enter a valid email address.",
    .errCodeMissing = u"Enter the code from the email.",
    .errRequestCode = u"Request a new code.",
    .errWrongPassphrase = u"That passphrase is not correct.",
    .errSyncFailed = u"Sync failed. It will retry automatically.",
    .errProfileName = u"Enter a profile name.",
    .errProfileNameLength = u"Use 30 characters or fewer.",
    .errControlCharacters = u"Use a name without control characters.",
    .errAvatar = u"Choose a valid avatar.",
    .errReadProfiles = u"Could not read local profiles. Restart the app to retry.",
    .errReadActivePlaylist = u"Could not read the active playlist. Please select it again.",
    .errRefreshPlaylists = u"Could not refresh playlists. Try a manual refresh.",
    .errSaveChanges = u"Could not save your changes. Please try again.",
    .errChannelGone = u"This channel is no longer in the playlist.",
    .errDetails = u"Details could not be loaded. Cached content is still available.",
    .errRefreshPlaylist = u"Could not refresh the playlist.",
    .errClearCatalog = u"Could not clear the saved catalog.",
    .errSaveSort = u"Could not save the sort order. Check device storage.",
    .errSavePlayback = u"Could not save playback settings. Check device storage.",
    .errSaveProgress = u"Could not save playback progress. Check device storage.",
    .errQueueDownload = u"Could not queue the download. Check device storage.",
    .errDownloadGone = u"This download is no longer on this device.",
    .errTitleGone = u"The provider no longer offers this title.",
    .errSaveFile = u"Could not save the file. Check device storage.",
    .errProviderBusy = u"The provider is busy. Retrying shortly.",
    .errErrorPage = u"The provider returned an error page instead of the video.",
    .errConnectionLost = u"Connection lost. Resuming when possible.",
    .errDownloadStopped = u"The download stopped unexpectedly. Try again.",
    .avatarFaceNames = {u"Robot avatar", u"Dome bot avatar", u"Twin bot avatar", u"TV bot avatar", u"Astronaut avatar",
                        u"Sprout bot avatar", u"Cat avatar", u"Fox avatar", u"Owl avatar", u"Bear avatar",
                        u"Bunny avatar", u"Panda avatar", u"Penguin avatar", u"Frog avatar", u"Koala avatar",
                        u"Puppy avatar"},
    .avatarColorNames = {u"Indigo", u"Teal", u"Raspberry", u"Amber", u"Slate", u"Forest", u"Plum", u"Ocean"},
    .monthsShort = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
    .libraryNames = {.LIVE = u"Live TV", .MOVIES = u"Movies", .SERIES = u"Series"},
    .trackLanguageNames = {.ar = u"Arabic", .bg = u"Bulgarian", .bn = u"Bangla", .bs = u"Bosnian", .ca = u"Catalan",
                           .cs = u"Czech", .da = u"Danish", .de = u"German", .el = u"Greek", .en = u"English",
                           .es = u"Spanish", .et = u"Estonian", .fa = u"Persian", .fi = u"Finnish", .fr = u"French",
                           .he = u"Hebrew", .hi = u"Hindi", .hr = u"Croatian", .hu = u"Hungarian",
                           .id = u"Indonesian", .it = u"Italian", .ja = u"Japanese", .ko = u"Korean",
                           .ku = u"Kurdish", .lt = u"Lithuanian", .lv = u"Latvian", .mk = u"Macedonian",
                           .ms = u"Malay", .nl = u"Dutch", .no = u"Norwegian", .nb = u"Norwegian Bokmål",
                           .pa = u"Punjabi", .pl = u"Polish", .pt = u"Portuguese", .ro = u"Romanian",
                           .ru = u"Russian", .sk = u"Slovak", .sl = u"Slovenian", .sq = u"Albanian",
                           .sr = u"Serbian", .sv = u"Swedish", .ta = u"Tamil", .te = u"Telugu", .th = u"Thai",
                           .tr = u"Turkish", .uk = u"Ukrainian", .ur = u"Urdu", .vi = u"Vietnamese",
                           .zh = u"Chinese"},
    OLVA_MESSAGES(OLVA_ENGLISH)
};

// Also built at compile time under the same declaration-order rule. disclaimerTerms relies on
// adjacent string literals being joined, so the terms-address macro must expand to a string
// literal. The per-library groups provide a separate wording for each library: lowercase
// libraryNouns are used inside sentences, while libraryTabs are short tab labels. The final macro
// line adds the en:: functions, and the helper macro is undefined right afterwards so it does not
// leak past this block.
constexpr ScreenStrings screenTable{
    .whoIsWatching = u"Who's watching?",
    .profilesTagline = u"Your favorites. Your place in every story.",
    .addProfile = u"Add profile",
    .profilesStayLocal = u"Profiles and playlists stay on this computer.",
    .disclaimerTitle = u"OLVA is a player only",
    .disclaimerNoContent = u"OLVA does not provide, supply, host, sell or recommend any content. It comes with no channels, movies, series or playlists, and it has no relationship with any provider.",
    .disclaimerResponsibility = u"You add playlists from services you already subscribe to. You alone are responsible for the content you load and play, and for having the right to watch it.",
    .disclaimerTerms = u"Terms of Use: " OLVA_TERMS_ADDRESS,
    .disclaimerAccept = u"I understand and accept",
    .about = u"About",
    .aboutTitle = u"About OLVA",
    .syncLabel = u"Sync",
    .syncTitle = u"Sync across your devices",
    .syncIntro = u"Sign in with your email on every computer, TV and phone running OLVA to share playlists, profiles, watch history, favorites and playback settings.",
    .syncPrivacy = u"Playlist logins are end-to-end encrypted with a passphrase only you know. Catalogs are downloaded by each device from your provider.",
    .syncEmail = u"Email address",
    .syncEmailCode = u"Email me a code",
    .syncSending = u"Sending…",
    .syncCodeTitle = u"Enter your code",
    .syncCodeHint = u"Code from the email",
    .syncVerify = u"Sign in",
    .syncSigningIn = u"Signing in…",
    .syncChangeEmail = u"Use a different email",
    .syncResendCode = u"Send a new code",
    .syncCreateTitle = u"Create a sync passphrase",
    .syncCreateHint = u"It encrypts your playlist logins before they leave this computer. You will enter it once on each new device. It cannot be recovered, so keep it somewhere safe.",
    .syncEnterTitle = u"Enter your sync passphrase",
    .syncEnterHint = u"This is the passphrase you created when you first turned on sync.",
    .syncPassphrase = u"Passphrase",
    .syncPassphraseRepeat = u"Repeat passphrase",
    .syncPassphraseMismatch = u"The passphrases do not match.",
    .syncUnlock = u"Unlock",
    .syncCreate = u"Create passphrase",
    .syncUnlocking = u"Unlocking… this can take a few seconds",
    .syncForgot = u"Forgot passphrase",
    .syncForgotTitle = u"Erase synced data?",
    .syncForgotBody = u"Without the passphrase, synced playlist logins cannot be read. Erasing removes everything stored in your account. Data on your devices stays, and this computer uploads its data again under a new passphrase.",
    .syncErase = u"Erase and start over",
    .pairPhoneTitle = u"Sign in with your phone",
    .pairPhoneScan = u"Scan the code with your phone's camera.",
    .pairPhoneWaiting = u"Waiting for your phone…",
    .pairPhoneSigningIn = u"Signing in…",
    .pairPhoneExpired = u"The code expired, so here is a new one.",
    .pairPhoneCancelled = u"Sign-in was canceled on the phone. Here is a new code.",
    .pairPhoneFailed = u"That sign-in didn't work. Here is a new code.",
    .pairPhoneOffline = u"Can't reach OLVA. Trying again…",
    .pairUseEmail = u"Use email instead",
    .pairQrLabel = u"QR code to sign in with your phone",
    .syncCheckingAccount = u"Checking your account…",
    .syncOnTitle = u"Sync is on",
    .syncNever = u"Not synced yet",
    .syncInProgress = u"Syncing…",
    .syncNow = u"Sync now",
    .syncSignOut = u"Sign out",
    .syncSignOutTitle = u"Stop syncing on this computer?",
    .syncSignOutBody = u"Profiles, playlists and history stay on this computer and in your account. Changes stop syncing until you sign in again.",
    .profiles = u"Profiles",
    .profileName = u"Profile name",
    .createAProfile = u"Create a profile",
    .editProfile = u"Edit profile",
    .edit = u"Edit",
    .cancel = u"Cancel",
    .save = u"Save",
    .saving = u"Saving…",
    .deleteProfile = u"Delete profile",
    .deleteProfileBody = u"This also removes this profile's viewing progress. Shared playlists will remain.",
    .delete_ = u"Delete",
    .keepProfile = u"Keep profile",
    .avatarFace = u"Face",
    .avatarBackground = u"Background",
    .avatarAnyBackground = u"Any face works with any background color.",
    .addFirstPlaylist = u"Add your first playlist",
    .actionAddPlaylist = u"Add playlist",
    .homeEmptyFooter = u"Playlists are shared by every profile on this computer.",
    .chooseAPlaylist = u"Choose a playlist",
    .managePlaylists = u"Manage playlists",
    .liveMoviesSeries = u"Live · Movies · Series",
    .refreshing = u"Refreshing…",
    .homeContinue = u"Continue watching",
    .homeFavorites = u"Favorites",
    .homeRecent = u"Recently watched",
    .undo = u"Undo",
    .switchProfile = u"Switch profile",
    .home = u"Home",
    .discardTitle = u"Discard what you typed?",
    .discardBody = u"Leaving now throws away the changes on this screen.",
    .discard = u"Discard",
    .keepEditing = u"Keep editing",
    .back = u"Back",
    .menuAddPlaylist = u"Add playlist",
    .yourPlaylists = u"Your playlists",
    .sharedByEveryProfile = u"Shared by every profile on this computer. Catalogs refresh daily while OLVA is open and whenever you return to it.",
    .addXtreamProvider = u"Add your Xtream provider to browse live TV, movies and series.",
    .refresh = u"Refresh",
    .remove = u"Remove",
    .removePlaylistBody = u"The cached catalog, its downloads and its viewing progress will be removed for every profile.",
    .playlists = u"Playlists",
    .playlistActive = u"Active playlist",
    .playlistMakeActive = u"Make active",
    .playlistBrowse = u"Browse playlist",
    .refreshingCatalog = u"Refreshing catalog…",
    .noSuccessfulRefresh = u"No successful refresh yet",
    .clearAndRetry = u"Clear and retry",
    .moreActions = u"More",
    .clearPlaylistBody = u"The playlist's saved catalog and TV guide are deleted and downloaded again. Viewing history and favorites stay.",
    .connectYourPlaylist = u"Connect your playlist",
    .connectHint = u"Use your Xtream server address or get.php playlist URL and account credentials.",
    .editPlaylist = u"Edit playlist",
    .editPlaylistHint = u"Changing the server or account checks the connection, then refreshes the catalog.",
    .credentialsNote = u"Credentials are encrypted on this computer. With Sync on, they reach your other devices end-to-end encrypted. The playlist is shared by every profile.",
    .playlistName = u"Playlist name",
    .serverUrl = u"Server / list URL",
    .playlistType = u"Playlist type",
    .typeXtream = u"Xtream account",
    .typeM3uLink = u"M3U link",
    .typeM3uFile = u"M3U file",
    .m3uLink = u"M3U link",
    .m3uHint = u"Paste the M3U or M3U8 link from your provider.",
    .chooseFile = u"Choose file",
    .replaceFile = u"Replace file",
    .noFileChosen = u"No file chosen",
    .username = u"Username",
    .password = u"Password",
    .leaveBlankToKeepPassword = u"Leave blank to keep the current password",
    .allowHttp = u"Allow HTTP for this provider (connection is not encrypted)",
    .connectPlaylist = u"Connect playlist",
    .saveChanges = u"Save changes",
    .syncPaused = u"Import paused",
    .couldNotFinishSync = u"Could not finish import",
    .syncCancelled = u"Import canceled",
    .syncingPlaylist = u"Importing playlist",
    .checkingAccount = u"Checking your provider account…",
    .librariesReady = u"Your libraries are ready.",
    .importCouldNotFinish = u"The import could not finish.",
    .libraryStateImported = u"Imported",
    .libraryStateImporting = u"Importing…",
    .libraryStateWaiting = u"Waiting",
    .libraryStatePaused = u"Paused",
    .libraryStateFailed = u"Failed",
    .libraryStateNotStarted = u"Not started",
    .libraryStateCancelled = u"Canceled",
    .playlistSavedRefreshLater = u"Your playlist is saved. You can refresh it from Playlists when the provider is ready.",
    .backToPlaylists = u"Back to playlists",
    .syncTakesMoment = u"This can take a moment. Your libraries will be stored for quick browsing.",
    .tmdbNotEndorsed = u"This product uses the TMDB API but is not endorsed or certified by TMDB.",
    .categories = u"Categories",
    .findAChannel = u"Find a channel",
    .browserHistory = u"History",
    .browserHistoryEmpty = u"No watched items in this library yet.",
    .browserFavoritesEmpty = u"No favorites in this library yet.",
    .browserFavoritesHelp = u"Open a title and choose Add favorite to keep it here.",
    .browserHistoryHelp = u"Titles you play in this library appear here.",
    .browserSearchHelp = u"Try a different search, or pick another category.",
    .couldNotReadLibrary = u"Could not read this library.",
    .tryAgainLibrary = u"Try again. If it keeps failing, refresh this playlist from Playlists.",
    .retry = u"Retry",
    .startupSlow = u"This is taking longer than usual. If nothing changes, try again.",
    .liveTv = u"Live TV",
    .refreshGuide = u"Refresh guide",
    .selectChannelHint = u"Select a channel to watch it.",
    .previewHint = u"Click a channel to preview it here.",
    .previewAgainHint = u"Click it again for the full player.",
    .previewFailed = u"This channel could not be previewed.",
    .downloadingProgrammes = u"Downloading program information…",
    .noGuideCached = u"No guide is cached yet. Channels can still be played.",
    .guideNowMissing = u"Now · No program information",
    .guideNextMissing = u"Next · No program information",
    .kindMovie = u"Movie",
    .kindSeries = u"Series",
    .kindEpisode = u"Episode",
    .kindLive = u"Live channel",
    .overview = u"Overview",
    .keyCrew = u"Key crew",
    .topBilledCast = u"Top-billed cast",
    .similarTitles = u"Similar titles",
    .youMayAlsoLike = u"You may also like",
    .seeAll = u"See all",
    .personAll = u"All",
    .personLoading = u"Finding titles in this playlist…",
    .personEmptyHint = u"Titles are found by their name and year, so a title named differently by your provider may be missed.",
    .personMissing = u"TMDB has no details for this person.",
    .search = u"Search",
    .searchPlaceholder = u"Search channels, titles, genres or people",
    .searchNoResultsHint = u"Try another spelling or fewer letters.",
    .searchPeople = u"People",
    .searchChannels = u"Channels",
    .searchPeopleError = u"Could not search people.",
    .searchPeopleLoading = u"Searching people…",
    .viewOnTmdb = u"View on TMDB",
    .play = u"Play",
    .startOver = u"Start over",
    .resume = u"Resume",
    .addFavorite = u"Add favorite",
    .trailer = u"Trailer",
    .removeFavorite = u"Remove favorite",
    .refreshDetails = u"Refresh details",
    .fetchingTmdb = u"Fetching information from TMDB…",
    .informationFromTmdb = u"Information from TMDB",
    .detailsErrorTitle = u"Could not refresh details",
    .episodes = u"Episodes",
    .noCachedEpisodes = u"No cached episodes yet. Refresh details to try again.",
    .watched = u"Watched",
    .inProgress = u"In progress",
    .playlistUnavailable = u"This playlist is no longer available.",
    .itemUnavailable = u"This item is not available in the current catalog.",
    .backToFilm = u"Back",
    .seekBack10 = u"Rewind 10 seconds",
    .seekForward10 = u"Forward 10 seconds",
    .playbackPosition = u"Playback position",
    .nextEpisode = u"Next episode",
    .previousEpisode = u"Previous episode",
    .previousChannel = u"Previous channel",
    .nextChannel = u"Next channel",
    .audio = u"Audio",
    .subtitles = u"Subtitles",
    .aspect = u"Aspect",
    .speed = u"Speed",
    .done = u"Done",
    .liveSeekingUnavailable = u"LIVE · Seeking unavailable",
    .timelineUnavailable = u"Timeline unavailable",
    .restart = u"Restart",
    .pause = u"Pause",
    .automatic = u"Automatic",
    .off = u"Off",
    .playbackFailed = u"Playback failed",
    .streamFailed = u"This stream could not be played. Check your connection and try again.",
    .playingOffline = u"Playing from this computer",
    .fullscreen = u"Full screen",
    .exitFullscreen = u"Exit full screen",
    .loading = u"Loading",
    .showPassword = u"Show password",
    .hidePassword = u"Hide password",
    .clearText = u"Clear text",
    .close = u"Close",
    .dismiss = u"Dismiss",
    .storageFailed = u"Could not open OLVA's storage on this computer. Check that the disk is not full, then restart OLVA.",
    .downloads = u"Downloads",
    .downloadsSubtitle = u"Shared by every profile on this computer. Downloads continue while OLVA is open.",
    .downloadsTabMovies = u"Movies",
    .downloadsTabSeries = u"Series",
    .downloadsTabQueue = u"Queue",
    .downloadsPauseAll = u"Pause all",
    .downloadsResumeAll = u"Resume all",
    .downloadsUpNext = u"Up next",
    .downloadsNeedsAttention = u"Paused and failed",
    .downloadsDownloading = u"Downloading now",
    .downloadsEmptyMovies = u"No downloaded movies yet",
    .downloadsEmptyMoviesHint = u"Open a movie and choose Download to watch it without a connection.",
    .downloadsEmptySeries = u"No downloaded series yet",
    .downloadsEmptySeriesHint = u"Open a series to download a season or single episodes.",
    .downloadsEmptyQueue = u"Nothing is downloading",
    .downloadsEmptyQueueHint = u"Downloads run one at a time, because most providers allow a single connection.",
    .downloadsSeriesWatched = u"All watched",
    .downloadsSeriesReady = u"Ready to watch",
    .downloadAction = u"Download",
    .downloadQueuedPlain = u"Queued",
    .downloadDownloadingPlain = u"Downloading…",
    .downloadPausedPlain = u"Paused",
    .downloadWaitingPlayback = u"Paused while you watch",
    .downloadWaitingProvider = u"Provider busy · retrying",
    .downloadWaitingRetry = u"Connection lost · retrying",
    .downloadFailed = u"Failed · Retry",
    .downloadDone = u"Downloaded",
    .downloadAllEpisodes = u"Download all episodes",
    .downloadAllDone = u"All episodes downloaded",
    .downloadHint = u"Downloads wait in a queue and use one connection at a time.",
    .downloadRemove = u"Remove download",
    .downloadRemoveTitle = u"Remove this download?",
    .downloadRemoveMessage = u"The file is deleted from this computer. Viewing progress stays.",
    .downloadRemoveAll = u"Remove all episodes",
    .downloadRemoveAllMessage = u"Every downloaded episode of this series is deleted. Viewing progress stays.",
    .downloadCancel = u"Cancel download",
    .downloadCancelTitle = u"Cancel this download?",
    .downloadCancelMessage = u"The part downloaded so far is deleted from this computer.",
    .downloadKeep = u"Keep",
    .downloadMoveTop = u"Download next",
    .downloadPause = u"Pause download",
    .downloadResume = u"Resume download",
    .downloadedEyebrow = u"Downloaded",
    .downloadedSeriesEyebrow = u"Downloaded series",
    .sort = u"Sort",
    .sortCategories = u"Categories",
    .sortReset = u"Reset",
    .settingsTitle = u"Settings",
    .settingsSorting = u"Sorting",
    .settingsSortNote = u"If a playlist cannot support a sort order, it uses the provider's order.",
    .settingsResetSorting = u"Reset all to provider order",
    .settingsGeneral = u"General",
    .settingsPlayback = u"Playback",
    .settingsDisplay = u"Display",
    .posterSize = u"Poster size",
    .posterSizeNote = u"Applies to Movies and Series for this profile. With Sync, it follows the profile to your other devices.",
    .autoplayNext = u"Auto-play next episode",
    .autoplayOn = u"On",
    .autoplayOnDetail = u"The next episode starts after a 5-second countdown you can cancel",
    .autoplayOffDetail = u"Playback stops and goes back to the episode list",
    .controlBar = u"Control bar",
    .controlBarDefault = u"Default",
    .controlBarDefaultDetail = u"Start over, Previous and Next on the right",
    .controlBarSwapped = u"Swapped",
    .controlBarSwappedDetail = u"Start over, Previous and Next on the left",
    .upNext = u"Up next",
    .playNow = u"Play now",
    .playNextEpisode = u"Play next episode",
    .playlistFallbackName = u"Your playlist",
    .language = u"Language",
    .languageDevice = u"Device language",
    .languageNote = u"Applies to this profile on every device it syncs with.",
    .libraryTabs = {.LIVE = u"Live", .MOVIES = u"Movies", .SERIES = u"Series"},
    .libraryNouns = {.LIVE = u"channels", .MOVIES = u"movies", .SERIES = u"series"},
    .sortTitle = {.LIVE = u"Sort live TV", .MOVIES = u"Sort movies", .SERIES = u"Sort series"},
    .sortTitles = {.LIVE = u"Channels in a category", .MOVIES = u"Movies in a category",
                   .SERIES = u"Series in a category"},
    .sortTitlesShort = {.LIVE = u"Channels", .MOVIES = u"Movies", .SERIES = u"Series"},
    .sortRemembered = {.LIVE = u"Remembered for Live TV on this profile",
                       .MOVIES = u"Remembered for Movies on this profile",
                       .SERIES = u"Remembered for Series on this profile"},
    .posterSizeNames = {.smaller = u"Smaller", .standard = u"Default", .larger = u"Larger", .largest = u"Largest"},
    .posterSizeDetails = {.smaller = u"More titles in each row",
                          .standard = u"Sized for this screen",
                          .larger = u"Fewer, bigger posters with bigger titles",
                          .largest = u"The biggest posters and titles, for viewing from a distance"},
    .aspectNames = {.FIT = u"Fit", .CROP = u"Fill / crop", .STRETCH = u"Stretch", .WIDE = u"16:9", .CLASSIC = u"4:3"},
    OLVA_SCREEN_MESSAGES(OLVA_ENGLISH)
};
#undef OLVA_ENGLISH
}

// Returns the address of the static constexpr table. The pointer is never null, is the same on
// every call, and stays valid for the whole program. Callers must not free it.
const Strings* tables::en()
{
    return &table;
}

// Same contract as tables::en, for the screen table. noCategoryResults above also reads its nouns
// through this function.
const ScreenStrings* screen_tables::en()
{
    return &screenTable;
}

namespace {
// Reads the title-case name from the main table's libraryNames, such as "Live TV" for LIVE. It
// returns that as a QString for the en:: functions that name a library.
QString libraryName(Library library)
{
    return table.libraryNames[library].str();
}
}
