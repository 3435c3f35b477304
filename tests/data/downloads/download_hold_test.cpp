// A running transfer notices pause, removal and a playback hold at its next progress report, about
// a second later; the partial file stays for a later resume (or goes with a removed download).

#include "download_env.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Serves every movie from the file slowly enough that a transfer lasts a few seconds.
void serveSlowly(DownloadEnv& env, const QString& source)
{
    // videoFiles also covers any path the scripts below do not name.
    env.provider.videoFiles = {source};
    // These literal paths are what moviePath gives for remote ids 1 and 2 when the provider's
    // login is viewer and secret; the tests here use only those ids.
    for (const QString& path : {QStringLiteral("/movie/viewer/secret/1.mp4"), QStringLiteral("/movie/viewer/secret/2.mp4")})
        env.provider.script(path, [source](const ServedRequest&) {
            // A fresh reply per request, so a resumed request is dripped too. At 16,384 bytes
            // every 10 ms, about 1.6 MB a second, a 6 MB file takes about 3.7 seconds and a 4 MB
            // file about 2.4.
            auto reply = ServerReply::file(source, "video/mp4");
            reply.dripBytes = 16'384;
            reply.dripIntervalMs = 10;
            return reply;
        });
}

bool transferring(DownloadEnv& env, const QString& id)
{
    // Waits for the download to be running with at least one byte counted, so a partial file
    // exists before the test interrupts it.
    return processEventsUntil([&] {
        const auto download = env.downloads.get(id);
        return download && download->state == DownloadState::DOWNLOADING && download->bytesDownloaded > 0;
    });
}

} // namespace

TEST(DownloadHold, PauseStopsTheTransferAndResumeContinuesIt)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    const QString source = env.makeSource(QStringLiteral("film.mp4"), 6'000'000);
    serveSlowly(env, source);
    const auto item = DownloadEnv::movie(playlist, 1);
    env.enqueue({item});
    env.downloads.start();
    ASSERT_TRUE(transferring(env, item.id));

    env.downloads.pause(item.id);
    // The runner holding no download shows the transfer actually stopped, not just that the row
    // changed; the 2 s bound leaves room for the next progress report.
    ASSERT_TRUE(processEventsUntil([&] { return !env.downloads.activity().downloadId; }, 2000));
    EXPECT_EQ(env.row(item.id).state, DownloadState::PAUSED);
    // Measured after the runner went idle, so the file no longer grows and its size is the resume
    // point.
    const qint64 partial = QFileInfo(env.downloads.partialFile(env.row(item.id))).size();
    EXPECT_GT(partial, 0);

    env.downloads.resume(item.id);
    ASSERT_TRUE(env.waitFor(item.id, DownloadState::COMPLETED, 15000));
    // The second request must ask for exactly the bytes after the partial file; value(1) yields an
    // empty string if there was no second request, which fails the comparison.
    EXPECT_EQ(env.ranges(env.moviePath(item)).value(1), QStringLiteral("bytes=%1-").arg(partial));
    EXPECT_EQ(DownloadEnv::read(*env.row(item.id).filePath), DownloadEnv::read(source));
}

TEST(DownloadHold, RemovingARunningDownloadDeletesItsPartialFileAndMovesOn)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    const QString source = env.makeSource(QStringLiteral("film.mp4"), 6'000'000);
    serveSlowly(env, source);
    const auto removed = DownloadEnv::movie(playlist, 1);
    const auto next = DownloadEnv::movie(playlist, 2);
    env.enqueue({removed, next});
    env.downloads.start();
    ASSERT_TRUE(transferring(env, removed.id));
    // Taken before removal, since the row the path derives from is deleted.
    const QString part = env.downloads.partialFile(env.row(removed.id));

    env.downloads.remove({removed.id});
    // The runner moves straight on to the next download once the removed transfer notices its
    // removal.
    ASSERT_TRUE(processEventsUntil([&] { return env.downloads.activity().downloadId == next.id; }, 3000));
    EXPECT_FALSE(QFileInfo::exists(part));
    ASSERT_TRUE(env.waitFor(next.id, DownloadState::COMPLETED, 15000));
    // Checked again after the next transfer, so the removed transfer did not recreate its partial
    // file.
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_EQ(env.downloads.get(removed.id), std::nullopt);
}

TEST(DownloadHold, PlayingFromAPlaylistHoldsItsDownloadsWhileAnotherContinues)
{
    DownloadEnv env;
    const QString a = env.addPlaylist();
    // Two playlists on the same fake provider: fromA asks for path 1 and fromB for path 2, both
    // served slowly.
    const QString b = env.addPlaylist(QStringLiteral("44444444-4444-4444-8444-444444444444"));
    const QString source = env.makeSource(QStringLiteral("film.mp4"), 4'000'000);
    serveSlowly(env, source);
    const auto fromA = DownloadEnv::movie(a, 1);
    const auto fromB = DownloadEnv::movie(b, 2);
    env.enqueue({fromA, fromB});
    std::vector<DownloadActivity> seen;
    const auto stop = env.downloads.onActivity([&](const DownloadActivity& activity) { seen.push_back(activity); });
    env.downloads.start();
    ASSERT_TRUE(transferring(env, fromA.id));

    env.downloads.setPlaybackHold(a);
    // Read with no events processed in between, so the hold must be announced during the
    // setPlaybackHold call itself.
    EXPECT_EQ(seen.back().holdPlaylistId, a);
    QElapsedTimer held;
    held.start();
    // A held download goes back to QUEUED, not PAUSED, and without an error, so it takes its turn
    // again on its own once the hold ends.
    ASSERT_TRUE(processEventsUntil([&] { return env.state(fromA.id) == DownloadState::QUEUED; }, 3000));
    EXPECT_LE(held.elapsed(), 1500);
    EXPECT_EQ(env.row(fromA.id).error, std::nullopt);
    ASSERT_TRUE(transferring(env, fromB.id));
    EXPECT_EQ(env.state(fromA.id), DownloadState::QUEUED);

    // leaving the player: A takes its turn back at once, B waits with its partial file
    env.downloads.setPlaybackHold(std::nullopt);
    QElapsedTimer released;
    released.start();
    // A is ahead of B in the queue, so it becomes current again before B finishes.
    ASSERT_TRUE(processEventsUntil([&] { return env.downloads.activity().downloadId == fromA.id; }, 3000));
    EXPECT_LE(released.elapsed(), 1500);
    EXPECT_EQ(env.state(fromB.id), DownloadState::QUEUED);

    // The 20 s bound covers both transfers plus B picking up again after A.
    ASSERT_TRUE(env.waitFor(fromB.id, DownloadState::COMPLETED, 20000));
    EXPECT_EQ(DownloadEnv::read(*env.row(fromA.id).filePath), DownloadEnv::read(source));
    EXPECT_EQ(DownloadEnv::read(*env.row(fromB.id).filePath), DownloadEnv::read(source));
    stop();
}
