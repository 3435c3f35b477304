// Deleting a playlist and clearing its saved catalog remove exactly what the declaration of what
// belongs to a playlist marks: every declared table and meta key is seeded for two playlists, one
// of them is deleted or cleared, and every row is checked.

#include "data/playlists/playlist_meta.h"
#include "playlist_env.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <set>

namespace {
// Two fixed playlist ids let the checks tell the cleared playlist's rows from the kept one's by
// playlistId. unrelatedKey belongs to neither playlist and must survive every case.
const QString playlistA = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString playlistB = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002");
const QString unrelatedKey = QStringLiteral("unrelated-setting");

struct Column {
    QString name;
    QString type;
    bool required;
};

std::vector<Column> columnsOf(SqliteConnection& connection, const char* table)
{
    return connection.query(
        "SELECT name, type, \"notnull\" OR pk > 0 AS required FROM pragma_table_info(?)",
        [](const SqlRow& row) { return Column{row.text("name"), row.text("type"), row.integer("required") != 0}; },
        QString::fromLatin1(table));
}

// One row of the table for the playlist: its id in playlistId, a value of the playlist's own in
// every other column that needs one.
void seedRow(SqliteConnection& connection, const char* table, const QString& playlistId)
{
    QStringList names;
    QStringList values;
    // playlistId always gets the id. Columns that are not required are skipped, so they take their
    // defaults. A required INTEGER gets 1 and a REAL gets 1.5. Any other type gets the text
    // "id:column", such as 'aaaaaaaa-…-000000000001:title', which keeps text keys distinct between
    // the two playlists.
    for (const auto& column : columnsOf(connection, table)) {
        if (column.name == QStringLiteral("playlistId"))
            values << QLatin1Char('\'') + playlistId + QLatin1Char('\'');
        else if (!column.required)
            continue;
        else if (column.type == QStringLiteral("INTEGER"))
            values << QStringLiteral("1");
        else if (column.type == QStringLiteral("REAL"))
            values << QStringLiteral("1.5");
        else
            values << QLatin1Char('\'') + playlistId + QLatin1Char(':') + column.name + QLatin1Char('\'');
        // Only reached for playlistId and required columns, so names and values keep the same
        // length and order.
        names << column.name;
    }
    connection.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(QString::fromLatin1(table), names.join(QLatin1Char(',')), values.join(QLatin1Char(',')))
                        .toStdString());
}

void seed(AppDatabase& database, const QString& id)
{
    // The playlist's own row is stored first. Then every declared table gets one row, and every
    // declared meta prefix gets a "yes" value under this id.
    database.putPlaylist(PlaylistRow{id, QStringLiteral("P"), QStringLiteral("http://p/"), QStringLiteral("sealed"), 1000,
                                     false, std::nullopt, PlaylistType::xtream});
    for (const auto& table : playlistTables)
        seedRow(database.connection(), table.name, id);
    for (const auto& meta : playlistMetaPrefixes)
        database.putMeta(meta.of(id), QStringLiteral("yes"), false);
}
} // namespace

TEST(PlaylistOwnership, EveryTableWithAPlaylistIdIsDeclared)
{
    PlaylistEnv env;
    const auto tables = env.database->connection().query(
        "SELECT m.name AS name FROM sqlite_master m, pragma_table_info(m.name) c "
        "WHERE m.type = 'table' AND c.name = 'playlistId'",
        [](const SqlRow& row) { return row.text("name").toStdString(); });
    std::set<std::string> declared;
    for (const auto& table : playlistTables)
        declared.insert(table.name);
    ASSERT_FALSE(tables.empty());
    for (const auto& table : tables)
        EXPECT_TRUE(declared.contains(table)) << table << " holds rows of a playlist but is not declared";
}

TEST(PlaylistOwnership, DeleteAndClearRemoveExactlyWhatIsDeclared)
{
    // erased points at the PlaylistErasure flag that tells whether a declared table or meta key is
    // erased by this operation. rowStays says whether the playlist's own row remains: deleting
    // removes it, clearing keeps it.
    const struct {
        const char* name;
        bool PlaylistErasure::*erased;
        std::function<QCoro::Task<void>(PlaylistRepository&)> run;
        bool rowStays;
    } cases[] = {
        {"delete", &PlaylistErasure::onDelete, [](PlaylistRepository& p) { return p.remove(playlistA); }, false},
        {"clear", &PlaylistErasure::onClear, [](PlaylistRepository& p) { return p.clearSaved(playlistA); }, true},
    };
    for (const auto& c : cases) {
        // A fresh environment per case, so the delete case's removals cannot affect what the clear
        // case finds.
        PlaylistEnv env;
        // what the repository removes by itself; the download queue's own removal is tested with it
        env.playlists.setDeletionHook({});
        seed(*env.database, playlistA);
        seed(*env.database, playlistB);
        env.database->putMeta(unrelatedKey, QStringLiteral("kept"), false);

        runTask(c.run(env.playlists));

        EXPECT_EQ(env.database->playlist(playlistA).has_value(), c.rowStays) << c.name;
        EXPECT_TRUE(env.database->playlist(playlistB)) << c.name;
        for (const auto& table : playlistTables) {
            const std::string count = std::string("SELECT COUNT(*) AS n FROM ") + table.name + " WHERE playlistId = ?";
            // table.erased.*c.erased picks onDelete or onClear from the table's declaration. An
            // erased table must hold 0 of playlist A's rows and any other table exactly the 1
            // seeded row. Playlist B keeps its row in both cases.
            EXPECT_EQ(env.count(count, playlistA), table.erased.*c.erased ? 0 : 1) << c.name << ' ' << table.name;
            EXPECT_EQ(env.count(count, playlistB), 1) << c.name << ' ' << table.name;
        }
        for (const auto& meta : playlistMetaPrefixes) {
            const QString key = meta.of(playlistA);
            // The same rule for meta keys: an erased key is gone for A, a kept key still reads,
            // and B's key always stays.
            EXPECT_EQ(env.database->getMeta(key).has_value(), !(meta.erased.*c.erased)) << c.name << ' ' << key.toStdString();
            EXPECT_TRUE(env.database->getMeta(meta.of(playlistB))) << c.name << ' ' << meta.of(playlistB).toStdString();
        }
        EXPECT_TRUE(env.database->getMeta(unrelatedKey)) << c.name;
    }
}
