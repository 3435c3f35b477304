#pragma once

// The guide repository's SQL: stored programmes, guide status and the guide ids of live channels.

#include <QString>
#include <map>
#include <vector>

class AppDatabase;
class ProgrammeList;
class SqliteConnection;
struct ItemRow;
struct GuideStatus;
struct Programme;

using ProgrammesByChannel = std::map<QString, std::vector<Programme>>;

// The meta key that marks a playlist's live channels as carrying guide channel ids; the live-library
// import writes it too.
QString guideMappingKey(const QString& playlistId);

class GuideTables {
public:
    explicit GuideTables(AppDatabase& database) : database_(database) {}

    qint64 liveChannelCount(const QString& playlistId);
    bool playlistExists(const QString& playlistId);

    // In one transaction: replaces the playlist's programmes and stores the status. Writes nothing
    // and answers false when the playlist was deleted meanwhile.
    bool replaceProgrammes(const QString& playlistId, const ProgrammeList& programmes, const GuideStatus& status);
    // The same writes over any connection (the catalog writer's), inside a transaction of the caller.
    static bool writeProgrammes(SqliteConnection& connection, const QString& playlistId,
                                const ProgrammeList& programmes, const GuideStatus& status);

    // Programmes overlapping the window around `nowMs`, by guide channel id, each in start order.
    ProgrammesByChannel programmes(const QString& playlistId, qint64 nowMs);

    // Removes the M3U snapshot that downloading a playlist's guide URLs stored again after the playlist
    // was deleted; answers whether the playlist is gone.
    bool dropSnapshotIfDeleted(const QString& playlistId);

    // Clears the syncing mark that an interrupted process left behind.
    void resetInterruptedSyncs();

    // In one transaction: gives stored live channels the guide channel ids fetched from the provider,
    // then marks the playlist's channels as carrying them. Writes nothing and answers false when the
    // playlist was deleted meanwhile.
    bool applyGuideIds(const QString& playlistId, const std::vector<ItemRow>& channels);

private:
    AppDatabase& database_;
};
