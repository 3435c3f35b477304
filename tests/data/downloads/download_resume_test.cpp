// Resuming: a partial file is continued with a range request; a 206 appends, a 200 starts over, a
// 416 means the partial file is already whole; a cut-off body or a killed process resumes from
// where the file ends.

#include "download_env.h"

#include "data/downloads/file_transfer.h"
#include "data/providers/http.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Fakes an interrupted transfer by writing the first length bytes of the source to the partial
// file path, creating its directories first.
void writePrefix(const QString& source, const QString& target, qint64 length)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    file.open(QIODevice::WriteOnly);
    file.write(DownloadEnv::read(source).left(length));
}

} // namespace

TEST(DownloadResume, PartialFilesContinueByTheAnswerToTheRangeRequest)
{
    const qint64 size = 2'000'000;
    const struct {
        const char* name;
        qint64 partial;
        bool serverHonoursRanges;
        QString expectedRange;
        int expectedRequests;
    } cases[] = {
        {"206 appends", 800'000, true, "bytes=800000-", 1},
        {"200 restarts", 800'000, false, "bytes=800000-", 1},
        {"416 completes from the partial file", size, true, "bytes=2000000-", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadEnv env;
        const QString playlist = env.addPlaylist();
        const QString source = env.makeSource(QStringLiteral("film.mp4"), size);
        const auto item = DownloadEnv::movie(playlist, 100001);
        // The provider answers ranges from videoFiles; the scripted text reply instead always
        // sends the whole file with 200, ignoring the Range header.
        if (c.serverHonoursRanges) {
            env.provider.videoFiles = {source};
        } else {
            auto whole = ServerReply::text(DownloadEnv::read(source), "video/mp4");
            env.provider.script(env.moviePath(item), whole);
        }
        env.enqueue({item});
        // Written after enqueue, since partialFile needs the row, and before start, so the first
        // request already resumes.
        writePrefix(source, env.downloads.partialFile(env.row(item.id)), c.partial);
        env.downloads.start();

        ASSERT_TRUE(env.waitFor(item.id, DownloadState::COMPLETED));
        // Exactly one request per case. In the 416 case the partial file already holds all
        // 2,000,000 bytes, so the range bytes=2000000- starts past the end.
        EXPECT_EQ(env.ranges(env.moviePath(item)), QStringList{c.expectedRange});
        EXPECT_EQ(DownloadEnv::read(*env.row(item.id).filePath), DownloadEnv::read(source));
        // The total is known even when the 416 answer sends no body.
        EXPECT_EQ(env.row(item.id).totalBytes, size);
    }
}

TEST(DownloadResume, ABodyCutOffOrResetResumesFromThePartialFile)
{
    const struct {
        const char* name;
        // Each case spoils the reply before it is scripted for the first request only.
        std::function<void(ServerReply&)> misbehave;
        qint64 resumeFrom;
    } cases[] = {
        {"shorter than its length", [](ServerReply& reply) { reply.truncateAfter = 700'000; }, 700'000},
        {"cut off after its first byte", [](ServerReply& reply) { reply.truncateAfter = 1; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadEnv env;
        const QString playlist = env.addPlaylist();
        const QString source = env.makeSource(QStringLiteral("film.mp4"), 2'000'000);
        const auto item = DownloadEnv::movie(playlist, 100001);
        env.provider.videoFiles = {source};
        auto reply = ServerReply::file(source, "video/mp4");
        c.misbehave(reply);
        env.provider.script(env.moviePath(item), reply, 1);
        env.enqueue({item});
        env.downloads.start();

        ASSERT_TRUE(env.waitFor(item.id, DownloadState::COMPLETED));
        // The first request has no range; the second resumes from what arrived: 700,000 bytes in
        // one case, a single byte in the other.
        EXPECT_EQ(env.ranges(env.moviePath(item)), (QStringList{QString(), QStringLiteral("bytes=%1-").arg(c.resumeFrom)}));
        EXPECT_EQ(DownloadEnv::read(*env.row(item.id).filePath), DownloadEnv::read(source));
        // one wait of a minute before the second attempt
        EXPECT_EQ(env.clock.waits, std::vector<qint64>{60'000});
    }
}

// Calls transferToFile directly over the real transport, without the repository or its queue.
TEST(DownloadResume, AStalledBodyTimesOutAsALostConnection)
{
    DownloadEnv env;
    const QString source = env.makeSource(QStringLiteral("film.mp4"), 500'000);
    auto reply = ServerReply::file(source, "video/mp4");
    // The body stops after 100,000 bytes while the connection stays open; the 300 ms idle timeout
    // ends it as a lost connection, with the total of 500,000 taken from the answer's head.
    reply.stallAfter = 100'000;
    env.provider.script(QStringLiteral("/stall.mp4"), reply);
    IoTransport transport;
    TransferPlan plan;
    plan.url = env.provider.baseUrl() + QStringLiteral("stall.mp4");
    plan.partPath = env.dir.filePath(QStringLiteral("stall.part"));
    plan.idleTimeoutMs = 300;
    const TransferEnd end = runTask(transferToFile(transport.function(), plan));
    EXPECT_EQ(end.kind, TransferEnd::Kind::connectionLost);
    EXPECT_EQ(end.bytes, 100'000);
    EXPECT_EQ(end.total, 500'000);

    // no head at all
    env.provider.script(QStringLiteral("/silent.mp4"), [](const ServedRequest&) {
        // The reply never sends even its head, so only headTimeoutMs can end the wait.
        ServerReply silent;
        silent.stall = true;
        return silent;
    });
    plan.url = env.provider.baseUrl() + QStringLiteral("silent.mp4");
    plan.headTimeoutMs = 300;
    EXPECT_EQ(runTask(transferToFile(transport.function(), plan)).kind, TransferEnd::Kind::connectionLost);
}

namespace {
// The variable both marks the child run and carries the parent's data directory.
const char* childDirectory = "OLVA_DOWNLOAD_CHILD_DIR";
}

// The child side: runs the queue of the parent's data directory until it is killed.
TEST(DownloadChild, RunsTheQueueUntilKilled)
{
    // Skipped in normal runs; only the parent below sets the variable.
    if (!qEnvironmentVariableIsSet(childDirectory))
        GTEST_SKIP() << "runs only as the child of AProcessKilledMidTransferResumesAfterRestart";
    ServicesOptions options;
    options.dataDirectory = qEnvironmentVariable(childDirectory);
    // Opens the parent's data directory, so the child works on the same database and partial file.
    TestServices child(std::move(options), std::nullopt);
    child->downloads.start();
    // The predicate is never true, so events run until the parent kills the process or 120 s pass.
    processEventsUntil([] { return false; }, 120'000);
}

TEST(DownloadResume, AProcessKilledMidTransferResumesAfterRestart)
{
    DownloadEnv env;
    const QString playlist = env.addPlaylist();
    const QString source = env.makeSource(QStringLiteral("film.mp4"), 6'000'000);
    const auto item = DownloadEnv::movie(playlist, 100001);
    // 32,768 bytes every 10 ms is about 3.3 MB a second, about 1.8 s for 6 MB, slow enough to kill
    // the child mid-transfer.
    env.provider.script(env.moviePath(item), [&](const ServedRequest&) {
        auto reply = ServerReply::file(source, "video/mp4");
        reply.dripBytes = 32'768;
        reply.dripIntervalMs = 10;
        return reply;
    });
    env.enqueue({item});
    // Taken before the child starts, so the parent can watch the file grow.
    const QString part = env.downloads.partialFile(env.row(item.id));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childDirectory), env.dir.path());
    child.setProcessEnvironment(environment);
    // Runs this same test binary, filtered to the child test.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DownloadChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    const bool transferring = processEventsUntil(
        [&] { return QFileInfo(part).size() > 1'000'000 || child.state() == QProcess::NotRunning; }, 30'000);
    // Killed before any ASSERT, so a failure cannot leave the child running.
    child.kill();
    child.waitForFinished();
    ASSERT_TRUE(transferring);
    // An abnormal exit confirms the child was killed, not that it finished.
    ASSERT_NE(child.exitStatus(), QProcess::NormalExit);
    const qint64 partial = QFileInfo(part).size();
    ASSERT_GT(partial, 1'000'000);
    // Strictly between 1 MB and the full 6 MB: the kill hit mid-transfer.
    ASSERT_LT(partial, 6'000'000);

    // the next run of the app over the same directory
    ServicesOptions options;
    options.dataDirectory = env.dir.path();
    TestServices restarted(std::move(options), std::nullopt);
    // The new run over the same directory expects the interrupted row as QUEUED, ready to run
    // again.
    EXPECT_EQ(restarted->downloads.get(item.id)->state, DownloadState::QUEUED);
    // Without the slow script the provider serves the file from videoFiles.
    env.provider.clearScripts();
    env.provider.videoFiles = {source};
    restarted->downloads.start();
    ASSERT_TRUE(processEventsUntil(
        [&] { return restarted->downloads.get(item.id)->state == DownloadState::COMPLETED; }, 20'000));
    // The request log spans both processes: the child's first request without a range, then the
    // restart's resume from the partial file's size.
    EXPECT_EQ(env.ranges(env.moviePath(item)), (QStringList{QString(), QStringLiteral("bytes=%1-").arg(partial)}));
    EXPECT_EQ(DownloadEnv::read(*restarted->downloads.get(item.id)->filePath), DownloadEnv::read(source));
}
