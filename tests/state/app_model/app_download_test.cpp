/*
 * Drives the app model through downloads from start to finish. The first test plays a finished
 * movie download from the detail screen and from the downloads screen while the provider refuses
 * every request. The second applies queue commands to stored rows with no queue running, and the
 * third queues chosen episodes under their series. Each test builds an AppEnv, acts through
 * AppModel methods and checks the model's state together with the download repository's rows. It
 * polls with waitFor wherever the work finishes on the event loop.
 */
#include "app_play_env.h"

#include "data/downloads/download_repository.h"
#include "support/test_media.h"
#include "text/message_table.h"

#include <QFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the file cannot be opened, so two unreadable paths would compare
// equal; the byte comparison of the streamed file only means something while the test media is
// readable.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A download counts as finished once the repository holds a local copy for its id. The 20-second
// limit is for the transfer from the fake provider, well above waitFor's default of 5000 ms.
bool completed(AppEnv& env, const QString& id)
{
    return env.waitFor([&] { return env.services->downloads.local(id).has_value(); }, 20'000);
}

// From now on every request to the provider is refused.
void stopProvider(AppEnv& env)
{
    // The reply hangs up instead of answering, so any playback that still reached the provider
    // would fail rather than quietly succeed.
    env.provider.server().setHandler([](const ServedRequest&) {
        ServerReply reply;
        reply.hangUp = true;
        return reply;
    });
    // Clearing the log makes requests() hold only what came after the stop, which the test later
    // reads as proof that offline playback made no request.
    env.provider.server().clearRequests();
}

} // namespace

TEST(AppDownloads, ADownloadFromTheDetailPlaysOfflineAndBackReturnsWhereItStarted)
{
    const QString media = testMediaPath();
    ASSERT_FALSE(media.isEmpty());
    AppEnv env;
    env.provider.videoFiles = {media};
    AppModel& app = startWithQueue(env);
    const CatalogItem movie = openDetail(env, app, Library::MOVIES, 1);

    // The download starts from the detail screen opened above, so the later play(0) and back act
    // on this same movie.
    app.downloadItemById(movie.id);
    ASSERT_TRUE(completed(env, movie.id));
    ASSERT_TRUE(env.waitFor([&] {
        return app.downloadsVariant().size() == 1
            && app.downloadsVariant().front().toMap().value(u"state"_s) == u"COMPLETED"_s;
    }));
    // Saves progress of 120'000 ms out of 3'600'000 ms, which the downloads screen later turns
    // into a resume point.
    runTask(env.services->users.saveProgress(
        {env.profileId, movie.playlistId, movie.id, movie.kind, 120'000, 3'600'000, nowMs()}));
    // saveProgress reaches the model's state asynchronously, so the test waits for it before
    // cutting off the provider.
    ASSERT_TRUE(env.waitFor([&] { return app.state().progress.size() == 1; }));
    stopProvider(env);

    // the detail's play uses the file; back returns to the detail
    app.play(0);
    ASSERT_TRUE(waitIdle(env, app));
    ASSERT_EQ(app.state().route, AppRoute::player);
    EXPECT_EQ(app.state().error, std::nullopt);
    EXPECT_TRUE(app.state().offlinePlayback);
    const QUrl url(app.state().playingItem->streamUrl);
    ASSERT_TRUE(url.isLocalFile());
    EXPECT_EQ(contents(url.toLocalFile()), contents(media));
    EXPECT_EQ(env.services->downloads.playbackHold(), std::nullopt);
    app.back();
    EXPECT_EQ(app.state().route, AppRoute::detail);

    // from the downloads screen: the saved progress, and back to the downloads
    app.showDownloads();
    // The second argument picks the start: -1 uses the saved progress, while 0, used further down,
    // starts from the beginning.
    app.playDownloadById(movie.id, -1);
    ASSERT_EQ(app.state().route, AppRoute::player);
    EXPECT_TRUE(app.state().offlinePlayback);
    // Playing from the downloads screen records it as the return route, so back goes there instead
    // of to the detail.
    EXPECT_EQ(app.state().returnRoute, AppRoute::downloads);
    // The expected resume point is 10'000 ms before the saved 120'000 ms position.
    EXPECT_EQ(app.state().resumePositionMs, 110'000);
    EXPECT_TRUE(QUrl(app.state().playingItem->streamUrl).isLocalFile());
    app.back();
    EXPECT_EQ(app.state().route, AppRoute::downloads);

    app.playDownloadById(movie.id, 0);
    EXPECT_EQ(app.state().resumePositionMs, 0);
    app.back();
    // The log is still empty after every offline play since stopProvider, so each play read only
    // the local file.
    EXPECT_TRUE(env.provider.server().requests().empty());

    app.removeDownloads({movie.id});
    ASSERT_TRUE(env.waitFor([&] { return app.downloadsVariant().isEmpty(); }));
    // Once the download is removed, playing it leaves the route on downloads and sets the model's
    // error text instead of opening the player.
    app.playDownloadById(movie.id, -1);
    EXPECT_EQ(app.state().route, AppRoute::downloads);
    EXPECT_EQ(app.state().error, u"This download is no longer on this device."_s);
}

TEST(AppDownloads, QueueCommandsReachTheQueue)
{
    AppEnv env;
    // The hooks come from the real services, but with startDownloads cleared nothing transfers, so
    // each row's state changes only through the commands below.
    env.hooks = appServiceHooks(*env.services);
    // the queue is not started: the commands only change the rows
    env.hooks.startDownloads = {};
    AppModel& app = env.startAtHome();
    const std::vector<CatalogItem> movies = env.titles(Library::MOVIES);
    app.download({movies.at(0), movies.at(1), movies.at(2)}, std::nullopt);
    ASSERT_TRUE(env.waitFor([&] { return env.services->downloads.all().size() == 3; }));
    // Builds one "remoteId=STATE" entry per row from the part of the id after its last colon,
    // which matches each movie's remoteId in the expectations.
    auto states = [&] {
        QStringList found;
        for (const Download& d : env.services->downloads.all())
            found << d.id.section(':', -1) + "=" + name(d.state);
        return found;
    };
    // Lists ids in the repository's order, which moveDownloadToFront changes asynchronously, hence
    // the wait after it.
    auto order = [&] {
        QStringList ids;
        for (const Download& d : env.services->downloads.all())
            ids << d.id;
        return ids;
    };
    auto remote = [&](int i) { return movies.at(size_t(i)).remoteId; };

    app.pauseDownload(movies.at(1).id);
    EXPECT_EQ(env.services->downloads.get(movies.at(1).id)->state, DownloadState::PAUSED);
    app.resumeDownload(movies.at(1).id);
    // Resuming puts a paused row back to QUEUED, not to a downloading state, because the queue
    // never runs here.
    EXPECT_EQ(env.services->downloads.get(movies.at(1).id)->state, DownloadState::QUEUED);
    app.pauseAllDownloads();
    EXPECT_EQ(states(), QStringList({remote(0) + "=PAUSED", remote(1) + "=PAUSED", remote(2) + "=PAUSED"}));
    app.resumeAllDownloads();
    EXPECT_EQ(states(), QStringList({remote(0) + "=QUEUED", remote(1) + "=QUEUED", remote(2) + "=QUEUED"}));
    app.moveDownloadToFront(movies.at(2).id);
    ASSERT_TRUE(env.waitFor([&] { return order().front() == movies.at(2).id; }));
    app.removeDownloads({movies.at(0).id, movies.at(2).id});
    EXPECT_EQ(order(), QStringList({movies.at(1).id}));
    ASSERT_TRUE(env.waitFor([&] { return app.downloadsVariant().size() == 1; }));

    app.selectDownloadTab(u"queue"_s);
    EXPECT_EQ(app.downloadTabText(), u"queue"_s);
    // An unknown tab name is ignored and the previous tab stays selected.
    app.selectDownloadTab(u"nonsense"_s);
    EXPECT_EQ(app.downloadTabText(), u"queue"_s);
    app.openOfflineSeries(u"series-key"_s);
    EXPECT_EQ(app.state().route, AppRoute::offlineSeries);
    EXPECT_EQ(app.offlineSeriesKeyText(), u"series-key"_s);

    // Dropping the table makes the next enqueue fail, which the model reports as errQueueDownload
    // in its state.
    env.services->database.connection().execute("DROP TABLE downloads");
    app.download({movies.at(3)}, std::nullopt);
    ASSERT_TRUE(env.waitFor([&] { return app.state().error.has_value(); }));
    EXPECT_EQ(app.state().error, S().errQueueDownload);
}

TEST(AppDownloads, EpisodesChosenOnASeriesDetailAreQueuedWithTheirSeries)
{
    AppEnv env;
    env.hooks = appServiceHooks(*env.services);
    env.hooks.startDownloads = {};
    AppModel& app = env.startAtHome();
    const CatalogItem series = openDetail(env, app, Library::SERIES, 1);
    ASSERT_TRUE(env.waitFor([&] { return app.state().episodes.size() >= 3; }));
    const std::vector<CatalogItem> episodes = app.state().episodes;

    // The unknown episode id adds no row: three rows are expected in all, counting the single
    // episode queued next.
    app.downloadEpisodesByIds(series.id, {episodes.at(0).id, episodes.at(2).id, u"no-such-episode"_s});
    // one episode on its own still finds its series
    app.downloadItemById(episodes.at(1).id);
    ASSERT_TRUE(env.waitFor([&] { return app.downloadsVariant().size() == 3; }));
    QStringList queued;
    for (const Download& d : env.services->downloads.all()) {
        queued << d.id;
        EXPECT_EQ(d.kind, ContentKind::EPISODE);
        EXPECT_EQ(d.parentId, series.id);
        EXPECT_EQ(d.seriesTitle, series.title);
    }
    // all() returns the rows in the order they were queued, with the single episode after the two
    // chosen together.
    EXPECT_EQ(queued, QStringList({episodes.at(0).id, episodes.at(2).id, episodes.at(1).id}));
    EXPECT_EQ(app.state().error, std::nullopt);
}
