/*
 * Drives the app model through a fixed list of screens so each can be photographed, one TourStep
 * at a time. Each step pairs a go function, which moves the model and returns false to skip the
 * step, with a ready predicate that is polled, through TourContext::waitFor, until the screen has
 * its data. Steps depend on their order and on file-level statics that outlive a single step. The
 * first-run provider and names feed the newcomer steps, the sync address links sign-in to code
 * verification, and the downloads record is filled by the downloads step and read by the tabs and
 * offlineSeries steps.
 */
#include "tour_steps.h"

#include "state/app_model.h"
#include "data/settings/profile_settings.h"
#include "data/storage/key_value_store.h"
#include "state/services.h"
#include "support/fake/fake_provider.h"
#include "text/message_table.h"
#include "data/downloads/download_repository.h"
#include "data/storage/database.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QDateTime>
#include <QElapsedTimer>
#include <QWindow>
#include <QJSEngine>

// Looks the action up as a property of the model's JS wrapper, so only invokables and slots
// visible to QML are found. C++ ownership is set first so the engine's garbage collector never
// deletes the model. Returns false when the name is not callable or the call throws.
bool TourContext::call(const char* action, const QJSValueList& arguments)
{
    QJSEngine::setObjectOwnership(&model, QJSEngine::CppOwnership);
    QJSValue function = engine.newQObject(&model).property(QString::fromLatin1(action));
    if (!function.isCallable())
        return false;
    const QJSValue result = function.callWithInstance(engine.newQObject(&model), arguments);
    return !result.isError();
}

// The condition is tested before the clock, so one already true returns true even with a zero
// time-out. Each idle turn blocks at most 20 ms waiting for events, so timers and replies keep
// running while the tour polls.
bool TourContext::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

namespace {

// The playback screen has drawn its stream: a photograph before that shows a black picture.
bool pictureShown()
{
    // Searches every top-level window's object tree for objects named playbackVideo; the first
    // rendered frame alone does not count, a second one is needed.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        for (QObject* video : window->findChildren<QObject*>(QStringLiteral("playbackVideo")))
            if (video->property("framesRendered").toInt() > 1)
                return true;
    }
    return false;
}

// The route must match exactly and the model must be idle; most ready predicates build on this.
bool on(TourContext& t, const char* route)
{
    return t.model.routeText() == QLatin1String(route) && !t.model.busy();
}

// Opens the active playlist on a library and waits for its titles.
bool browse(TourContext& t, const char* library)
{
    // Going home first makes the route change even when the tour is already on a browse screen, so
    // a previous step's titles are not mistaken for these. Fails after the default 15 s when the
    // library has no titles.
    t.model.showHome();
    t.model.browseActivePlaylist();
    t.model.selectLibraryByName(QString::fromLatin1(library));
    return t.waitFor([&] { return on(t, "browsePlaylist") && !t.model.browseLoading() && t.model.browseCount() > 0; });
}

QString syncPhase(TourContext& t)
{
    // A missing key gives an empty phase; the sync steps compare it with named phases only.
    return t.model.state().syncStatus.value(QStringLiteral("phase")).toString();
}

bool syncBusy(TourContext& t)
{
    return t.model.state().syncStatus.value(QStringLiteral("busy")).toBool();
}

// The address the tour's sync steps sign in with, new for every pass.
QString& tourSyncEmail()
{
    // Set by sync-code and read by sync-create to fetch the code for the same address; empty
    // before sync-code runs.
    static QString email;
    return email;
}

bool detailReady(TourContext& t)
{
    // The selected item must be loaded and neither its details nor its metadata still loading.
    return on(t, "detail") && !t.model.selectedItemVariant().isEmpty() && !t.model.detailsLoading()
        && !t.model.metadataLoading();
}

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    // Depth-first over visual child items only, root first; the first match wins.
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

QQuickItem* itemWithProperty(QQuickItem* root, const char* property)
{
    // The root itself counts, so a tile that has imageShown is returned as its own artwork.
    if (root->metaObject()->indexOfProperty(property) >= 0)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = itemWithProperty(child, property))
            return found;
    return nullptr;
}

// The browser builds its grid a turn after the library's titles arrive: the picture waits for the
// first poster, and gives its artwork a moment to arrive.
bool posterGridShown()
{
    // The QPointer clears itself when the tile is destroyed, so a rebuilt grid's new first tile
    // restarts the 3 s grace period instead of inheriting the old clock.
    static QPointer<QQuickItem> waitedFor;
    static QElapsedTimer since;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isVisible())
            continue;
        QQuickItem* tile = findItem(quick->contentItem(), QStringLiteral("posterTile-0"));
        if (!tile || !tile->isVisible())
            continue;
        if (waitedFor != tile) {
            waitedFor = tile;
            since.start();
        }
        QQuickItem* art = itemWithProperty(tile, "imageShown");
        // No artwork item means nothing to wait for. Otherwise the picture is taken once the image
        // reports it is shown, or 3000 ms after this tile was first seen. Only the first visible
        // window with a visible first tile decides.
        return !art || art->property("imageShown").toBool() || since.elapsed() > 3000;
    }
    return false;
}

// The downloads the two downloads screens show: a series of two seasons and two movies finished
// for real from the sample provider, and three more movies staged as a running transfer, one up next
// and one paused. Staged because the sample provider's clip arrives far faster than the queue's
// once-a-second report, so a real transfer is never photographed half-way.
struct TourDownloads {
    // Empty until the real downloads have been started; prepareDownloads uses it as the sign that
    // the one-time part is still to do, and offlineSeries opens it.
    QString seriesId;
    // The first two movies of the MOVIES browse list, downloaded for real.
    QStringList finished;
    // The third to fifth movies, whose rows are rewritten to look mid-transfer.
    QStringList staged;
};

TourDownloads& tourDownloads()
{
    static TourDownloads downloads;
    return downloads;
}

bool downloadsFinished(TourContext& t, const QStringList& ids)
{
    // Up to 60 s for every id to be available locally; an empty list passes at once.
    return t.waitFor([&] {
        for (const QString& id : ids)
            if (!t.services.downloads.local(id))
                return false;
        return true;
    }, 60'000);
}

bool prepareDownloads(TourContext& t)
{
    TourDownloads& d = tourDownloads();
    // Runs once per process; later passes reuse the finished files and only restage the queue.
    if (d.seriesId.isEmpty()) {
        if (!browse(t, "SERIES"))
            return false;
        t.model.selectCategoryItemAt(0);
        // At least four episodes are needed before the series is taken.
        if (!t.waitFor([&] { return detailReady(t) && t.model.episodesVariant().size() >= 4; }))
            return false;
        d.seriesId = t.model.selectedItemVariant().value(QStringLiteral("id")).toString();
        QStringList episodes;
        QHash<int, int> perSeason;
        for (const QVariant& entry : t.model.episodesVariant()) {
            const QVariantMap episode = entry.toMap();
            const int season = episode.value(QStringLiteral("seasonNumber")).toInt();
            // Keeps the first three episodes of each season in list order. For example, season 1
            // with five episodes gives episodes 1 to 3, and season 2 with two gives both.
            if (perSeason[season]++ < 3)
                episodes << episode.value(QStringLiteral("id")).toString();
        }
        t.model.downloadEpisodesByIds(d.seriesId, episodes);
        if (!browse(t, "MOVIES"))
            return false;
        // Indexes 0 and 1 go to finished, 2 to 4 to staged.
        for (int i = 0; i < 5; ++i)
            (i < 2 ? d.finished : d.staged) << t.model.browseItemAt(i).value(QStringLiteral("id")).toString();
        for (const QString& id : d.finished)
            t.model.downloadItemById(id);
        // The series episodes and the two movies are all waited for together.
        if (!downloadsFinished(t, episodes + d.finished))
            return false;
    }
    t.model.showHome();
    t.model.showDownloads();
    t.model.selectDownloadTab(QStringLiteral("queue"));
    // the playlist is held as while watching, so the queue leaves the staged rows alone
    t.services.downloads.setPlaybackHold(t.playlistId);
    // Waits until no transfer is reported running, so the staged rows are not overwritten by a
    // live one.
    if (!t.waitFor([&] { return !t.services.downloads.activity().downloadId; }))
        return false;
    for (const QString& id : d.staged)
        t.model.downloadItemById(id);
    // The last staged id having a row is taken as the moment to rewrite the rows.
    if (!t.waitFor([&] { return t.services.downloads.get(d.staged.back()).has_value(); }))
        return false;
    auto& sql = t.services.database.connection();
    const qint64 total = 1'874'000'000;
    // 62 % of 1,874,000,000 is 1,161,880,000 bytes shown as done.
    sql.execute("UPDATE downloads SET state = 'DOWNLOADING', bytesDownloaded = ?, totalBytes = ?, error = NULL WHERE id = ?",
                qint64(total * 0.62), total, d.staged[0]);
    // Zeroed sizes leave the second row as up next with no progress.
    sql.execute("UPDATE downloads SET state = 'QUEUED', bytesDownloaded = 0, totalBytes = 0, error = NULL WHERE id = ?",
                d.staged[1]);
    // 412,000,000 of 1,320,000,000 bytes puts the paused row at about 31 %.
    sql.execute("UPDATE downloads SET state = 'PAUSED', bytesDownloaded = ?, totalBytes = ?, error = NULL WHERE id = ?",
                qint64(412'000'000), qint64(1'320'000'000), d.staged[2]);
    // The rows were written straight to SQL past the repository, so the downloads store is
    // announced as changed for readers to reload.
    StoreSet changed;
    changed.insert(Store::downloads);
    t.services.database.changes().notify(changed);
    // A hand-made activity report naming staged[0] as running at 2,480,000 bytes per second with
    // no hold or wait, which stagedShown also checks.
    t.model.onDownloadActivity({{QStringLiteral("downloadId"), d.staged[0]},
                                {QStringLiteral("bytesPerSecond"), qint64(2'480'000)},
                                {QStringLiteral("holdPlaylistId"), QVariant()},
                                {QStringLiteral("wait"), QVariant()},
                                {QStringLiteral("resumeAt"), QVariant()}});
    return true;
}

bool stagedShown(TourContext& t)
{
    const TourDownloads& d = tourDownloads();
    // Before prepareDownloads has filled staged there is nothing to wait for.
    if (!on(t, "downloads") || d.staged.isEmpty())
        return false;
    for (const QVariant& entry : t.model.downloadsVariant()) {
        const QVariantMap download = entry.toMap();
        // Decided by the first row with staged[0]'s id: it must read DOWNLOADING and be the active
        // download.
        if (download.value(QStringLiteral("id")) == d.staged[0])
            return download.value(QStringLiteral("state")) == QLatin1String("DOWNLOADING")
                && t.model.downloadActivityVariant().value(QStringLiteral("downloadId")) == d.staged[0];
    }
    return false;
}

// The first run: a second copy of the sample provider, which the newcomer adds by hand and whose
// movies can be held back so the import is photographed on its way.
FakeProvider& firstRunProvider()
{
    // never destroyed: its server must not outlive the application object at exit
    static FakeProvider* const provider = new FakeProvider(CatalogGenerator([] {
        // Built on first call and shared by the draft and the initialSync step; the immediately
        // called lambda gives the catalogue's sizes.
        CatalogSize size;
        size.channels = 60;
        size.movies = 120;
        size.series = 16;
        size.categories = 6;
        return size;
    }()));
    return *provider;
}

// The first run's profile and playlist are found again by these names, both to use and to remove
// them.
const QString firstRunProfile = QStringLiteral("Kim");
const QString firstRunPlaylist = QStringLiteral("Sample TV 2");

QString idOf(const QVariantList& records, const QString& name)
{
    // Returns the id of the first record with that name, or an empty string, which callers treat
    // as absent.
    for (const QVariant& record : records)
        if (record.toMap().value(QStringLiteral("name")).toString() == name)
            return record.toMap().value(QStringLiteral("id")).toString();
    return {};
}

QVariantMap firstRunDraft(const QString& password)
{
    // An xtream draft against the second provider with both url and server set to its address; the
    // password is a parameter so the refused step can pass a wrong one.
    FakeProvider& provider = firstRunProvider();
    return {{QStringLiteral("type"), QStringLiteral("xtream")}, {QStringLiteral("name"), firstRunPlaylist},
            {QStringLiteral("url"), provider.baseUrl()}, {QStringLiteral("server"), provider.baseUrl()},
            {QStringLiteral("username"), provider.username}, {QStringLiteral("password"), password},
            {QStringLiteral("allowHttp"), true}};
}

// Removes what the first run added (also a previous pass's), so every other step sees the tour's
// own profile and playlist only; the tour's profile is active again afterwards.
bool forgetFirstRun(TourContext& t)
{
    // Selecting the tour's profile first means the profile deleted below is never the active one.
    t.model.selectProfile(t.profileId);
    if (const QString kim = idOf(t.model.profilesVariant(), firstRunProfile); !kim.isEmpty()) {
        t.model.editProfile(kim);
        t.model.deleteProfile();
        if (!t.waitFor([&] { return !t.model.busy() && idOf(t.model.profilesVariant(), firstRunProfile).isEmpty(); }))
            return false;
    }
    // Each removal waits until the name is gone and the model is idle before the next.
    if (const QString added = idOf(t.model.playlistsVariant(), firstRunPlaylist); !added.isEmpty()) {
        t.model.deletePlaylist(added);
        if (!t.waitFor([&] { return !t.model.busy() && idOf(t.model.playlistsVariant(), firstRunPlaylist).isEmpty(); }))
            return false;
    }
    // Restores the tour's playlist and profile even when nothing was removed.
    t.model.selectPlaylistById(t.playlistId);
    t.model.selectProfile(t.profileId);
    return t.waitFor([&] { return !t.model.busy(); });
}

// The search screen with a query typed and its titles and people in.
bool searchFor(TourContext& t, const char* query)
{
    // Always succeeds; whether results arrived is left to searchAnswered.
    t.model.showHome();
    t.model.showSearch();
    t.model.setSearchQuery(QString::fromUtf8(query));
    return true;
}

bool searchAnswered(TourContext& t)
{
    // Ready once the results match the current query and people lookup is done.
    const QVariantMap page = t.model.searchPageVariant();
    return on(t, "search") && page.value(QStringLiteral("resultsCurrent")).toBool()
        && !page.value(QStringLiteral("peopleBusy")).toBool();
}

} // namespace

const std::vector<TourStep>& tourSteps()
{
    // Built once; the list order is the photographing order, and later steps rely on earlier ones'
    // state.
    static const std::vector<TourStep> steps{
        // A newcomer's first run: disclaimer, a new profile, the provider's account, the import.
        {QStringLiteral("disclaimer"),
         [](TourContext& t) {
             // Clears a previous first run, then resets the stored acceptance so the disclaimer
             // shows again.
             if (!forgetFirstRun(t))
                 return false;
             t.services.keyValues.set(QStringLiteral("disclaimer_accepted"), QStringLiteral("0"));
             t.model.showProfiles();
             return true;
         },
         [](TourContext& t) { return !t.model.disclaimerAccepted() && !t.model.busy(); }},
        {QStringLiteral("edit-new"),
         [](TourContext& t) {
             t.model.acceptDisclaimer();
             // An empty id opens the editor for a new profile, which the ready check confirms.
             t.model.editProfile(QString());
             return true;
         },
         [](TourContext& t) { return on(t, "edit") && t.model.editingProfileIdText().isEmpty(); }},
        {QStringLiteral("addPlaylist-filled"),
         [](TourContext& t) {
             // Waits for the new profile to be listed before taking its id, giving it the current
             // language and making it active.
             t.model.saveProfile(firstRunProfile, 157);
             if (!t.waitFor([&] { return !t.model.busy() && !idOf(t.model.profilesVariant(), firstRunProfile).isEmpty(); }))
                 return false;
             const QString kim = idOf(t.model.profilesVariant(), firstRunProfile);
             t.services.profileSettings.saveLanguage(kim, currentLanguage());
             t.model.selectProfile(kim);
             t.model.addPlaylistScreen();
             // Leaves the form filled with the correct password for the next step to submit.
             t.model.updatePlaylistDraft(firstRunDraft(firstRunProvider().password));
             return true;
         },
         [](TourContext& t) { return on(t, "addPlaylist"); }},
        {QStringLiteral("initialSync"),
         [](TourContext& t) {
             // the movies arrive late, so the import is caught on its way
             ServerReply late = ServerReply::json(firstRunProvider().catalog().streams(Library::MOVIES));
             // The movie list is answered 3000 ms late, so the import is still on MOVIES when
             // photographed.
             late.delayMs = 3000;
             firstRunProvider().script(QStringLiteral("get_vod_streams"), late, 1);
             t.model.addPlaylist(t.model.playlistDraftVariant());
             return true;
         },
         [](TourContext& t) {
             const QVariantMap progress = t.model.importProgressVariant();
             return t.model.routeText() == QLatin1String("initialSync")
                 && progress.value(QStringLiteral("library")).toString() == QLatin1String("MOVIES");
         }},
        {QStringLiteral("firstRun-home"), [](TourContext&) { return true; },
         [](TourContext& t) { return on(t, "home") && t.model.activePlaylistApplied(); }},
        // A refused account: back on the form with everything typed and the reason; nothing stored.
        {QStringLiteral("addPlaylist-refused"),
         [](TourContext& t) {
             // The previous steps' profile and playlist are removed first, so nothing the tour
             // added stays behind.
             if (!forgetFirstRun(t))
                 return false;
             t.model.addPlaylistScreen();
             // Ready once the form is back with an error text.
             t.model.addPlaylist(firstRunDraft(QStringLiteral("wrong")));
             return true;
         },
         [](TourContext& t) { return on(t, "addPlaylist") && !t.model.errorText().isEmpty(); }},
        {QStringLiteral("addPlaylist-m3uFile"),
         [](TourContext& t) {
             t.model.addPlaylistScreen();
             t.model.updatePlaylistDraft(QVariantMap{{QStringLiteral("type"), QStringLiteral("m3uFile")},
                                                     {QStringLiteral("name"), QStringLiteral("Travel list")}});
             return true;
         },
         [](TourContext& t) { return on(t, "addPlaylist"); }},
        {QStringLiteral("profiles"), [](TourContext& t) { t.model.showProfiles(); return true; },
         [](TourContext& t) { return on(t, "profiles"); }},
        {QStringLiteral("home"),
         [](TourContext& t) {
             // Returns to the tour's own profile, which lands on home.
             t.model.selectProfile(t.profileId);
             return true;
         },
         [](TourContext& t) { return on(t, "home") && t.model.activePlaylistApplied(); }},
        {QStringLiteral("browsePlaylist"), [](TourContext& t) { return browse(t, "MOVIES"); },
         [](TourContext& t) { return on(t, "browsePlaylist") && posterGridShown(); }},
        {QStringLiteral("detail"),
         [](TourContext& t) {
             // The first movie in its list opens the detail screen.
             if (!browse(t, "MOVIES"))
                 return false;
             t.model.selectCategoryItemAt(0);
             return true;
         },
         // with its cast, a person's row and the related rows
         [](TourContext& t) {
             const QVariantMap view = t.model.detailViewVariant();
             return detailReady(t) && !t.model.metadataVariant().value("cast").toList().isEmpty()
                 && !view.value("peopleRows").toList().isEmpty() && !view.value("relatedRows").toList().isEmpty();
         }},
        {QStringLiteral("person"),
         [](TourContext& t) {
             // Waits for the detail screen again before opening its first cast member.
             if (!t.waitFor([&] { return detailReady(t); }))
                 return false;
             t.model.openCastMember(0, false);
             return true;
         },
         [](TourContext& t) {
             const QVariantMap person = t.model.personPageVariant();
             return on(t, "person") && person.value(QStringLiteral("titlesKnown")).toBool()
                 && !person.value(QStringLiteral("busy")).toBool();
         }},
        {QStringLiteral("player"),
         [](TourContext& t) {
             // The first live channel opens the player; ready needs rendered frames.
             if (!browse(t, "LIVE"))
                 return false;
             t.model.selectCategoryItemAt(0);
             return true;
         },
         [](TourContext& t) { return on(t, "player") && pictureShown(); }},
        // people and titles; then cast and director reasons; then genre reasons and categories
        {QStringLiteral("search"), [](TourContext& t) { return searchFor(t, "per"); }, searchAnswered},
        {QStringLiteral("search-reasons"), [](TourContext& t) { return searchFor(t, "blake"); }, searchAnswered},
        {QStringLiteral("search-genre"), [](TourContext& t) { return searchFor(t, "drama"); }, searchAnswered},
        {QStringLiteral("playlists"), [](TourContext& t) { t.model.showPlaylists(); return true; },
         [](TourContext& t) { return on(t, "playlists"); }},
        {QStringLiteral("addPlaylist"), [](TourContext& t) { return t.call("addPlaylistScreen"); },
         [](TourContext& t) { return on(t, "addPlaylist"); }},
        {QStringLiteral("editPlaylist"), [](TourContext& t) { return t.call("editPlaylistScreen", {t.playlistId}); },
         [](TourContext& t) { return on(t, "editPlaylist"); }},
        {QStringLiteral("settings"),
         [](TourContext& t) {
             t.model.showHome();
             t.model.showSettings();
             return true;
         },
         [](TourContext& t) { return on(t, "settings"); }},
        {QStringLiteral("about"), [](TourContext& t) { t.model.showAbout(); return true; },
         [](TourContext& t) { return on(t, "about"); }},
        // Phone sign-in first, then by e-mail through every step to sync being on; each pass of
        // the tour signs out and starts on a new account.
        {QStringLiteral("sync"),
         [](TourContext& t) {
             // A leftover session is signed out first; the wait's result is ignored, and go
             // returns false, skipping the step, unless the phase ends as signedOut.
             if (syncPhase(t) != QLatin1String("signedOut") && syncPhase(t) != QLatin1String("unavailable")) {
                 t.model.syncSignOut();
                 t.waitFor([&] { return syncPhase(t) == QLatin1String("signedOut") && !syncBusy(t); });
             }
             t.model.showHome();
             t.model.showSync();
             return syncPhase(t) == QLatin1String("signedOut");
         },
         [](TourContext& t) {
             return on(t, "sync") && !t.model.pairingStateVariant().value("link").toString().isEmpty();
         }},
        {QStringLiteral("sync-code"),
         [](TourContext& t) {
             // The current time in milliseconds makes the address new on every pass.
             tourSyncEmail() = QStringLiteral("ana.%1@example.test").arg(QDateTime::currentMSecsSinceEpoch());
             t.model.syncSendCode(tourSyncEmail());
             return true;
         },
         [](TourContext& t) { return on(t, "sync") && syncPhase(t) == QLatin1String("codeSent") && !syncBusy(t); }},
        {QStringLiteral("sync-create"),
         [](TourContext& t) {
             // Needs the code source and a sent code; otherwise the step is skipped.
             if (!t.latestCode || syncPhase(t) != QLatin1String("codeSent"))
                 return false;
             t.model.syncVerifyCode(t.latestCode(tourSyncEmail()));
             return true;
         },
         [](TourContext& t) {
             // A locked account with no passphrase yet is the freshly created one.
             return on(t, "sync") && syncPhase(t) == QLatin1String("locked") && !syncBusy(t)
                 && t.model.state().syncStatus.value("passphraseExists") == false;
         }},
        {QStringLiteral("sync-ready"),
         [](TourContext& t) {
             if (syncPhase(t) != QLatin1String("locked"))
                 return false;
             // Setting the passphrase leads to ready; the ready check also waits for a first
             // finished sync.
             t.model.syncUnlock(QStringLiteral("correct horse battery"));
             return true;
         },
         [](TourContext& t) {
             const QVariantMap status = t.model.state().syncStatus;
             return on(t, "sync") && syncPhase(t) == QLatin1String("ready") && !syncBusy(t)
                 && !status.value("syncing").toBool() && status.value("lastSyncAt").isValid();
         }},
        {QStringLiteral("downloads"), prepareDownloads, stagedShown},
        {QStringLiteral("downloads-movies"),
         [](TourContext& t) {
             // The tabs reuse the rows the downloads step prepared.
             t.model.selectDownloadTab(QStringLiteral("movies"));
             return true;
         },
         [](TourContext& t) { return on(t, "downloads") && t.model.downloadTabText() == QLatin1String("movies"); }},
        {QStringLiteral("downloads-series"),
         [](TourContext& t) {
             t.model.selectDownloadTab(QStringLiteral("series"));
             return true;
         },
         [](TourContext& t) { return on(t, "downloads") && t.model.downloadTabText() == QLatin1String("series"); }},
        {QStringLiteral("offlineSeries"),
         [](TourContext& t) {
             // Skipped when the downloads step never recorded a series.
             if (tourDownloads().seriesId.isEmpty())
                 return false;
             t.model.openOfflineSeries(tourDownloads().seriesId);
             return true;
         },
         [](TourContext& t) { return on(t, "offlineSeries"); }},
        {QStringLiteral("edit"), [](TourContext& t) { return t.call("editProfile", {t.profileId}); },
         [](TourContext& t) { return on(t, "edit"); }},
    };
    return steps;
}
