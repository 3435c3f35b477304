// An import killed in the middle of storing a library leaves a database that opens, with that
// library's previous catalog. The import runs in a child process (this test program again).

#include "playlist_env.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
const char* childDirectory = "OLVA_PLAYLIST_CHILD_DIR";
const char* childPlaylist = "OLVA_PLAYLIST_CHILD_ID";

// Many more movies than the first import stored, under other ids, so storing them takes a while.
QByteArray manyMovies(int count)
{
    QByteArray json = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            json += ',';
        json += "{\"stream_id\":" + QByteArray::number(900000 + i) + ",\"name\":\"Movie number " + QByteArray::number(i) +
                "\",\"category_id\":\"1\",\"plot\":\"A long enough description of this title to fill its page.\"}";
    }
    return json + "]";
}

std::vector<QString> movieIds(AppDatabase& database, const QString& playlistId)
{
    return database.connection().query("SELECT id FROM items WHERE playlistId = ? AND library = 'MOVIES' ORDER BY id",
                                       [](const SqlRow& row) { return row.text("id"); }, playlistId);
}
} // namespace

// The child side: imports the playlist of the parent's database and is killed while it stores.
TEST(PlaylistImportChild, ImportsUntilKilled)
{
    if (!qEnvironmentVariableIsSet(childDirectory))
        GTEST_SKIP() << "runs only as the child of KilledWhileStoringKeepsThePreviousLibrary";
    ServicesOptions options;
    options.dataDirectory = qEnvironmentVariable(childDirectory);
    TestServices child(std::move(options), std::nullopt);
    PlaylistRepository& playlists = child->playlists;
    runTask(playlists.sync(qEnvironmentVariable(childPlaylist)));
}

TEST(PlaylistImport, KilledWhileStoringKeepsThePreviousLibrary)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    const auto before = movieIds(*env.database, id);
    ASSERT_FALSE(before.empty());
    env.database->connection().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    env.provider.script(QStringLiteral("get_vod_streams"), ServerReply::json(manyMovies(300000)));

    const QString wal = env.dir.filePath(QStringLiteral("olva.db-wal"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childDirectory), env.dir.path());
    environment.insert(QString::fromLatin1(childPlaylist), id);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PlaylistImportChild.ImportsUntilKilled")});
    ASSERT_TRUE(child.waitForStarted());
    // Pages of the uncommitted movie library spill into the log while the transaction is open.
    const bool storing = processEventsUntil(
        [&] { return QFileInfo(wal).size() > 8 * 1024 * 1024 || child.state() == QProcess::NotRunning; }, 60000);
    child.kill();
    child.waitForFinished();
    ASSERT_TRUE(storing);
    ASSERT_NE(child.exitStatus(), QProcess::NormalExit) << "the child finished before it could be killed";

    auto reopened = AppDatabase::open(env.dir.filePath(QStringLiteral("olva.db")));
    EXPECT_EQ(reopened->connection().queryOne("PRAGMA integrity_check",
                                              [](const SqlRow& row) { return row.text("integrity_check"); }),
              QStringLiteral("ok"));
    EXPECT_EQ(movieIds(*reopened, id), before);
    EXPECT_EQ(movieIds(*env.database, id), before);
}
