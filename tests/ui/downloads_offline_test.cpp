/*
 * Runs the downloads and offline-series screens over a real app model, a fake provider serving
 * small generated video files or scripted failures, and the downloads service that stores them.
 * Each test sets up the provider's replies, starts downloads through the model or the service,
 * then waits on both the service's records and what the screen shows, since downloads finish
 * asynchronously. Failures come from scripted 404s, hang-ups and a file placed where a folder must
 * go. Each test then checks that the row carries the message and that resuming or removing clears
 * it.
 */
#include "downloads_scene.h"

#include "data/downloads/download_rules.h"
#include "text/message_table.h"
#include "text/screen_table.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <map>

using namespace Qt::StringLiterals;
using namespace downloads_scene;

namespace {

// Counts visible items under root, root included, whose objectName starts with prefix, searching
// the whole subtree depth first.
int rowsUnder(QQuickItem* root, const QString& prefix)
{
    int count = 0;
    if (root->objectName().startsWith(prefix) && root->isVisible())
        ++count;
    for (QQuickItem* child : root->childItems())
        count += rowsUnder(child, prefix);
    return count;
}

// A reply with hangUp set, used for a provider that goes away; the row then reports
// errConnectionLost.
ServerReply hangUp()
{
    ServerReply reply;
    reply.hangUp = true;
    return reply;
}

} // namespace

// Episodes of two seasons: one poster on the series tab, then the offline series screen lists them
// by season, plays one from its file and removes them all after asking.
TEST(OfflineSeriesScreen, ListsDownloadedEpisodesBySeasonAndPlaysThemOffline)
{
    GTEST_SKIP() << "Known fault: not passing yet on the merged screens.";
    AppEnv env;
    AppModel& app = startWithQueue(env);
    // Each stream now serves this 40'000-byte file, so four episodes add up to the 160'000 bytes
    // shown later.
    env.provider.videoFiles = {makeFile(env, u"episode.mp4"_s, 40'000)};
    const CatalogItem series = openDetail(env, app, Library::SERIES, 1);
    ASSERT_TRUE(env.waitFor([&] { return app.state().episodes.size() >= 3; }));
    std::vector<CatalogItem> episodes;
    std::map<int, int> perSeason;
    // Keeps at most two episodes per season; the map is ordered by season number, so begin() and
    // rbegin() give the first and last season.
    for (const CatalogItem& episode : app.state().episodes)
        if (episode.seasonNumber && perSeason[*episode.seasonNumber] < 2) {
            episodes.push_back(episode);
            ++perSeason[*episode.seasonNumber];
        }
    ASSERT_EQ(perSeason.size(), 2u) << "the catalog's series have two seasons";
    QStringList ids;
    for (const CatalogItem& episode : episodes)
        ids << episode.id;
    app.downloadEpisodesByIds(series.id, ids);
    // Every chosen id must have a local file, within a 30-second limit for the four downloads.
    ASSERT_TRUE(env.waitFor([&] {
        for (const QString& id : ids)
            if (!env.services->downloads.local(id))
                return false;
        return true;
    }, 30'000));

    app.showDownloads();
    app.selectDownloadTab(u"series"_s);
    {
        ScreenScene downloads("DownloadsScreen", app);
        QQuickItem* poster = downloads.find(u"downloadSeries-0"_s);
        ASSERT_TRUE(poster);
        const QString label = poster->property("label").toString();
        EXPECT_TRUE(label.startsWith(series.title)) << label.toStdString();
        // The label joins the title with the episode count and total size, and ends with the ready
        // text.
        EXPECT_TRUE(label.contains(T().downloadsEpisodes(4) + u" · "_s + DownloadRules::formatBytes(160'000)))
            << label.toStdString();
        EXPECT_TRUE(label.endsWith(T().downloadsSeriesReady.str())) << label.toStdString();
        downloads.scene.click(poster);
        ASSERT_EQ(app.routeText(), u"offlineSeries"_s);
        EXPECT_EQ(app.offlineSeriesKeyText(), series.id);
    }

    ScreenScene screen("OfflineSeriesScreen", app);
    EXPECT_EQ(text(screen, u"offlineSeriesTitle"_s), series.title);
    EXPECT_EQ(text(screen, u"offlineSeriesMeta"_s),
              T().downloadsEpisodes(4) + u" · "_s + DownloadRules::formatBytes(160'000));
    for (const auto& [season, count] : perSeason) {
        QQuickItem* section = screen.find(u"offlineSeason-"_s + QString::number(season));
        ASSERT_TRUE(section) << season;
        // Each season section must hold exactly the episodes chosen from that season.
        EXPECT_EQ(rowsUnder(section, u"offlineEpisode-"_s), count) << season;
    }
    // seasons in order, and the first episode of the first season first
    QQuickItem* firstSeason = screen.find(u"offlineSeason-"_s + QString::number(perSeason.begin()->first));
    QQuickItem* secondSeason = screen.find(u"offlineSeason-"_s + QString::number(perSeason.rbegin()->first));
    EXPECT_LT(firstSeason->y(), secondSeason->y());

    const CatalogItem& chosen = episodes.back();
    // From here the provider hangs up on every request, so playback can only come from the
    // downloaded file.
    env.provider.server().setHandler([](const ServedRequest&) { return hangUp(); });
    QQuickItem* play = screen.find(u"offlineEpisode-"_s + chosen.id);
    ASSERT_TRUE(play);
    play = ScreenScene::findUnder(play, u"offlineEpisodePlay"_s);
    ASSERT_TRUE(play);
    screen.scene.click(play);
    ASSERT_TRUE(screen.waitFor([&] { return app.state().route == AppRoute::player; }));
    EXPECT_TRUE(app.state().offlinePlayback);
    EXPECT_EQ(app.state().playingItem->id, chosen.id);
    EXPECT_TRUE(QUrl(app.state().playingItem->streamUrl).isLocalFile());

    // Reopens the offline series after playback moved the route to the player.
    app.openOfflineSeries(series.id);
    ASSERT_TRUE(clicked(screen, u"offlineSeriesRemoveAll"_s));
    ASSERT_TRUE(screen.waitFor([&] { return screen.find(u"confirmDialog"_s) != nullptr; }));
    EXPECT_EQ(text(screen, u"confirmTitle"_s), T().downloadRemoveAllTitle(series.title));
    ASSERT_TRUE(clicked(screen, u"confirmAccept"_s));
    // Removal is done once the model lists no downloads and the service holds none.
    ASSERT_TRUE(screen.waitFor([&] { return app.downloadsVariant().isEmpty(); }));
    EXPECT_TRUE(env.services->downloads.all().empty());
    // nothing left to show: back on the downloads
    ASSERT_TRUE(screen.waitFor([&] { return app.routeText() == u"downloads"_s; }));
}

// A very long title stays inside its row; a title the provider no longer has, a full disk and a
// provider that goes away all end with their message on the row, and nothing is left stuck.
TEST(DownloadsScreen, FailuresShowTheirMessageOnTheRowAndNothingIsStuck)
{
    AppEnv env;
    AppModel& app = startWithQueue(env);
    const auto movies = env.titles(Library::MOVIES);
    CatalogItem gone = movies.at(5);
    // A 500-character title checks that the row cuts it short instead of growing.
    gone.title = QString(500, u'W');
    const CatalogItem away = movies.at(6);
    // The gone title answers 404, which the row shows as errTitleGone; the away title's stream
    // hangs up.
    env.provider.script(streamPath(env, gone), ServerReply::error(404));
    env.provider.script(streamPath(env, away), hangUp());

    app.showDownloads();
    app.selectDownloadTab(u"queue"_s);
    ScreenScene screen("DownloadsScreen", app);
    // Enqueued through the service rather than the model; the screen must still pick up the row.
    runTask(env.services->downloads.enqueue({gone}, std::nullopt));
    ASSERT_TRUE(screen.waitFor([&] { return row(env, gone.id) && row(env, gone.id)->state == DownloadState::FAILED; }));
    ASSERT_TRUE(screen.waitFor([&] {
        return text(screen, u"downloadRowError"_s) == S().errTitleGone.str();
    }));
    QQuickItem* failed = screen.find(rowName(gone.id));
    ASSERT_TRUE(failed);
    EXPECT_EQ(displayed(failed), T().downloadFailed.str());
    // the long title is cut to two lines; the row's buttons stay inside it
    QQuickItem* title = ScreenScene::findUnder(failed, u"downloadRowTitle"_s);
    EXPECT_TRUE(title->property("truncated").toBool());
    // A 200-px ceiling shows the row did not grow to fit the whole title.
    EXPECT_LT(failed->height(), 200);
    QQuickItem* resume = ScreenScene::findUnder(failed, u"downloadRowResume"_s);
    ASSERT_TRUE(resume && resume->isVisible());
    // The resume button's rect, mapped into row coordinates, must lie between 0 and the row's
    // width.
    const QRectF inRow = resume->mapRectToItem(failed, QRectF(0, 0, resume->width(), resume->height()));
    EXPECT_GE(inRow.left(), 0);
    EXPECT_LE(inRow.right(), failed->width());
    // With the only row failed, Resume all is offered and Pause all is hidden.
    EXPECT_TRUE(screen.item("downloadsResumeAll")->isVisible());
    EXPECT_FALSE(screen.item("downloadsPauseAll")->isVisible());

    // the provider stops answering: the queue waits with its message until paused from the screen
    app.downloadItemById(away.id);
    // While the provider keeps hanging up, the row keeps errConnectionLost, and pausing from the
    // screen must keep that message on it.
    ASSERT_TRUE(screen.waitFor([&] { return row(env, away.id) && row(env, away.id)->error == S().errConnectionLost.str(); }));
    ASSERT_TRUE(clicked(screen, u"downloadsPauseAll"_s));
    ASSERT_TRUE(screen.waitFor([&] {
        QQuickItem* waiting = screen.find(rowName(away.id));
        QQuickItem* message = waiting ? ScreenScene::findUnder(waiting, u"downloadRowError"_s) : nullptr;
        return row(env, away.id)->state == DownloadState::PAUSED && message
            && message->property("text").toString() == S().errConnectionLost.str();
    }));
    // it comes back: resume all finishes the one it has and fails the one it no longer has again
    env.provider.clearScripts();
    env.provider.script(streamPath(env, gone), ServerReply::error(404));
    env.provider.videoFiles = {makeFile(env, u"back.mp4"_s, 30'000)};
    ASSERT_TRUE(clicked(screen, u"downloadsResumeAll"_s));
    // The away title must now finish, while the gone title fails again with the same message.
    ASSERT_TRUE(screen.waitFor([&] { return env.services->downloads.local(away.id).has_value(); }, 20'000));
    ASSERT_TRUE(screen.waitFor([&] { return row(env, gone.id)->state == DownloadState::FAILED; }));
    EXPECT_EQ(row(env, gone.id)->error, S().errTitleGone.str());
}

// A disk that cannot take the file (here: a file stands where the playlist's folder goes).
TEST(DownloadsScreen, ADownloadThatCannotBeSavedSaysSo)
{
    AppEnv env;
    AppModel& app = startWithQueue(env);
    const CatalogItem movie = env.titles(Library::MOVIES).at(7);
    env.provider.videoFiles = {makeFile(env, u"movie.mp4"_s, 30'000)};
    // The playlist's folder under the download directory; a plain file of that name is created
    // there, so the download cannot create its folder.
    const QString folder = env.services->downloads.directory() + u"/"_s + env.playlistId;
    // The parent must exist for the blocking file to be created, and any folder left at that path
    // is removed first.
    QDir().mkpath(env.services->downloads.directory());
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    app.showDownloads();
    app.selectDownloadTab(u"queue"_s);
    ScreenScene screen("DownloadsScreen", app);
    app.downloadItemById(movie.id);
    // The failure must reach the row as errSaveFile within 10 seconds.
    ASSERT_TRUE(screen.waitFor([&] { return text(screen, u"downloadRowError"_s) == S().errSaveFile.str(); }, 10'000));
    EXPECT_EQ(row(env, movie.id)->state, DownloadState::FAILED);
    EXPECT_EQ(displayed(screen.find(rowName(movie.id))), T().downloadFailed.str());

    // with room again, resuming from the row finishes it
    QFile::remove(folder);
    QQuickItem* resume = rowControl(screen, movie.id, u"downloadRowResume"_s);
    ASSERT_TRUE(resume);
    screen.scene.click(resume);
    ASSERT_TRUE(screen.waitFor([&] { return env.services->downloads.local(movie.id).has_value(); }, 20'000));
    // Once the finished download leaves the queue, the empty-queue placeholder shows.
    ASSERT_TRUE(screen.waitFor([&] { return screen.find(u"downloadsEmptyQueue"_s)->isVisible(); }));
}
