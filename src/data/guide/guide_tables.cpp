/*
 * Runs the guide's SQL against the application database: counting live channels, replacing a
 * playlist's programmes and status, reading the programmes around now grouped by channel, clearing
 * leftover syncing marks, and writing provider guide ids. Each write that must not outlive a
 * deleted playlist runs in one transaction and first checks that the playlist row still exists. It
 * answers false or true so the caller can tell whether the playlist was there.
 */
#include "data/guide/guide_tables.h"

#include "data/storage/database.h"
#include "data/guide/guide_rules.h"
#include "data/m3u/m3u_snapshot_store.h"
#include "data/storage/rows.h"
#include "data/guide/xmltv_programmes.h"

namespace {
// OR REPLACE means a row that collides with an existing one under a unique constraint of the table
// replaces it instead of failing the statement.
const std::string insertProgrammeSql = "INSERT OR REPLACE INTO programmes (playlistId, channelId, startsAt, endsAt, "
                                       "title, description) VALUES (?, ?, ?, ?, ?, ?)";
}

qint64 GuideTables::liveChannelCount(const QString& playlistId)
{
    return database_.connection()
        .queryOne("SELECT COUNT(*) AS n FROM items WHERE playlistId = ? AND library = ?",
                  [](const SqlRow& row) { return row.integer("n"); }, playlistId, name(Library::LIVE))
        .value_or(0);
}

bool GuideTables::playlistExists(const QString& playlistId)
{
    return database_.playlist(playlistId).has_value();
}

bool GuideTables::replaceProgrammes(const QString& playlistId, const ProgrammeList& programmes,
                                    const GuideStatus& status)
{
    return database_.transaction(
        [&] { return writeProgrammes(database_.connection(), playlistId, programmes, status); });
}

bool GuideTables::writeProgrammes(SqliteConnection& connection, const QString& playlistId,
                                  const ProgrammeList& programmes, const GuideStatus& status)
{
    // The check runs on the same connection as the writes that follow, so it is inside the
    // caller's transaction; without the playlist row, nothing is deleted or inserted.
    const bool exists = connection
                            .queryOne("SELECT 1 AS found FROM playlists WHERE id = ?",
                                      [](const SqlRow& row) { return row.integer("found"); }, playlistId)
                            .has_value();
    if (!exists)
        return false;
    // The old programmes are removed first, so the stored guide becomes exactly the new list
    // rather than a merge; an empty list leaves the playlist with no programmes.
    connection.execute("DELETE FROM programmes WHERE playlistId = ?", playlistId);
    // One cached statement is reset and rebound for each programme, and the playlist id is
    // converted to UTF-8 once, outside the loop.
    auto& insert = connection.cached(insertProgrammeSql);
    const QByteArray playlist = playlistId.toUtf8();
    for (size_t i = 0; i < programmes.size(); ++i) {
        insert.reset();
        insert.bindUtf8(1, std::string_view(playlist.constData(), size_t(playlist.size())));
        insert.bindUtf8(2, programmes.channelId(i));
        insert.bind(3, programmes.startsAt(i));
        insert.bind(4, programmes.endsAt(i));
        insert.bindUtf8(5, programmes.title(i));
        insert.bindUtf8(6, programmes.description(i));
        insert.run();
    }
    AppDatabase::putGuideStatus(connection, status);
    return true;
}

ProgrammesByChannel GuideTables::programmes(const QString& playlistId, qint64 nowMs)
{
    ProgrammesByChannel byChannel;
    // A programme is kept when it overlaps the span from now minus 24 h to now plus 48 h. A show
    // ending 23 h before now is kept, and one ending 25 h before now is not. ORDER BY startsAt
    // gives each channel's vector the start order that GuideRules needs.
    const auto rows = database_.connection().query(
        "SELECT * FROM programmes WHERE playlistId = ? AND endsAt > ? AND startsAt < ? ORDER BY startsAt",
        programmeRow, playlistId, nowMs - GuideRules::windowBeforeMs, nowMs + GuideRules::windowAfterMs);
    for (const Programme& programme : rows)
        byChannel[programme.channelId].push_back(programme);
    return byChannel;
}

void GuideTables::resetInterruptedSyncs()
{
    const auto interrupted =
        database_.connection().query("SELECT * FROM guideStatus WHERE syncing != 0", guideStatusRow);
    // Each row is taken by value so its syncing flag can be cleared and written back, with its
    // other fields as stored.
    for (GuideStatus status : interrupted) {
        status.syncing = false;
        database_.putGuideStatus(status);
    }
}

bool GuideTables::applyGuideIds(const QString& playlistId, const std::vector<ItemRow>& channels)
{
    return database_.transaction([&] {
        if (!playlistExists(playlistId))
            return false;
        for (const ItemRow& channel : channels) {
            const auto stored = database_.item(channel.id);
            if (!stored)
                continue;
            ItemRow::Changes changes;
            // Only a channel that came with a guide id sets one in the changes; provider channels
            // that are not stored locally are skipped.
            if (channel.epgChannelId)
                changes.epgChannelId = channel.epgChannelId;
            database_.putItem(stored->copyWith(changes));
        }
        // This is the mark that importGuide checks before fetching ids again. It is written after
        // every channel, in the same transaction.
        database_.putMeta(guideMappingKey(playlistId), QStringLiteral("yes"), false);
        return true;
    });
}

bool GuideTables::dropSnapshotIfDeleted(const QString& playlistId)
{
    return database_.transaction([&] {
        if (playlistExists(playlistId))
            return false;
        // The playlist is gone, so the snapshot stored under its key while the guide URLs were
        // fetched is removed; true tells the caller to stop.
        database_.connection().execute("DELETE FROM meta WHERE key = ?", SealedM3uStore::snapshotKey(playlistId));
        return true;
    });
}

QString guideMappingKey(const QString& playlistId)
{
    // Every playlist without a meta entry under this exact key has its guide ids fetched at its
    // next Xtream import.
    return QStringLiteral("guide-mapping-v3:") + playlistId;
}
