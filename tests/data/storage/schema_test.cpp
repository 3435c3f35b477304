// The stored shape, read back from a real database file: every table's columns with their types,
// nullability, defaults and primary keys, the indexes, and the settings of the app's connection.
// Other devices' rows, older files and the sync backend all rely on this shape.

#include "data/storage/database.h"
#include "support/temp_data_dir.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace {

// One line per column: name, declared type, "NOT NULL", "DEFAULT x", "PK n" (place in the key).
std::vector<QString> columnsOf(SqliteConnection& db, const QString& table)
{
    // Ordering by cid keeps the declared column order, so each expected vector must list columns
    // as the table declares them. notnull is quoted because it is also an SQL keyword, and it is
    // renamed so the row can be read by the name required.
    return db.query(
        "SELECT name, type, \"notnull\" AS required, dflt_value, pk FROM pragma_table_info(?) ORDER BY cid",
        [](const SqlRow& row) {
            QString line = row.text("name") + QLatin1Char(' ') + row.text("type");
            // The required column is 0 or 1, so only columns declared NOT NULL get the suffix. A
            // TEXT primary key without NOT NULL, such as playlists.id, shows none.
            if (row.integer("required"))
                line += QStringLiteral(" NOT NULL");
            // dflt_value is the default's SQL text, or NULL when no default is declared. So "type
            // TEXT DEFAULT NULL" and "error TEXT" in playlists come out differently even though
            // both start empty.
            if (!row.isNull("dflt_value"))
                line += QStringLiteral(" DEFAULT ") + row.text("dflt_value");
            // pk is 0 outside the primary key and otherwise the column's 1-based place in it.
            // progress, for example, yields PK1 to PK4 across its four key columns.
            if (const qint64 pk = row.integer("pk"))
                line += QStringLiteral(" PK") + QString::number(pk);
            return line;
        },
        table);
}

// Adjacent string literals are joined before splitting. Each piece except the last must therefore
// end in "|", or the last column of one piece and the first of the next would merge into one
// entry.
std::vector<QString> split(const char* lines)
{
    std::vector<QString> result;
    for (const QString& line : QString::fromUtf8(lines).split(QLatin1Char('|')))
        result.push_back(line.trimmed());
    return result;
}

// Maps each table name to its expected lines in columnsOf's format, in declaration order.
const std::map<QString, std::vector<QString>> expectedTables{
    {"playlists", split("id TEXT PK1 | name TEXT NOT NULL | baseUrl TEXT NOT NULL | credentials TEXT NOT NULL |"
                        "lastSync INTEGER | syncing INTEGER NOT NULL DEFAULT 0 | error TEXT | type TEXT DEFAULT NULL")},
    {"categories", split("id TEXT PK1 | playlistId TEXT NOT NULL | name TEXT NOT NULL | library TEXT NOT NULL |"
                         "sortOrder INTEGER NOT NULL")},
    {"items", split("id TEXT PK1 | playlistId TEXT NOT NULL | categoryId TEXT NOT NULL | library TEXT NOT NULL |"
                    "remoteId TEXT NOT NULL | kind TEXT NOT NULL | title TEXT NOT NULL | subtitle TEXT NOT NULL |"
                    "description TEXT NOT NULL | artworkUrl TEXT | extension TEXT NOT NULL | parentId TEXT |"
                    "sortOrder INTEGER NOT NULL | detailSync INTEGER | epgChannelId TEXT |"
                    "added INTEGER DEFAULT NULL | year INTEGER DEFAULT NULL | rating REAL DEFAULT NULL |"
                    "tmdbId INTEGER DEFAULT NULL | genre TEXT DEFAULT NULL | cast TEXT DEFAULT NULL |"
                    "director TEXT DEFAULT NULL")},
    {"progress", split("profileId TEXT NOT NULL PK1 | playlistId TEXT NOT NULL PK2 | contentId TEXT NOT NULL PK3 |"
                       "kind TEXT NOT NULL PK4 | positionMs INTEGER NOT NULL | durationMs INTEGER NOT NULL |"
                       "updatedAt INTEGER NOT NULL")},
    {"favorites", split("profileId TEXT NOT NULL PK1 | playlistId TEXT NOT NULL PK2 | contentId TEXT NOT NULL PK3 |"
                        "kind TEXT NOT NULL PK4 | createdAt INTEGER NOT NULL")},
    {"programmes", split("playlistId TEXT NOT NULL PK1 | channelId TEXT NOT NULL PK2 | startsAt INTEGER NOT NULL PK3 |"
                         "endsAt INTEGER NOT NULL PK4 | title TEXT NOT NULL | description TEXT NOT NULL")},
    {"guideStatus", split("playlistId TEXT PK1 | lastSync INTEGER | attemptedAt INTEGER |"
                          "syncing INTEGER NOT NULL DEFAULT 0 | error TEXT")},
    {"downloads", split("id TEXT PK1 | playlistId TEXT NOT NULL | kind TEXT NOT NULL | remoteId TEXT NOT NULL |"
                        "title TEXT NOT NULL | subtitle TEXT NOT NULL | description TEXT NOT NULL | artworkUrl TEXT |"
                        "extension TEXT NOT NULL | parentId TEXT | seriesTitle TEXT | seriesArtworkUrl TEXT |"
                        "seasonNumber INTEGER | episodeNumber INTEGER | state TEXT NOT NULL |"
                        "position INTEGER NOT NULL | bytesDownloaded INTEGER NOT NULL | totalBytes INTEGER NOT NULL |"
                        "filePath TEXT | error TEXT | createdAt INTEGER NOT NULL | completedAt INTEGER")},
    {"meta", split("key TEXT PK1 | value TEXT NOT NULL")},
    {"kv", split("key TEXT PK1 | value TEXT NOT NULL")},
};

// index → "table(columns)"
const std::map<QString, QString> expectedIndexes{
    {"categories_library", "categories(playlistId, library)"},
    {"items_library", "items(playlistId, library)"},
    {"items_parent", "items(parentId)"},
    {"items_top", "items(playlistId, library, sortOrder, id) WHERE parentId IS NULL"},
    {"progress_playlist", "progress(playlistId)"},
    {"favorites_playlist", "favorites(playlistId)"},
    {"downloads_playlist", "downloads(playlistId)"},
    {"downloads_parent", "downloads(parentId)"},
};

} // namespace

// The app opens the file once so that it creates the schema, and its object is dropped before a
// separate connection reads the file. What is checked is therefore what the file itself holds.
TEST(Schema, EveryTableHasItsColumnsKeysAndIndexes)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("olva.db"));
    AppDatabase::open(path).reset();
    SqliteConnection db(path);

    // Names starting with sqlite_ are skipped, so SQLite's own tables, such as sqlite_sequence,
    // are neither required nor counted.
    const auto tables = db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                                 [](const SqlRow& row) { return row.text("name"); });
    // The size check catches expected tables that are missing. The lookup below catches tables
    // that are present but not expected.
    EXPECT_EQ(tables.size(), expectedTables.size());
    for (const auto& table : tables) {
        const auto expected = expectedTables.find(table);
        if (expected == expectedTables.end()) {
            ADD_FAILURE() << "unexpected table " << table.toStdString();
            continue;
        }
        EXPECT_EQ(columnsOf(db, table), expected->second) << table.toStdString();
        // Every table must report zero foreign keys.
        EXPECT_EQ(db.queryOne("SELECT COUNT(*) AS n FROM pragma_foreign_key_list(?)",
                              [](const SqlRow& row) { return row.integer("n"); }, table),
                  0)
            << table.toStdString() << ": no foreign keys";
    }

    // Rebuilds each index as "table(columns)", the same form as expectedIndexes, so the two maps
    // can be compared whole.
    std::map<QString, QString> indexes;
    // The sqlite_autoindex_ indexes are excluded because SQLite makes them for primary keys, which
    // columnsOf already checks.
    const auto named = db.query(
        "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_autoindex_%'",
        [](const SqlRow& row) { return std::pair(row.text("name"), row.text("tbl_name")); });
    for (const auto& [index, table] : named) {
        QStringList columns;
        // seqno is the column's place within the index key, so the column order is part of what is
        // compared.
        for (const QString& column : db.query("SELECT name FROM pragma_index_info(?) ORDER BY seqno",
                                              [](const SqlRow& row) { return row.text("name"); }, index))
            columns << column;
        indexes[index] = table + QLatin1Char('(') + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
        // a partial index covers only the rows of its condition
        const auto sql = db.queryOne("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?",
                                     [](const SqlRow& row) { return row.text("sql"); }, index);
        // For a partial index, everything from " WHERE " on is appended. items_top, for example,
        // becomes "items(playlistId, library, sortOrder, id) WHERE parentId IS NULL". The search
        // is case-sensitive, so it matches only the clause as the stored SQL writes it.
        const qsizetype where = sql ? sql->indexOf(QStringLiteral(" WHERE ")) : -1;
        if (where >= 0)
            indexes[index] += sql->mid(where);
    }
    // Comparing whole maps fails on a missing index, an extra index, or a changed one.
    EXPECT_EQ(indexes, expectedIndexes);
}

// Here the app's database stays open. Every setting is read on its connection, and the per-file
// settings are also read on a second connection to the same file.
TEST(Schema, TheConnectionIsSetUpAsTheFileNeeds)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("olva.db"));
    auto database = AppDatabase::open(path);
    const auto pragma = [&](SqliteConnection& connection, const std::string& name) {
        return connection.queryOne("PRAGMA " + name, [&](const SqlRow& row) { return row.text(name.c_str()); })
            .value_or(QString());
    };
    // per connection: the app's own; per file: also what any other connection finds
    const struct {
        std::string pragma;
        QString value;
        // When true, the value must also be seen by the other connection, not just by the app's
        // own.
        bool perFile;
    } expectations[] = {
        {"journal_mode", "wal", true},
        {"user_version", "7", true},
        {"synchronous", "1", false},  // NORMAL
        {"foreign_keys", "0", false},
    };
    // A second connection, opened while the app's connection is still open.
    SqliteConnection other(path);
    for (const auto& e : expectations) {
        EXPECT_EQ(pragma(database->connection(), e.pragma), e.value) << e.pragma;
        if (e.perFile) {
            // The journal mode and user_version are stored in the file, so a connection that did
            // no setup of its own still reads them.
            EXPECT_EQ(pragma(other, e.pragma), e.value) << e.pragma << " read from the file";
        }
    }
}
