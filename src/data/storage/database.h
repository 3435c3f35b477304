#pragma once

// The local database "olva.db": schema, migrations, shared reads and writes, and the change bus.

#include "data/storage/change_bus.h"
#include "data/storage/rows.h"
#include "data/storage/sqlite.h"

#include <memory>
#include <optional>
#include <vector>

class CatalogWriter;
class SqliteKeyValueStore;
class WalCheckpointer;

class AppDatabase {
public:
    static constexpr int currentVersion = 7;

    // Opens or creates the file, applies the connection settings and brings the schema to the
    // current version. Raises StorageError; a failed migration step leaves the last completed version.
    static std::unique_ptr<AppDatabase> open(const QString& path);
    ~AppDatabase();

    SqliteConnection& connection() { return *connection_; }
    ChangeBus& changes() { return bus_; }
    // Stores whole libraries and guides off the event loop through a connection of its own.
    CatalogWriter& writer() { return *writer_; }
    // Settings and small state, created over the same connection at first use.
    SqliteKeyValueStore& keyValues();
    // Blocks until the writer's job and the log copy running on their workers, if any, are done: for
    // tests.
    void waitForCheckpoint();

    std::vector<PlaylistRow> allPlaylists();
    std::optional<PlaylistRow> playlist(const QString& id);
    void putPlaylist(const PlaylistRow& row);

    std::optional<ItemRow> item(const QString& id);
    void putItem(const ItemRow& row);
    void putCategory(const CategoryRow& row);
    static void putCategory(SqliteConnection& connection, const CategoryRow& row);

    std::optional<PlaybackProgress> progress(const QString& profileId, const QString& playlistId,
                                             const QString& contentId, ContentKind kind);
    void putProgress(const PlaybackProgress& progress);

    void putFavorite(const FavoriteRow& row);
    std::vector<FavoriteRow> allFavorites();

    std::optional<GuideStatus> guideStatus(const QString& playlistId);
    void putGuideStatus(const GuideStatus& status);
    static void putGuideStatus(SqliteConnection& connection, const GuideStatus& status);

    std::optional<QString> getMeta(const QString& key);
    // Announces `meta` unless told not to (callers writing caches pass false).
    void putMeta(const QString& key, const QString& value, bool notify = true);
    // A value already in UTF-8, such as a sealed text of many megabytes.
    void putMetaUtf8(const QString& key, const QByteArray& utf8Value, bool notify = true);
    // The same over another connection (the writer's), announcing nothing.
    static void putMetaUtf8(SqliteConnection& connection, const QString& key, const QByteArray& utf8Value);

    // Runs the body inside BEGIN IMMEDIATE … COMMIT; any failure rolls back and is raised again.
    template <class Body>
    decltype(auto) transaction(Body&& body)
    {
        connection_->exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                connection_->exec("COMMIT");
            } else {
                decltype(auto) result = body();
                connection_->exec("COMMIT");
                return result;
            }
        } catch (...) {
            rollbackQuietly();
            throw;
        }
    }

private:
    AppDatabase(const QString& path, std::unique_ptr<SqliteConnection> connection,
                std::unique_ptr<WalCheckpointer> checkpointer);
    void rollbackQuietly() noexcept;

    std::unique_ptr<SqliteConnection> connection_;
    // Declared after the connection: it is gone before the connection closes.
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // Declared after the checkpointer, which watches the writer's connection too.
    std::unique_ptr<CatalogWriter> writer_;
    ChangeBus bus_;
    std::unique_ptr<SqliteKeyValueStore> keyValues_;
    // Held rather than looked up by their long SQL text for every row of an import
    SqlStatement* upsertItem_ = nullptr;
};

// Brings a connection's schema to the current version, one transaction per step.
void migrateSchema(SqliteConnection& connection);
int schemaVersion(SqliteConnection& connection);
