#include "data/storage/database.h"

#include "core/errors.h"

#include <array>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {
using Step = std::vector<const char*>;

// A file records only how many entries have run, so editing an entry that existing files already
// applied would never reach them. A new schema change goes in a new entry at the end. The array's
// length being currentVersion ties the entry count to the version number.
const std::array<Step, AppDatabase::currentVersion>& migrationSteps()
{
    // This function-local static is built on the first call and reused after that. C++ makes its
    // initialisation happen once, even when several threads call at the same moment.
    static const std::array<Step, AppDatabase::currentVersion> steps{{
        {
            "CREATE TABLE playlists (id TEXT PRIMARY KEY, name TEXT NOT NULL, baseUrl TEXT NOT NULL, "
            "credentials TEXT NOT NULL, lastSync INTEGER, syncing INTEGER NOT NULL DEFAULT 0, error TEXT)",
            "CREATE TABLE categories (id TEXT PRIMARY KEY, playlistId TEXT NOT NULL, name TEXT NOT NULL, "
            "library TEXT NOT NULL, sortOrder INTEGER NOT NULL)",
            "CREATE INDEX categories_library ON categories (playlistId, library)",
            "CREATE TABLE items (id TEXT PRIMARY KEY, playlistId TEXT NOT NULL, categoryId TEXT NOT NULL, "
            "library TEXT NOT NULL, remoteId TEXT NOT NULL, kind TEXT NOT NULL, title TEXT NOT NULL, "
            "subtitle TEXT NOT NULL, description TEXT NOT NULL, artworkUrl TEXT, extension TEXT NOT NULL, "
            "parentId TEXT, sortOrder INTEGER NOT NULL, detailSync INTEGER, epgChannelId TEXT)",
            "CREATE INDEX items_library ON items (playlistId, library)",
            "CREATE INDEX items_parent ON items (parentId)",
            "CREATE TABLE progress (profileId TEXT NOT NULL, playlistId TEXT NOT NULL, contentId TEXT NOT NULL, "
            "kind TEXT NOT NULL, positionMs INTEGER NOT NULL, durationMs INTEGER NOT NULL, "
            "updatedAt INTEGER NOT NULL, PRIMARY KEY (profileId, playlistId, contentId, kind))",
            "CREATE INDEX progress_playlist ON progress (playlistId)",
            "CREATE TABLE favorites (profileId TEXT NOT NULL, playlistId TEXT NOT NULL, contentId TEXT NOT NULL, "
            "kind TEXT NOT NULL, createdAt INTEGER NOT NULL, PRIMARY KEY (profileId, playlistId, contentId, kind))",
            "CREATE INDEX favorites_playlist ON favorites (playlistId)",
            "CREATE TABLE programmes (playlistId TEXT NOT NULL, channelId TEXT NOT NULL, startsAt INTEGER NOT NULL, "
            "endsAt INTEGER NOT NULL, title TEXT NOT NULL, description TEXT NOT NULL, "
            "PRIMARY KEY (playlistId, channelId, startsAt, endsAt))",
            "CREATE TABLE guideStatus (playlistId TEXT PRIMARY KEY, lastSync INTEGER, attemptedAt INTEGER, "
            "syncing INTEGER NOT NULL DEFAULT 0, error TEXT)",
            "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
            "CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
        },
        {
            "CREATE TABLE downloads (id TEXT PRIMARY KEY, playlistId TEXT NOT NULL, kind TEXT NOT NULL, "
            "remoteId TEXT NOT NULL, title TEXT NOT NULL, subtitle TEXT NOT NULL, description TEXT NOT NULL, "
            "artworkUrl TEXT, extension TEXT NOT NULL, parentId TEXT, seriesTitle TEXT, seriesArtworkUrl TEXT, "
            "seasonNumber INTEGER, episodeNumber INTEGER, state TEXT NOT NULL, position INTEGER NOT NULL, "
            "bytesDownloaded INTEGER NOT NULL, totalBytes INTEGER NOT NULL, filePath TEXT, error TEXT, "
            "createdAt INTEGER NOT NULL, completedAt INTEGER)",
            "CREATE INDEX downloads_playlist ON downloads (playlistId)",
            "CREATE INDEX downloads_parent ON downloads (parentId)",
        },
        {
            "ALTER TABLE items ADD COLUMN added INTEGER DEFAULT NULL",
            "ALTER TABLE items ADD COLUMN year INTEGER DEFAULT NULL",
            "ALTER TABLE items ADD COLUMN rating REAL DEFAULT NULL",
        },
        {
            "ALTER TABLE playlists ADD COLUMN type TEXT DEFAULT NULL",
        },
        {
            "ALTER TABLE items ADD COLUMN tmdbId INTEGER DEFAULT NULL",
        },
        {
            "ALTER TABLE items ADD COLUMN genre TEXT DEFAULT NULL",
            "ALTER TABLE items ADD COLUMN \"cast\" TEXT DEFAULT NULL",
            "ALTER TABLE items ADD COLUMN director TEXT DEFAULT NULL",
        },
        {
            // a library's top-level titles in provider order, read without sorting the library
            "CREATE INDEX items_top ON items (playlistId, library, sortOrder, id) WHERE parentId IS NULL",
        },
    }};
    return steps;
}
}

int schemaVersion(SqliteConnection& connection)
{
    auto& statement = connection.cached("PRAGMA user_version");
    int version = 0;
    if (statement.step())
        version = int(statement.row().integer("user_version"));
    // The cached statement is rewound so that it does not keep a read open on the database between
    // calls.
    statement.reset();
    return version;
}

void migrateSchema(SqliteConnection& connection)
{
    int version = schemaVersion(connection);
    // no release writes a version below zero: such a file is not ours to change
    if (version < 0)
        throw StorageError(SQLITE_CORRUPT, "unknown schema version " + std::to_string(version));
    // A file already at or above currentVersion skips the loop and is left unchanged. Example: at
    // version 3, the first pass runs entry 3 and writes user_version 4, and passes continue until
    // version equals currentVersion.
    while (version < AppDatabase::currentVersion) {
        const int step = version + 1;
        // BEGIN opens a deferred transaction, so the write lock is taken when the first CREATE or
        // ALTER runs.
        connection.exec("BEGIN");
        try {
            for (const char* statement : migrationSteps()[step - 1])
                connection.exec(statement);
            connection.exec("PRAGMA user_version = " + std::to_string(step));
            connection.exec("COMMIT");
        } catch (...) {
            // A failing ROLLBACK is swallowed, so the caller receives the error from the batch
            // rather than the rollback's error.
            try {
                connection.exec("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
        // The counter advances only after COMMIT, so it never runs ahead of what the file records.
        version = step;
    }
}
