/*
 * Tests AppDatabase against real SQLite files in a temporary directory. Opening a file runs the
 * schema steps above its user_version up to 7. A failing step leaves the older version so it can
 * be retried. Newer files open unchanged, and negative or broken files are refused without their
 * bytes changing. Other tests cover transaction rollback, row round trips, lenient reads of stored
 * columns, change announcements through ChangeBus, the in-memory key-value store and WAL
 * checkpointing.
 */
#include "data/storage/database.h"
#include "core/errors.h"
#include "data/storage/key_value_store.h"
#include "support/event_loop.h"
#include "support/temp_data_dir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace {
// Lists the names of one object type from sqlite_master, leaving out names starting with
// "sqlite_", such as SQLite's own automatic indexes.
std::set<QString> names(SqliteConnection& db, const std::string& type)
{
    std::set<QString> result;
    for (const auto& n : db.query("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%'",
                                  [](const SqlRow& r) { return r.text("name"); }, QString::fromStdString(type)))
        result.insert(n);
    return result;
}

std::vector<QString> columns(SqliteConnection& db, const QString& table)
{
    return db.query("SELECT name FROM pragma_table_info(?)", [](const SqlRow& r) { return r.text("name"); }, table);
}

// Builds a file at the given schema version by running the first steps only.
void createAtVersion(const QString& path, int version, const std::vector<std::string>& extra = {})
{
    // a current file, then roll the version back is not the same thing; build the old shape directly
    SqliteConnection db(path);
    // These are the version-1 tables. Version 2 adds downloads, version 3 adds added, year and
    // rating to items, and version 4 adds type to playlists.
    db.exec("CREATE TABLE playlists (id TEXT PRIMARY KEY, name TEXT NOT NULL, baseUrl TEXT NOT NULL, "
            "credentials TEXT NOT NULL, lastSync INTEGER, syncing INTEGER NOT NULL DEFAULT 0, error TEXT)");
    db.exec("CREATE TABLE categories (id TEXT PRIMARY KEY, playlistId TEXT NOT NULL, name TEXT NOT NULL, "
            "library TEXT NOT NULL, sortOrder INTEGER NOT NULL)");
    db.exec("CREATE INDEX categories_library ON categories (playlistId, library)");
    db.exec("CREATE TABLE items (id TEXT PRIMARY KEY, playlistId TEXT NOT NULL, categoryId TEXT NOT NULL, "
            "library TEXT NOT NULL, remoteId TEXT NOT NULL, kind TEXT NOT NULL, title TEXT NOT NULL, "
            "subtitle TEXT NOT NULL, description TEXT NOT NULL, artworkUrl TEXT, extension TEXT NOT NULL, "
            "parentId TEXT, sortOrder INTEGER NOT NULL, detailSync INTEGER, epgChannelId TEXT)");
    db.exec("CREATE INDEX items_library ON items (playlistId, library)");
    db.exec("CREATE INDEX items_parent ON items (parentId)");
    db.exec("CREATE TABLE progress (profileId TEXT NOT NULL, playlistId TEXT NOT NULL, contentId TEXT NOT NULL, "
            "kind TEXT NOT NULL, positionMs INTEGER NOT NULL, durationMs INTEGER NOT NULL, updatedAt INTEGER NOT "
            "NULL, PRIMARY KEY (profileId, playlistId, contentId, kind))");
    db.exec("CREATE INDEX progress_playlist ON progress (playlistId)");
    db.exec("CREATE TABLE favorites (profileId TEXT NOT NULL, playlistId TEXT NOT NULL, contentId TEXT NOT NULL, "
            "kind TEXT NOT NULL, createdAt INTEGER NOT NULL, PRIMARY KEY (profileId, playlistId, contentId, kind))");
    db.exec("CREATE INDEX favorites_playlist ON favorites (playlistId)");
    db.exec("CREATE TABLE programmes (playlistId TEXT NOT NULL, channelId TEXT NOT NULL, startsAt INTEGER NOT "
            "NULL, endsAt INTEGER NOT NULL, title TEXT NOT NULL, description TEXT NOT NULL, PRIMARY KEY "
            "(playlistId, channelId, startsAt, endsAt))");
    db.exec("CREATE TABLE guideStatus (playlistId TEXT PRIMARY KEY, lastSync INTEGER, attemptedAt INTEGER, "
            "syncing INTEGER NOT NULL DEFAULT 0, error TEXT)");
    db.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    db.exec("CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    if (version >= 2)
        db.exec("CREATE TABLE downloads (id TEXT PRIMARY KEY, playlistId TEXT NOT NULL, kind TEXT NOT NULL, "
                "remoteId TEXT NOT NULL, title TEXT NOT NULL, subtitle TEXT NOT NULL, description TEXT NOT NULL, "
                "artworkUrl TEXT, extension TEXT NOT NULL, parentId TEXT, seriesTitle TEXT, seriesArtworkUrl TEXT, "
                "seasonNumber INTEGER, episodeNumber INTEGER, state TEXT NOT NULL, position INTEGER NOT NULL, "
                "bytesDownloaded INTEGER NOT NULL, totalBytes INTEGER NOT NULL, filePath TEXT, error TEXT, "
                "createdAt INTEGER NOT NULL, completedAt INTEGER)");
    if (version >= 3) {
        db.exec("ALTER TABLE items ADD COLUMN added INTEGER DEFAULT NULL");
        db.exec("ALTER TABLE items ADD COLUMN year INTEGER DEFAULT NULL");
        db.exec("ALTER TABLE items ADD COLUMN rating REAL DEFAULT NULL");
    }
    if (version >= 4)
        db.exec("ALTER TABLE playlists ADD COLUMN type TEXT DEFAULT NULL");
    // Extra statements run before user_version is written, so the file looks as if it was created
    // that way at that version.
    for (const auto& statement : extra)
        db.exec(statement);
    db.exec("PRAGMA user_version = " + std::to_string(version));
}

// dir is declared before path, so it is built first and path can ask it for a file name. Each test
// gets its own fresh directory.
class DatabaseTest : public ::testing::Test {
protected:
    TempDataDir dir;
    QString path = dir.file("olva.db");
};
}

// Steps past version 4 show here as the items columns tmdbId, genre, cast and director and the
// items_top index. The file is also expected in WAL journal mode.
TEST_F(DatabaseTest, NewFileReachesCurrentSchema)
{
    auto db = AppDatabase::open(path);
    auto& c = db->connection();
    EXPECT_EQ(schemaVersion(c), 7);
    EXPECT_EQ(names(c, "table"), (std::set<QString>{"playlists", "categories", "items", "progress", "favorites",
                                                    "programmes", "guideStatus", "meta", "kv", "downloads"}));
    EXPECT_EQ(names(c, "index"),
              (std::set<QString>{"categories_library", "items_library", "items_parent", "items_top", "progress_playlist",
                                 "favorites_playlist", "downloads_playlist", "downloads_parent"}));
    EXPECT_EQ(columns(c, "items"),
              (std::vector<QString>{"id", "playlistId", "categoryId", "library", "remoteId", "kind", "title", "subtitle",
                                    "description", "artworkUrl", "extension", "parentId", "sortOrder", "detailSync",
                                    "epgChannelId", "added", "year", "rating", "tmdbId", "genre", "cast", "director"}));
    EXPECT_EQ(columns(c, "playlists"), (std::vector<QString>{"id", "name", "baseUrl", "credentials", "lastSync",
                                                             "syncing", "error", "type"}));
    EXPECT_EQ(columns(c, "downloads").size(), 22u);
    const auto journal = c.queryOne("PRAGMA journal_mode", [](const SqlRow& r) { return r.text("journal_mode"); });
    EXPECT_EQ(journal, "wal");
}

TEST_F(DatabaseTest, VersionThreeFileGetsOnlyTheLaterSteps)
{
    createAtVersion(path, 3);
    {
        SqliteConnection old(path);
        old.execute("INSERT INTO playlists (id, name, baseUrl, credentials) VALUES (?, ?, ?, ?)", QString("p1"),
                    QString("Old"), QString("http://old"), QString("sealed"));
    }
    // The old row had no type, since step 4 added the column with a NULL default, and it reads as
    // xtream.
    auto db = AppDatabase::open(path);
    EXPECT_EQ(schemaVersion(db->connection()), 7);
    const auto playlists = db->allPlaylists();
    ASSERT_EQ(playlists.size(), 1u);
    EXPECT_EQ(playlists[0].type, PlaylistType::xtream);
    EXPECT_EQ(playlists[0].name, "Old");
    // steps 1–3 did not run again: the downloads table would have been created twice otherwise
    EXPECT_EQ(columns(db->connection(), "items").back(), "director");
}

// Step 5 fails, so open throws StorageError and user_version is still 4: the step and its version
// bump are kept or lost together. After the clash is removed, a second open runs the remaining
// steps up to 7.
TEST_F(DatabaseTest, FailingStepKeepsEarlierVersionAndIsRetried)
{
    // a column that step 5 adds already exists, so step 5 fails
    createAtVersion(path, 4, {"ALTER TABLE items ADD COLUMN tmdbId INTEGER"});
    EXPECT_THROW(AppDatabase::open(path), StorageError);
    {
        SqliteConnection check(path);
        EXPECT_EQ(schemaVersion(check), 4);
        check.exec("ALTER TABLE items DROP COLUMN tmdbId");
    }
    auto db = AppDatabase::open(path);
    EXPECT_EQ(schemaVersion(db->connection()), 7);
}

TEST_F(DatabaseTest, NewerFileOpensUnchanged)
{
    {
        auto db = AppDatabase::open(path);
        // A version above the highest known step is left as it is rather than lowered to 7.
        db->connection().exec("PRAGMA user_version = 9");
    }
    auto db = AppDatabase::open(path);
    EXPECT_EQ(schemaVersion(db->connection()), 9);
}

TEST_F(DatabaseTest, NegativeVersionFailsWithoutBeingTouched)
{
    // Each negative version, including the lowest int, is refused. The file's bytes are compared
    // before and after, and no -wal file may appear, which also shows open did not switch the
    // journal mode.
    for (const int version : {-1, -6, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(version);
        QFile::remove(path);
        {
            // rollback journal mode, as an older SQLite tool leaves it: switching to WAL would rewrite the header
            SqliteConnection db(path);
            db.exec("CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
            db.exec("PRAGMA user_version = " + std::to_string(version));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        EXPECT_THROW(AppDatabase::open(path), StorageError);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        EXPECT_FALSE(QFile::exists(path + "-wal"));
    }
}

TEST_F(DatabaseTest, BrokenFilesFailWithoutBeingTouched)
{
    // 200 copies of a text line, which cannot be a SQLite header, so open must fail and leave the
    // bytes as written.
    const QByteArray garbage = QByteArray("this is not a database, just some text\n").repeated(200);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    EXPECT_THROW(AppDatabase::open(path), StorageError);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

TEST_F(DatabaseTest, TransactionRollsBackAndRethrows)
{
    auto db = AppDatabase::open(path);
    struct Boom : std::runtime_error {
        Boom() : std::runtime_error("boom") {}
    };
    // Both the meta write and the category write are rolled back, and the body's own exception
    // type reaches the caller.
    EXPECT_THROW(db->transaction([&] {
        db->putMeta("a", "1", false);
        db->putCategory({"c1", "p", "News", Library::LIVE, 1});
        throw Boom();
    }),
                 Boom);
    EXPECT_EQ(db->getMeta("a"), std::nullopt);
    // the connection is usable afterwards and a committed body stays
    const int result = db->transaction([&] {
        db->putMeta("b", "2", false);
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(db->getMeta("b"), "2");
}

// Non-Latin text, an empty description, a rating and a cast list survive the round trip. A second
// putItem with the same id replaces the row, and an unknown id gives nullopt. Progress is looked
// up by kind too, so the same content as MOVIE finds nothing.
TEST_F(DatabaseTest, RowsRoundTrip)
{
    auto db = AppDatabase::open(path);
    ItemRow item;
    item.id = "p:EPISODE:9";
    item.playlistId = "p";
    item.categoryId = "p:SERIES:category:1";
    item.library = Library::SERIES;
    item.remoteId = "9";
    item.kind = ContentKind::EPISODE;
    item.title = "Пилот — الحلقة";
    item.subtitle = "S1 E2";
    item.description = "";
    item.extension = "mkv";
    item.parentId = "p:SERIES:3";
    item.sortOrder = 10002;
    item.rating = 7.5;
    item.cast = "A, B";
    db->putItem(item);
    EXPECT_EQ(db->item(item.id), item);
    item.title = "changed";
    db->putItem(item);
    EXPECT_EQ(db->item(item.id)->title, "changed");
    EXPECT_EQ(db->item("missing"), std::nullopt);

    PlaylistRow playlist{"p", "Mine", "http://h", "sealed", 5, true, QString("failed"), PlaylistType::m3uUrl};
    db->putPlaylist(playlist);
    EXPECT_EQ(db->playlist("p"), playlist);

    PlaybackProgress progress{"u", "p", item.id, ContentKind::EPISODE, 1000, 2000, 3};
    db->putProgress(progress);
    EXPECT_EQ(db->progress("u", "p", item.id, ContentKind::EPISODE), progress);
    EXPECT_EQ(db->progress("u", "p", item.id, ContentKind::MOVIE), std::nullopt);

    FavoriteRow favorite{"u", "p", item.id, ContentKind::EPISODE, 11};
    db->putFavorite(favorite);
    EXPECT_EQ(db->allFavorites(), std::vector<FavoriteRow>{favorite});

    GuideStatus status{"p", std::nullopt, 4, false, std::nullopt};
    db->putGuideStatus(status);
    EXPECT_EQ(db->guideStatus("p"), status);
}

// Rows written by hand read leniently: a syncing value of 2 is true, an unknown type string reads
// as xtream, and an integer rating of 8 reads as 8.0.
TEST_F(DatabaseTest, StoredValuesReadLeniently)
{
    auto db = AppDatabase::open(path);
    auto& c = db->connection();
    c.exec("INSERT INTO playlists (id, name, baseUrl, credentials, syncing, type) VALUES "
           "('a', 'A', '', 'x', 2, 'm3u-url'), ('b', 'B', '', 'x', 0, 'something-else')");
    c.exec("INSERT INTO items (id, playlistId, categoryId, library, remoteId, kind, title, subtitle, description, "
           "extension, sortOrder, rating) VALUES ('i', 'a', 'c', 'MOVIES', '1', 'MOVIE', 't', '', '', 'mp4', 0, 8)");
    const auto a = db->playlist("a");
    EXPECT_TRUE(a->syncing);
    EXPECT_EQ(a->type, PlaylistType::m3uUrl);
    EXPECT_EQ(db->playlist("b")->type, PlaylistType::xtream);
    EXPECT_EQ(db->item("i")->rating, 8.0);
}

// putMeta with false still writes the value but notifies no one. The default call notifies, and a
// turn later the subscriber hears only Store::meta.
TEST_F(DatabaseTest, PutMetaAnnouncesUnlessToldNot)
{
    auto db = AppDatabase::open(path);
    int deliveries = 0;
    StoreSet heard;
    auto unsubscribe = db->changes().subscribe([&](StoreSet s) {
        ++deliveries;
        heard = s;
    });
    db->putMeta("cache", "1", false);
    runOneTurn();
    EXPECT_EQ(deliveries, 0);
    EXPECT_EQ(db->getMeta("cache"), "1");
    db->putMeta("fact", "2");
    runOneTurn();
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(heard, StoreSet{Store::meta});
    unsubscribe();
}

// A value removed before closing stays removed after reopening. Reads come from memory loaded at
// open, so a direct UPDATE on the table is not seen through kv.
TEST_F(DatabaseTest, KeyValuesPersistAndComeFromMemory)
{
    {
        auto db = AppDatabase::open(path);
        db->keyValues().set("disclaimer_accepted", "1");
        db->keyValues().set("gone", "x");
        db->keyValues().remove("gone");
    }
    auto db = AppDatabase::open(path);
    auto& kv = db->keyValues();
    EXPECT_EQ(kv.get("disclaimer_accepted"), "1");
    EXPECT_EQ(kv.get("gone"), std::nullopt);
    // another writer behind the store's back is not seen
    db->connection().exec("UPDATE kv SET value = '0' WHERE key = 'disclaimer_accepted'");
    EXPECT_EQ(kv.get("disclaimer_accepted"), "1");
}

TEST_F(DatabaseTest, TheLogReachesTheFileAndNothingIsLostWhileCopiesRun)
{
    // 4 << 20 is 4,194,304 bytes. After waitForCheckpoint, a file larger than that shows the pages
    // left the log for the database file.
    const QByteArray large(4 << 20, 'x'); // about a thousand pages of log in one commit
    {
        auto database = AppDatabase::open(path);
        database->putMetaUtf8(QStringLiteral("large"), large, false);
        database->waitForCheckpoint();
        EXPECT_GT(QFileInfo(path).size(), large.size()) << "the committed pages reached the database file";

        // Writes go on while copies run; none is lost when the database closes meanwhile.
        for (int i = 0; i < 12; ++i)
            database->putMetaUtf8(QStringLiteral("value-%1").arg(i), large, false);
    }
    // All twelve values written just before closing are present after reopening, and
    // integrity_check reports "ok".
    auto reopened = AppDatabase::open(path);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(reopened->getMeta(QStringLiteral("value-%1").arg(i)), QString::fromLatin1(large)) << i;
    EXPECT_EQ(reopened->connection().queryOne("PRAGMA integrity_check", [](const SqlRow& row) { return row.text("integrity_check"); }),
              QStringLiteral("ok"));
}
