// The catalog writer's connection beside the event loop's: what a failed job leaves, and the loop's
// small writes while the writer holds the database's write lock.

#include "data/storage/catalog_writer.h"
#include "data/storage/database.h"
#include "data/storage/key_value_store.h"
#include "support/event_loop.h"
#include "support/temp_data_dir.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {
// Reads one meta value through the given connection rather than through the database object; a
// missing key gives nullopt.
std::optional<QString> metaOn(SqliteConnection& connection, const QString& key)
{
    return connection.queryOne("SELECT value FROM meta WHERE key = ?", [](const SqlRow& row) { return row.text("value"); },
                               key);
}
} // namespace

TEST(CatalogWriter, AFailedJobWritesNothingAndLeavesBothConnectionsUsable)
{
    // Each case writes "first" and then fails another way: a bad statement, an exception from the
    // job, or a temp trigger that aborts the next insert into meta with the disk-full message.
    const struct {
        const char* name;
        std::function<void(SqliteConnection&)> failAfterAWrite;
    } cases[] = {
        {"a statement fails", [](SqliteConnection& c) { c.exec("INSERT INTO no_such_table VALUES (1)"); }},
        {"the job throws", [](SqliteConnection&) { throw std::runtime_error("stop"); }},
        {"the disk is full", [](SqliteConnection& c) {
             // A TEMP trigger exists only on the connection that created it. The later "writer"
             // insert succeeding therefore shows that the next job does not run with this
             // connection's state.
             c.exec("CREATE TEMP TRIGGER full_disk BEFORE INSERT ON main.meta "
                    "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
             AppDatabase::putMetaUtf8(c, QStringLiteral("second"), "value");
         }},
    };
    for (const auto& c : cases) {
        TempDataDir dir;
        auto database = AppDatabase::open(dir.file(QStringLiteral("olva.db")));
        auto failing = database->writer().transaction([&c](SqliteConnection& connection) {
            AppDatabase::putMetaUtf8(connection, QStringLiteral("first"), "value");
            c.failAfterAWrite(connection);
        });
        // The failure must come out of runTask; then "first" must be gone, so the write before the
        // failure was rolled back.
        EXPECT_ANY_THROW(runTask(std::move(failing))) << c.name;
        EXPECT_EQ(database->getMeta(QStringLiteral("first")), std::nullopt) << c.name;
        // no lock is left behind: the loop writes at once, and so does the writer's next job
        database->putMeta(QStringLiteral("loop"), QStringLiteral("yes"));
        auto next = database->writer().transaction([](SqliteConnection& connection) {
            AppDatabase::putMetaUtf8(connection, QStringLiteral("writer"), "yes");
            return metaOn(connection, QStringLiteral("second"));
        });
        // "second" is never committed in any case, so reading it through the next job's connection
        // gives nullopt.
        EXPECT_EQ(runTask(std::move(next)), std::nullopt) << c.name << ": a fresh connection, without the old one's state";
        EXPECT_EQ(database->getMeta(QStringLiteral("writer")), QStringLiteral("yes")) << c.name;
        EXPECT_EQ(database->getMeta(QStringLiteral("loop")), QStringLiteral("yes")) << c.name;
    }
}

// The writer job holds its transaction open until the flag is set, and the flag is only set after
// the loop's set and remove have returned. If those writes blocked on the writer's lock, the job
// would time out after 20 seconds and throw from runTask. The flag lives in a shared_ptr captured
// by value, so the job on the writer's side does not depend on this stack frame.
TEST(CatalogWriter, SmallStateWrittenWhileAJobRunsNeitherWaitsNorGetsLost)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("olva.db"));
    auto database = AppDatabase::open(path);
    SqliteKeyValueStore& values = database->keyValues();
    values.set(QStringLiteral("kept"), QStringLiteral("before"));
    values.set(QStringLiteral("gone"), QStringLiteral("before"));

    // The job holds the write lock until the loop has written its small state.
    auto written = std::make_shared<std::atomic<bool>>(false);
    auto storing = database->writer().transaction([written](SqliteConnection& connection) {
        AppDatabase::putMetaUtf8(connection, QStringLiteral("library"), "stored");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!*written && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!*written)
            throw std::runtime_error("the loop's write waited for the writer");
    });
    // handed over at once: the job runs while this test goes on
    ASSERT_TRUE(database->writer().busy());
    values.set(QStringLiteral("kept"), QStringLiteral("during"));
    values.remove(QStringLiteral("gone"));
    EXPECT_EQ(values.get(QStringLiteral("kept")), QStringLiteral("during"));
    *written = true;
    runTask(std::move(storing));

    // A separate connection reads the file itself, so the checks see what was committed rather
    // than what a store keeps in memory.
    SqliteConnection reader(path);
    const auto stored = [&](const char* key) {
        return reader.queryOne("SELECT value FROM kv WHERE key = ?", [](const SqlRow& row) { return row.text("value"); },
                               QString::fromLatin1(key));
    };
    EXPECT_EQ(stored("kept"), QStringLiteral("during"));
    EXPECT_EQ(stored("gone"), std::nullopt);
    EXPECT_EQ(metaOn(reader, QStringLiteral("library")), QStringLiteral("stored"));
}
