/*
 * Opens the app database and gives typed reads and upserts for playlists, items, categories,
 * progress, favorites, guide status and meta on the event loop's connection. open migrates,
 * switches to the write-ahead log, applies the settings and registers the title feed before
 * building the checkpointer and the catalog writer. The writer's connections get the same feed and
 * are watched by that checkpointer. Writes use INSERT OR REPLACE, so a row whose key already
 * exists replaces the old one. The key-value store is built lazily, holds its writes while the
 * writer is busy and flushes them when it goes idle.
 */
#include "data/storage/database.h"

#include "core/errors.h"
#include "data/storage/catalog_writer.h"
#include "data/storage/connection_settings.h"
#include "data/storage/key_value_store.h"
#include "data/storage/title_rows.h"
#include "data/storage/wal_checkpointer.h"

namespace {
// The column list and the placeholders must stay in the order bindItem binds them; cast is quoted
// because it is an SQL keyword.
const std::string upsertItemSql =
    "INSERT OR REPLACE INTO items (id, playlistId, categoryId, library, remoteId, kind, title, subtitle, "
    "description, artworkUrl, extension, parentId, sortOrder, detailSync, epgChannelId, added, year, rating, "
    "tmdbId, genre, \"cast\", director) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Binds by position, with library and kind stored as their codes; one field out of order shifts
// every later column.
void bindItem(SqlStatement& statement, const ItemRow& row)
{
    statement.bindAll(row.id, row.playlistId, row.categoryId, code(row.library), row.remoteId, code(row.kind),
                      row.title, row.subtitle, row.description, row.artworkUrl, row.extension, row.parentId,
                      row.sortOrder, row.detailSync, row.epgChannelId, row.added, row.year, row.rating, row.tmdbId,
                      row.genre, row.cast, row.director);
}
}

std::unique_ptr<AppDatabase> AppDatabase::open(const QString& path)
{
    auto connection = std::make_unique<SqliteConnection>(path);
    // first, so that a file refused for its version is left as it was: switching to WAL rewrites
    // the header of a file in rollback mode; a file from a newer version is opened without changes
    migrateSchema(*connection);
    connection->exec("PRAGMA journal_mode = WAL");
    applyConnectionSettings(*connection);
    // Registered on this connection here; the writer's connections get it through the prepare
    // callback in the constructor.
    TitleRows::registerFeed(connection->handle());
    auto checkpointer = std::make_unique<WalCheckpointer>(connection->handle(), path);
    return std::unique_ptr<AppDatabase>(new AppDatabase(path, std::move(connection), std::move(checkpointer)));
}

AppDatabase::AppDatabase(const QString& path, std::unique_ptr<SqliteConnection> connection,
                         std::unique_ptr<WalCheckpointer> checkpointer)
    : connection_(std::move(connection)), checkpointer_(std::move(checkpointer))
{
    // The raw pointer stays valid for the writer's life, since writer_ is declared after
    // checkpointer_ and so is destroyed first.
    WalCheckpointer* log = checkpointer_.get();
    writer_ = std::make_unique<CatalogWriter>(path, [log](sqlite3* handle) {
        TitleRows::registerFeed(handle);
        log->watch(handle);
    });
}

void AppDatabase::waitForCheckpoint()
{
    // Drains the writer first, so no writer job is still running once the checkpointer is found
    // idle.
    writer_->waitForIdle();
    checkpointer_->waitForIdle();
}

AppDatabase::~AppDatabase()
{
    // Lets the writer's job finish before the held key-value writes are flushed on the loop's
    // connection.
    writer_->waitForIdle();
    if (keyValues_)
        keyValues_->flush();
}

void AppDatabase::rollbackQuietly() noexcept
{
    try {
        connection_->exec("ROLLBACK");
    } catch (...) {
        // the failed statement may already have ended the transaction
    }
}

std::vector<PlaylistRow> AppDatabase::allPlaylists()
{
    return connection_->query("SELECT * FROM playlists", playlistRow);
}

std::optional<PlaylistRow> AppDatabase::playlist(const QString& id)
{
    return connection_->queryOne("SELECT * FROM playlists WHERE id = ?", playlistRow, id);
}

// A playlist with the same id is replaced whole, so every column is supplied each time.
void AppDatabase::putPlaylist(const PlaylistRow& row)
{
    connection_->execute("INSERT OR REPLACE INTO playlists (id, name, baseUrl, credentials, lastSync, syncing, "
                         "error, type) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                         row.id, row.name, row.baseUrl, row.credentials, row.lastSync, row.syncing, row.error,
                         playlistTypeCode(row.type));
}

std::optional<ItemRow> AppDatabase::item(const QString& id)
{
    return connection_->queryOne("SELECT * FROM items WHERE id = ?", itemRow, id);
}

void AppDatabase::putItem(const ItemRow& row)
{
    // Looked up once and held; each call rebinds all parameters before running, so nothing from
    // the previous row carries over.
    if (!upsertItem_)
        upsertItem_ = &connection_->cached(upsertItemSql);
    bindItem(*upsertItem_, row);
    upsertItem_->run();
}

void AppDatabase::putCategory(const CategoryRow& row)
{
    // Delegates to the static overload, which can also take another connection, such as the
    // writer's.
    putCategory(*connection_, row);
}

void AppDatabase::putCategory(SqliteConnection& connection, const CategoryRow& row)
{
    connection.execute(
        "INSERT OR REPLACE INTO categories (id, playlistId, name, library, sortOrder) VALUES (?, ?, ?, ?, ?)", row.id,
        row.playlistId, row.name, name(row.library), row.sortOrder);
}

std::optional<PlaybackProgress> AppDatabase::progress(const QString& profileId, const QString& playlistId,
                                                      const QString& contentId, ContentKind kind)
{
    // The kind is matched by its name, the same form putProgress writes.
    return connection_->queryOne(
        "SELECT * FROM progress WHERE profileId = ? AND playlistId = ? AND contentId = ? AND kind = ?", progressRow,
        profileId, playlistId, contentId, name(kind));
}

void AppDatabase::putProgress(const PlaybackProgress& p)
{
    connection_->execute("INSERT OR REPLACE INTO progress (profileId, playlistId, contentId, kind, positionMs, "
                         "durationMs, updatedAt) VALUES (?, ?, ?, ?, ?, ?, ?)",
                         p.profileId, p.playlistId, p.contentId, name(p.kind), p.positionMs, p.durationMs,
                         p.updatedAt);
}

void AppDatabase::putFavorite(const FavoriteRow& row)
{
    connection_->execute(
        "INSERT OR REPLACE INTO favorites (profileId, playlistId, contentId, kind, createdAt) VALUES (?, ?, ?, ?, ?)",
        row.profileId, row.playlistId, row.contentId, name(row.kind), row.createdAt);
}

std::vector<FavoriteRow> AppDatabase::allFavorites()
{
    return connection_->query("SELECT * FROM favorites", favoriteRow);
}

std::optional<GuideStatus> AppDatabase::guideStatus(const QString& playlistId)
{
    return connection_->queryOne("SELECT * FROM guideStatus WHERE playlistId = ?", guideStatusRow, playlistId);
}

void AppDatabase::putGuideStatus(const GuideStatus& status)
{
    putGuideStatus(*connection_, status);
}

void AppDatabase::putGuideStatus(SqliteConnection& connection, const GuideStatus& s)
{
    connection.execute("INSERT OR REPLACE INTO guideStatus (playlistId, lastSync, attemptedAt, syncing, error) "
                         "VALUES (?, ?, ?, ?, ?)",
                         s.playlistId, s.lastSync, s.attemptedAt, s.syncing, s.error);
}

std::optional<QString> AppDatabase::getMeta(const QString& key)
{
    // None when no row has the key.
    return connection_->queryOne("SELECT value FROM meta WHERE key = ?",
                                 [](const SqlRow& row) { return row.text("value"); }, key);
}

void AppDatabase::putMeta(const QString& key, const QString& value, bool notify)
{
    putMetaUtf8(key, value.toUtf8(), notify);
}

void AppDatabase::putMetaUtf8(const QString& key, const QByteArray& utf8Value, bool notify)
{
    putMetaUtf8(*connection_, key, utf8Value);
    // The bus coalesces, so several puts in one turn yield a single meta announcement.
    if (notify)
        bus_.notify({Store::meta});
}

SqliteKeyValueStore& AppDatabase::keyValues()
{
    if (!keyValues_) {
        // Created on first call rather than in open, over the loop's connection.
        keyValues_ = std::make_unique<SqliteKeyValueStore>(*connection_);
        // Small state such as a provider's request spacing changes while a library is stored.
        keyValues_->holdWritesWhile([writer = writer_.get()] { return writer->busy(); });
        // Each time the writer's last caller resumes, the writes held while it was busy are
        // flushed.
        writer_->setOnIdle([store = keyValues_.get()] { store->flush(); });
    }
    return *keyValues_;
}

void AppDatabase::putMetaUtf8(SqliteConnection& connection, const QString& key, const QByteArray& utf8Value)
{
    // Binds the existing UTF-8 bytes through a view rather than building a second string from
    // them.
    connection.execute("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)", key,
                       std::string_view(utf8Value.constData(), size_t(utf8Value.size())));
}
