// Queueing: what enqueue keeps, the order the runner follows, finished files and their artwork,
// removal, and finding a finished copy again.

#include "download_env.h"

#include "data/playlists/playlist_repository.h"
#include "text/message_table.h"

#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

// The mkv extension differs from the served file's, to show the saved name follows the item's
// extension.
TEST(DownloadQueue, DownloadsAMovieWithItsArtworkAndFindsItAgain)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    const QString source = env.makeSource(QStringLiteral("film.mp4"), 3'000'000);
    env.provider.videoFiles = {source};
    auto item = DownloadEnv::movie(playlist, 100001, QStringLiteral("mkv"));
    item.artworkUrl = env.provider.baseUrl() + QStringLiteral("art/100001.png");
    env.enqueue({item});
    env.downloads.start();

    ASSERT_TRUE(env.waitFor(item.id, DownloadState::COMPLETED));
    const Download done = env.row(item.id);
    // Finished files sit in a directory per playlist, named kind, remote id and extension:
    // MOVIE-100001.mkv here.
    EXPECT_EQ(done.filePath, env.path(QStringLiteral("downloads/") + playlist + QStringLiteral("/MOVIE-100001.mkv")));
    EXPECT_EQ(DownloadEnv::read(*done.filePath), DownloadEnv::read(source));
    EXPECT_EQ(done.bytesDownloaded, 3'000'000);
    EXPECT_EQ(done.totalBytes, 3'000'000);
    EXPECT_EQ(done.error, std::nullopt);
    // The partial file is gone once the transfer completes.
    EXPECT_FALSE(QFileInfo::exists(*done.filePath + QStringLiteral(".part")));
    // the artwork now points at its saved copy
    EXPECT_EQ(done.artworkUrl, QUrl::fromLocalFile(*done.filePath + QStringLiteral(".art")).toString());
    // The saved artwork has content, not just a name.
    EXPECT_TRUE(QFileInfo(*done.filePath + QStringLiteral(".art")).size() > 0);

    const auto local = env.downloads.local(item.id);
    ASSERT_TRUE(local);
    // local offers the item with its stream pointing at the saved file, so playback needs no
    // provider.
    EXPECT_EQ(local->item().streamUrl, QUrl::fromLocalFile(*done.filePath).toString());
    // usedBytes over all rows counts the single 3,000,000-byte file.
    EXPECT_EQ(env.downloads.usedBytes(env.downloads.all()), 3'000'000);
    // the runner went idle again
    EXPECT_TRUE(processEventsUntil([&] { return !env.downloads.activity().downloadId; }));

    // The file is deleted behind the repository's back while the row still says COMPLETED; both
    // local and usedBytes must then report nothing, so they look at the file on disk as well as at
    // the row.
    QFile::remove(*done.filePath);
    EXPECT_EQ(env.downloads.local(item.id), std::nullopt);
    EXPECT_EQ(env.downloads.usedBytes(env.downloads.all()), 0);
}

TEST(DownloadQueue, EnqueueKeepsOnlyMoviesAndEpisodesOfXtreamPlaylists)
{
    DownloadEnv env;
    const QString xtream = env.addPlaylist();
    const QString m3u = env.addPlaylist(QStringLiteral("22222222-2222-4222-8222-222222222222"), PlaylistType::m3uUrl);
    // Five rejected kinds: a live channel, a series, a movie of an m3u playlist, an episode of an
    // m3u playlist and an item of a playlist with no row.
    auto live = DownloadEnv::movie(xtream, 5);
    live.kind = ContentKind::LIVE;
    auto series = DownloadEnv::movie(xtream, 6);
    series.kind = ContentKind::SERIES;
    auto m3uEpisode = DownloadEnv::movie(m3u, 7);
    m3uEpisode.kind = ContentKind::EPISODE;
    auto unknownPlaylist = DownloadEnv::movie(QStringLiteral("gone"), 8);
    env.enqueue({live, series, DownloadEnv::movie(m3u, 9), m3uEpisode, unknownPlaylist});
    EXPECT_TRUE(env.downloads.all().empty());

    // episodes carry their series; artwork with a login in it is never stored
    CatalogItem show = DownloadEnv::movie(xtream, 77);
    // movie() built the id from the MOVIE kind, so after changing the kind the id is recomputed to
    // match.
    show.kind = ContentKind::SERIES;
    show.id = catalogId(xtream, ContentKind::SERIES, show.remoteId);
    show.title = QStringLiteral("The Show");
    // A password in the query string keeps this URL out of the stored series artwork.
    show.artworkUrl = QStringLiteral("http://art.example/show.jpg?password=secret");
    CatalogItem episode = DownloadEnv::movie(xtream, 77001);
    episode.kind = ContentKind::EPISODE;
    episode.id = catalogId(xtream, ContentKind::EPISODE, episode.remoteId);
    episode.seasonNumber = 1;
    episode.episodeNumber = 2;
    episode.artworkUrl = QStringLiteral("http://art.example/ep.jpg");
    env.enqueue({episode}, show);
    const Download queued = env.row(episode.id);
    EXPECT_EQ(queued.state, DownloadState::QUEUED);
    EXPECT_EQ(queued.kind, ContentKind::EPISODE);
    EXPECT_EQ(queued.parentId, show.id);
    EXPECT_EQ(queued.seriesTitle, QStringLiteral("The Show"));
    EXPECT_EQ(queued.seriesArtworkUrl, std::nullopt);
    EXPECT_EQ(queued.artworkUrl, QStringLiteral("http://art.example/ep.jpg"));
    EXPECT_EQ(queued.seasonNumber, 1);
    EXPECT_EQ(queued.episodeNumber, 2);
    // Position 1 because the rejected items stored nothing before.
    EXPECT_EQ(queued.position, 1);
}

TEST(DownloadQueue, EnqueueAgainLeavesFinishedAloneAndRequeuesFailedInPlace)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    const auto first = DownloadEnv::movie(playlist, 1);
    const auto second = DownloadEnv::movie(playlist, 2);
    const auto third = DownloadEnv::movie(playlist, 3);
    env.enqueue({first, second, third});
    auto& connection = env.database.connection();
    // Direct SQL sets the states without running any transfer.
    connection.execute("UPDATE downloads SET state = 'COMPLETED' WHERE id = ?", first.id);
    connection.execute("UPDATE downloads SET state = 'FAILED', error = 'x' WHERE id = ?", second.id);
    connection.execute("UPDATE downloads SET state = 'PAUSED' WHERE id = ?", third.id);

    // Enqueueing the same items plus one new one: finished stays finished, failed and paused
    // return to QUEUED at their old positions 2 and 3, and the new item is appended as 4.
    env.enqueue({first, second, third, DownloadEnv::movie(playlist, 4)});
    EXPECT_EQ(env.row(first.id).state, DownloadState::COMPLETED);
    EXPECT_EQ(env.row(second.id).state, DownloadState::QUEUED);
    EXPECT_EQ(env.row(second.id).error, std::nullopt);
    EXPECT_EQ(env.row(second.id).position, 2);
    EXPECT_EQ(env.row(third.id).state, DownloadState::QUEUED);
    EXPECT_EQ(env.row(third.id).position, 3);
    EXPECT_EQ(env.row(DownloadEnv::movie(playlist, 4).id).position, 4);
}

TEST(DownloadQueue, OrderPauseResumeAndMoveToFront)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    std::vector<CatalogItem> items;
    for (int i = 1; i <= 4; ++i)
        items.push_back(DownloadEnv::movie(playlist, i));
    env.enqueue(items);
    // Moving item 3 ahead reorders all(): 3, 1, 2, 4.
    runTask(env.downloads.moveToFront(items[2].id));
    QStringList order;
    for (const auto& download : env.downloads.all())
        order << download.remoteId;
    EXPECT_EQ(order, (QStringList{"3", "1", "2", "4"}));

    env.downloads.pauseAll();
    for (const auto& download : env.downloads.all())
        EXPECT_EQ(download.state, DownloadState::PAUSED);
    env.database.connection().execute("UPDATE downloads SET state = 'COMPLETED' WHERE id = ?", items[3].id);
    // pause leaves a completed download as it is.
    env.downloads.pause(items[3].id);
    EXPECT_EQ(env.row(items[3].id).state, DownloadState::COMPLETED);
    env.database.connection().execute("UPDATE downloads SET state = 'FAILED', error = 'x' WHERE id = ?", items[0].id);
    // no provider file: the resumed downloads fail one after another, in queue order
    env.downloads.start();
    // resumeAll also requeues the FAILED row; with no videoFiles each request fails, and the
    // completed item 4 is never requested, leaving 3, 1, 2.
    env.downloads.resumeAll();
    // items[1] is remote id 2, the last download in queue order that runs.
    ASSERT_TRUE(env.waitFor(items[1].id, DownloadState::FAILED));
    std::vector<QString> served;
    for (const auto& request : env.provider.server().requests())
        served.push_back(request.path.section(QLatin1Char('/'), -1));
    EXPECT_EQ(served, (std::vector<QString>{"3.mp4", "1.mp4", "2.mp4"}));
    // The resumed failed row carries the same message the failure test expects for 404 and 410.
    EXPECT_EQ(env.row(items[0].id).error, S().errTitleGone);
}

TEST(DownloadQueue, RemoveAndRemovePlaylistDeleteRowsAndFiles)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    const QString other = env.addPlaylist(QStringLiteral("33333333-3333-4333-8333-333333333333"));
    env.provider.videoFiles = {env.makeSource(QStringLiteral("a.mp4"), 10'000)};
    // kept belongs to the second playlist, so removing the first leaves it alone.
    const auto kept = DownloadEnv::movie(other, 1);
    const auto removed = DownloadEnv::movie(playlist, 2);
    const auto alsoRemoved = DownloadEnv::movie(playlist, 3);
    env.enqueue({kept, removed, alsoRemoved});
    env.downloads.start();
    // alsoRemoved is last in the queue, so all three are finished once it is.
    ASSERT_TRUE(env.waitFor(alsoRemoved.id, DownloadState::COMPLETED));
    const QString removedFile = *env.row(removed.id).filePath;
    // An empty artwork file is created beside the finished file, so its removal can be checked
    // even though the item had no artwork.
    QFile(removedFile + QStringLiteral(".art")).open(QIODevice::WriteOnly);

    // An unknown id in the list is skipped without stopping the real removal.
    env.downloads.remove({removed.id, QStringLiteral("no such id")});
    EXPECT_EQ(env.downloads.get(removed.id), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(removedFile));
    EXPECT_FALSE(QFileInfo::exists(removedFile + QStringLiteral(".art")));

    runTask(env.downloads.removePlaylist(playlist));
    EXPECT_EQ(env.downloads.get(alsoRemoved.id), std::nullopt);
    // removePlaylist deletes the playlist's whole download directory, not only its rows.
    EXPECT_FALSE(QFileInfo::exists(env.path(QStringLiteral("downloads/") + playlist)));
    EXPECT_TRUE(env.downloads.local(kept.id));
}

TEST(DownloadQueue, ChangesAreAnnouncedAndActivityReachesListeners)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    env.provider.videoFiles = {env.makeSource(QStringLiteral("a.mp4"), 10'000)};
    int announced = 0;
    // Counts only the notifications that name the downloads store.
    const auto unsubscribe = env.database.changes().subscribe([&](StoreSet stores) {
        announced += stores.contains(Store::downloads) ? 1 : 0;
    });
    std::vector<DownloadActivity> seen;
    const auto stop = env.downloads.onActivity([&](const DownloadActivity& activity) { seen.push_back(activity); });
    const auto item = DownloadEnv::movie(playlist, 1);
    env.enqueue({item});
    env.downloads.start();
    ASSERT_TRUE(env.waitFor(item.id, DownloadState::COMPLETED));
    // The run is over once an activity with no download arrives after the completion.
    ASSERT_TRUE(processEventsUntil([&] { return !seen.empty() && !seen.back().downloadId; }));
    EXPECT_GT(announced, 0);
    EXPECT_EQ(seen.front().downloadId, item.id);
    stop();
    unsubscribe();
}

TEST(DownloadQueue, DeletingAPlaylistRemovesItsDownloadsThroughTheApp)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    env.provider.videoFiles = {env.makeSource(QStringLiteral("a.mp4"), 10'000)};
    const auto item = DownloadEnv::movie(playlist, 1);
    env.enqueue({item});
    env.downloads.start();
    ASSERT_TRUE(env.waitFor(item.id, DownloadState::COMPLETED));

    // Deleting the playlist through the app's playlists service also removes its downloads.
    runTask(env.services->playlists.remove(playlist));
    EXPECT_EQ(env.downloads.get(item.id), std::nullopt);
    // The directory may disappear only after events run, hence waiting for it.
    EXPECT_TRUE(processEventsUntil([&] { return !QFileInfo::exists(env.path(QStringLiteral("downloads/") + playlist)); }));
}
