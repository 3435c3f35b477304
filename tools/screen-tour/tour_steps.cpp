#include "tour_steps.h"

#include "state/app_model.h"
#include "state/services.h"

#include "data/downloads/download_repository.h"
#include "data/storage/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJSEngine>

bool TourContext::call(const char* action, const QJSValueList& arguments)
{
    QJSEngine::setObjectOwnership(&model, QJSEngine::CppOwnership);
    QJSValue function = engine.newQObject(&model).property(QString::fromLatin1(action));
    if (!function.isCallable())
        return false;
    const QJSValue result = function.callWithInstance(engine.newQObject(&model), arguments);
    return !result.isError();
}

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

bool on(TourContext& t, const char* route)
{
    return t.model.routeText() == QLatin1String(route) && !t.model.busy();
}

// Opens the active playlist on a library and waits for its titles.
bool browse(TourContext& t, const char* library)
{
    t.model.showHome();
    t.model.browseActivePlaylist();
    t.model.selectLibraryByName(QString::fromLatin1(library));
    return t.waitFor([&] { return on(t, "browsePlaylist") && !t.model.browseLoading() && t.model.browseCount() > 0; });
}

bool detailReady(TourContext& t)
{
    return on(t, "detail") && !t.model.selectedItemVariant().isEmpty() && !t.model.detailsLoading()
        && !t.model.metadataLoading();
}

// The downloads the two downloads screens show: a series of two seasons and two movies finished
// for real from the sample provider, and three more movies staged as a running transfer, one up next
// and one paused. Staged because the sample provider's clip arrives far faster than the queue's
// once-a-second report, so a real transfer is never photographed half-way.
struct TourDownloads {
    QString seriesId;
    QStringList finished;
    QStringList staged;
};

TourDownloads& tourDownloads()
{
    static TourDownloads downloads;
    return downloads;
}

bool downloadsFinished(TourContext& t, const QStringList& ids)
{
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
    if (d.seriesId.isEmpty()) {
        if (!browse(t, "SERIES"))
            return false;
        t.model.selectCategoryItemAt(0);
        if (!t.waitFor([&] { return detailReady(t) && t.model.episodesVariant().size() >= 4; }))
            return false;
        d.seriesId = t.model.selectedItemVariant().value(QStringLiteral("id")).toString();
        QStringList episodes;
        QHash<int, int> perSeason;
        for (const QVariant& entry : t.model.episodesVariant()) {
            const QVariantMap episode = entry.toMap();
            const int season = episode.value(QStringLiteral("seasonNumber")).toInt();
            if (perSeason[season]++ < 3)
                episodes << episode.value(QStringLiteral("id")).toString();
        }
        t.model.downloadEpisodesByIds(d.seriesId, episodes);
        if (!browse(t, "MOVIES"))
            return false;
        for (int i = 0; i < 5; ++i)
            (i < 2 ? d.finished : d.staged) << t.model.browseItemAt(i).value(QStringLiteral("id")).toString();
        for (const QString& id : d.finished)
            t.model.downloadItemById(id);
        if (!downloadsFinished(t, episodes + d.finished))
            return false;
    }
    t.model.showHome();
    t.model.showDownloads();
    t.model.selectDownloadTab(QStringLiteral("queue"));
    // the playlist is held as while watching, so the queue leaves the staged rows alone
    t.services.downloads.setPlaybackHold(t.playlistId);
    if (!t.waitFor([&] { return !t.services.downloads.activity().downloadId; }))
        return false;
    for (const QString& id : d.staged)
        t.model.downloadItemById(id);
    if (!t.waitFor([&] { return t.services.downloads.get(d.staged.back()).has_value(); }))
        return false;
    auto& sql = t.services.database.connection();
    const qint64 total = 1'874'000'000;
    sql.execute("UPDATE downloads SET state = 'DOWNLOADING', bytesDownloaded = ?, totalBytes = ?, error = NULL WHERE id = ?",
                qint64(total * 0.62), total, d.staged[0]);
    sql.execute("UPDATE downloads SET state = 'QUEUED', bytesDownloaded = 0, totalBytes = 0, error = NULL WHERE id = ?",
                d.staged[1]);
    sql.execute("UPDATE downloads SET state = 'PAUSED', bytesDownloaded = ?, totalBytes = ?, error = NULL WHERE id = ?",
                qint64(412'000'000), qint64(1'320'000'000), d.staged[2]);
    StoreSet changed;
    changed.insert(Store::downloads);
    t.services.database.changes().notify(changed);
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
    if (!on(t, "downloads") || d.staged.isEmpty())
        return false;
    for (const QVariant& entry : t.model.downloadsVariant()) {
        const QVariantMap download = entry.toMap();
        if (download.value(QStringLiteral("id")) == d.staged[0])
            return download.value(QStringLiteral("state")) == QLatin1String("DOWNLOADING")
                && t.model.downloadActivityVariant().value(QStringLiteral("downloadId")) == d.staged[0];
    }
    return false;
}

} // namespace

const std::vector<TourStep>& tourSteps()
{
    static const std::vector<TourStep> steps{
        {QStringLiteral("profiles"), [](TourContext& t) { t.model.showProfiles(); return true; },
         [](TourContext& t) { return on(t, "profiles"); }},
        {QStringLiteral("home"),
         [](TourContext& t) {
             t.model.selectProfile(t.profileId);
             return true;
         },
         [](TourContext& t) { return on(t, "home") && t.model.activePlaylistApplied(); }},
        {QStringLiteral("browsePlaylist"), [](TourContext& t) { return browse(t, "MOVIES"); },
         [](TourContext& t) { return on(t, "browsePlaylist"); }},
        {QStringLiteral("detail"),
         [](TourContext& t) {
             if (!browse(t, "MOVIES"))
                 return false;
             t.model.selectCategoryItemAt(0);
             return true;
         },
         detailReady},
        {QStringLiteral("person"),
         [](TourContext& t) {
             if (!t.waitFor([&] { return detailReady(t); }))
                 return false;
             t.model.openCastMember(0, false);
             return true;
         },
         [](TourContext& t) {
             const QVariantMap person = t.model.personViewVariant();
             return on(t, "person") && !person.isEmpty() && !person.value("busy").toBool();
         }},
        {QStringLiteral("player"),
         [](TourContext& t) {
             if (!browse(t, "LIVE"))
                 return false;
             t.model.selectCategoryItemAt(0);
             return true;
         },
         [](TourContext& t) { return on(t, "player"); }},
        {QStringLiteral("search"),
         [](TourContext& t) {
             t.model.showHome();
             t.model.showSearch();
             t.model.setSearchQuery(QStringLiteral("the"));
             return true;
         },
         [](TourContext& t) { return on(t, "search") && !t.model.searchResultsVariant().isEmpty(); }},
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
        {QStringLiteral("sync"),
         [](TourContext& t) {
             t.model.showHome();
             t.model.showSync();
             return true;
         },
         [](TourContext& t) { return on(t, "sync"); }},
        {QStringLiteral("downloads"), prepareDownloads, stagedShown},
        {QStringLiteral("downloads-movies"),
         [](TourContext& t) {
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
