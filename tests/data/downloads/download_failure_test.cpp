// How transfers fail: statuses, error pages, hostile answers, a busy provider's growing waits and
// a disk that fills up. A failed download keeps its message and partial file; nothing is written
// outside the downloads directory.

#include "download_env.h"

#include "text/message_table.h"

#include <QDirIterator>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Collects the full path of every regular file under the directory at any depth, hidden ones
// included, so a leftover dot-file cannot escape the check below.
QStringList filesUnder(const QString& directory)
{
    QStringList files;
    QDirIterator it(directory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

// Each case gets its own movie and its own scripted reply, so all ten failures run through one
// queue in a single pass instead of ten environments.
TEST(DownloadFailure, AnswersThatEndADownloadWithTheirMessage)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    const QByteArray bytes(1000, 'v');
    // Builds a 206 answer with the 1000-byte body and the given Content-Range; both uses
    // contradict the request: one starts at byte 500 when no range was asked, the other claims a
    // 100-byte total under a 1000-byte body.
    const auto partialContent = [&](QByteArray range) {
        auto reply = ServerReply::text(bytes, "video/mp4", 206);
        return reply.header("Content-Range", range);
    };
    const struct {
        const char* name;
        ServerReply reply;
        QString error;
    } cases[] = {
        {"an HTML error page with 200", ServerReply::html("<html>Account expired</html>"), S().errErrorPage},
        {"a plain text answer", ServerReply::text("nope"), S().errErrorPage},
        {"401", ServerReply::error(401), S().errDownloadRefused(401)},
        {"403", ServerReply::error(403), S().errDownloadRefused(403)},
        {"404", ServerReply::error(404), S().errTitleGone},
        {"410", ServerReply::error(410), S().errTitleGone},
        {"500", ServerReply::error(500), S().errProviderHttp(500)},
        {"a redirect to a local file", ServerReply::redirect(QStringLiteral("file:///etc/passwd")),
         S().errProviderHttp(302)},
        {"a range that was not asked for", partialContent("bytes 500-1499/5000"), S().errDownloadStopped},
        {"a body longer than its total", partialContent("bytes 0-99/100"), S().errDownloadStopped},
    };
    std::vector<CatalogItem> items;
    for (const auto& c : cases) {
        // Remote ids run 1000, 1001, … because items.size() is read before the push, so every case
        // lands on its own provider path.
        items.push_back(DownloadEnv::movie(playlist, 1000 + qint64(items.size())));
        env.provider.script(env.moviePath(items.back()), c.reply);
    }
    env.enqueue(items);
    env.downloads.start();
    // Only the last item is awaited: the queue runs in enqueue order, so once it has failed every
    // earlier case has ended too.
    ASSERT_TRUE(env.waitFor(items.back().id, DownloadState::FAILED));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Download download = env.row(items[i].id);
        EXPECT_EQ(download.state, DownloadState::FAILED);
        EXPECT_EQ(download.error, cases[i].error);
        // A failure never leaves a finished file, only the partial one checked below.
        EXPECT_EQ(download.filePath, std::nullopt);
    }
    // nothing ever retried, and only partial files inside the playlist's directory
    EXPECT_TRUE(env.clock.waits.empty());
    // Every file left under the downloads directory must carry the .part suffix; a finished file
    // or anything else written there fails the test and is named in the message.
    for (const auto& file : filesUnder(env.path(QStringLiteral("downloads"))))
        EXPECT_TRUE(file.endsWith(QStringLiteral(".part"))) << file.toStdString();

    // a failed download resumes on request and completes once the provider serves it
    env.provider.clearScripts();
    env.provider.videoFiles = {env.makeSource(QStringLiteral("film.mp4"), 5000)};
    env.downloads.resume(items[0].id);
    ASSERT_TRUE(env.waitFor(items[0].id, DownloadState::COMPLETED));
    // A completed download drops the message its earlier failure stored.
    EXPECT_EQ(env.row(items[0].id).error, std::nullopt);
}

// The first six requests get 503; the seventh is served from videoFiles. The test clock records
// each wait instead of sleeping, so six waits add no run time.
TEST(DownloadFailure, ABusyProviderIsRetriedAfterGrowingWaitsUntilOneSucceeds)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    const QString source = env.makeSource(QStringLiteral("film.mp4"), 50'000);
    env.provider.videoFiles = {source};
    const auto item = DownloadEnv::movie(playlist, 100001);
    env.provider.script(env.moviePath(item), ServerReply::error(503), 6);
    std::vector<DownloadActivity> waits;
    // Only activities that carry a wait are kept, giving one entry per retry.
    const auto stop = env.downloads.onActivity([&](const DownloadActivity& activity) {
        if (activity.wait)
            waits.push_back(activity);
    });
    env.enqueue({item});
    env.downloads.start();
    ASSERT_TRUE(env.waitFor(item.id, DownloadState::COMPLETED));
    const qint64 minute = 60'000;
    // The wait doubles from one minute and is capped at thirty: 1, 2, 4, 8, 16, then 32 would pass
    // the cap, so the sixth wait is 30 minutes.
    EXPECT_EQ(env.clock.waits, (std::vector<qint64>{1 * minute, 2 * minute, 4 * minute, 8 * minute, 16 * minute,
                                                    30 * minute}));
    ASSERT_EQ(waits.size(), 6u);
    EXPECT_EQ(waits.front().wait, DownloadWait::provider);
    // A provider wait belongs to no single download, so the activity names none, but it does carry
    // the time the queue resumes.
    EXPECT_FALSE(waits.front().downloadId);
    EXPECT_TRUE(waits.front().resumeAt);

    // the success reset the sequence: the next trouble waits a minute again, as a network wait
    const auto second = DownloadEnv::movie(playlist, 100002);
    // The second movie's first answer breaks off after 1000 bytes; the count of 1 lets its retry
    // fall back to videoFiles.
    auto cut = ServerReply::file(source, "video/mp4");
    cut.truncateAfter = 1000;
    env.provider.script(env.moviePath(second), cut, 1);
    env.enqueue({second});
    ASSERT_TRUE(env.waitFor(second.id, DownloadState::COMPLETED));
    // One minute again rather than 60 minutes shows the success reset the sequence.
    EXPECT_EQ(env.clock.waits.back(), minute);
    EXPECT_EQ(waits.back().wait, DownloadWait::network);
    stop();
}

// One download is too large for the limited file size, one fits, and one is paused to check that a
// failure does not start paused work.
TEST(DownloadFailure, ADiskThatFillsUpFailsTheDownloadAndTheQueueGoesOn)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    const QString large = env.makeSource(QStringLiteral("large.mp4"), 4'000'000);
    const QString small = env.makeSource(QStringLiteral("small.mp4"), 100'000);
    // Only tooLarge has a scripted 4 MB answer; the other two are served the 100,000-byte file
    // from videoFiles.
    const auto tooLarge = DownloadEnv::movie(playlist, 1);
    const auto fits = DownloadEnv::movie(playlist, 2);
    const auto later = DownloadEnv::movie(playlist, 3);
    env.provider.videoFiles = {small};
    env.provider.script(env.moviePath(tooLarge), ServerReply::file(large, "video/mp4"));
    env.enqueue({tooLarge, fits, later});
    // Paused before start, so the runner must skip it.
    env.downloads.pause(later.id);

    // no file of this process may grow past 1 MB: writes beyond fail as on a full disk
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; ignoring it
    // turns the overflow into a failed write instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = 1'000'000;
    // The limit is set only after makeSource, since the 4 MB source file itself would not have fit
    // under it.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    env.downloads.start();
    const bool done = env.waitFor(fits.id, DownloadState::COMPLETED);
    // The limit and handler are restored before any ASSERT, because a failing ASSERT returns at
    // once and would leave the whole test binary limited.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(done);

    const Download failed = env.row(tooLarge.id);
    EXPECT_EQ(failed.state, DownloadState::FAILED);
    EXPECT_EQ(failed.error, S().errSaveFile);
    // The partial file stops exactly at the 1,000,000-byte limit, showing the bytes written before
    // the failure are kept.
    EXPECT_EQ(QFileInfo(env.downloads.partialFile(failed)).size(), 1'000'000);
    // fits, at 100,000 bytes, stays under the limit and completes after tooLarge failed.
    EXPECT_EQ(DownloadEnv::read(*env.row(fits.id).filePath), DownloadEnv::read(small));
    EXPECT_EQ(env.row(later.id).state, DownloadState::PAUSED);
}
