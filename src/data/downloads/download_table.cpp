/*
 * Maps Download values to rows of the `downloads` table and back through one shared column list,
 * so every SELECT reads, and the INSERT writes, the same 22 columns. Queue order is position, then
 * createdAt; highestPosition and frontPosition supply the back and front of that order. Each state
 * change is a single UPDATE whose WHERE clause limits which states it may leave, and each reports
 * through changed() whether a row was touched, so a no-op can be told apart from a real change.
 */
#include "data/downloads/download_table.h"

#include "data/storage/sqlite.h"

namespace {

// readDownload looks columns up by name, but insert binds its 22 values by position, so a new
// column needs an entry here, in readDownload and at the same place in insert's argument list.
const std::string columns =
    "id, playlistId, kind, remoteId, title, subtitle, description, artworkUrl, extension, parentId, seriesTitle, "
    "seriesArtworkUrl, seasonNumber, episodeNumber, state, position, bytesDownloaded, totalBytes, filePath, error, "
    "createdAt, completedAt";

// Narrows the stored 64-bit season and episode numbers to int; a null stays empty.
std::optional<int> optInt(const std::optional<qint64>& value)
{
    if (!value)
        return std::nullopt;
    return int(*value);
}

Download readDownload(const SqlRow& row)
{
    Download download;
    download.id = row.text("id");
    download.playlistId = row.text("playlistId");
    // kind and state are stored as their names and parsed back here.
    download.kind = contentKindFrom(row.text("kind"));
    download.remoteId = row.text("remoteId");
    download.title = row.text("title");
    download.subtitle = row.text("subtitle");
    download.description = row.text("description");
    download.artworkUrl = row.optText("artworkUrl");
    download.extension = row.text("extension");
    download.parentId = row.optText("parentId");
    download.seriesTitle = row.optText("seriesTitle");
    download.seriesArtworkUrl = row.optText("seriesArtworkUrl");
    download.seasonNumber = optInt(row.optInteger("seasonNumber"));
    download.episodeNumber = optInt(row.optInteger("episodeNumber"));
    download.state = downloadStateFrom(row.text("state"));
    download.position = row.integer("position");
    download.bytesDownloaded = row.integer("bytesDownloaded");
    download.totalBytes = row.integer("totalBytes");
    download.filePath = row.optText("filePath");
    download.error = row.optText("error");
    download.createdAt = row.integer("createdAt");
    download.completedAt = row.optInteger("completedAt");
    return download;
}

std::optional<qint64> optLong(const std::optional<int>& value)
{
    if (!value)
        return std::nullopt;
    return qint64(*value);
}

} // namespace

// Reports on the most recent statement only, so it is read right after each execute, before
// anything else runs on the connection.
bool DownloadTable::changed()
{
    return connection_.changes() > 0;
}

std::vector<Download> DownloadTable::all()
{
    // createdAt breaks ties between equal positions, keeping the order stable.
    return connection_.query("SELECT " + columns + " FROM downloads ORDER BY position, createdAt", readDownload);
}

std::optional<Download> DownloadTable::get(const QString& id)
{
    return connection_.queryOne("SELECT " + columns + " FROM downloads WHERE id = ?", readDownload, id);
}

std::vector<Download> DownloadTable::ofPlaylist(const QString& playlistId)
{
    return connection_.query("SELECT " + columns + " FROM downloads WHERE playlistId = ?", readDownload, playlistId);
}

std::optional<Download> DownloadTable::next(const std::optional<QString>& heldPlaylistId)
{
    // ?1 is bound once and used twice: with no hold it is NULL and the clause is true for every
    // row; with a hold, that playlist's rows are skipped. DOWNLOADING rows count too, so a row
    // still marked running stays eligible.
    return connection_.queryOne("SELECT " + columns
                                    + " FROM downloads WHERE state IN ('QUEUED','DOWNLOADING') "
                                      "AND (?1 IS NULL OR playlistId != ?1) ORDER BY position, createdAt LIMIT 1",
                                readDownload, heldPlaylistId);
}

void DownloadTable::insert(const Download& d)
{
    connection_.execute("INSERT INTO downloads (" + columns
                            + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        d.id, d.playlistId, name(d.kind), d.remoteId, d.title, d.subtitle, d.description, d.artworkUrl,
                        d.extension, d.parentId, d.seriesTitle, d.seriesArtworkUrl, optLong(d.seasonNumber),
                        optLong(d.episodeNumber), name(d.state), d.position, d.bytesDownloaded, d.totalBytes,
                        d.filePath, d.error, d.createdAt, d.completedAt);
}

qint64 DownloadTable::highestPosition()
{
    const auto highest =
        connection_.queryOne("SELECT MAX(position) AS highest FROM downloads", [](const SqlRow& row) {
            return row.optInteger("highest");
        });
    // MAX over an empty table still yields one row holding NULL, hence the optional of an
    // optional; both an absent row and NULL give 0.
    return highest && *highest ? **highest : 0;
}

qint64 DownloadTable::frontPosition()
{
    const auto smallest = connection_.queryOne(
        "SELECT MIN(position) AS smallest FROM downloads WHERE state IN ('QUEUED','DOWNLOADING')",
        [](const SqlRow& row) { return row.optInteger("smallest"); });
    // One below the current smallest, e.g. smallest 3 gives 2 and smallest -4 gives -5, so
    // positions may go negative; only when no row is queued or running is the result 0.
    return smallest && *smallest ? **smallest - 1 : 0;
}

void DownloadTable::setPosition(const QString& id, qint64 position)
{
    connection_.execute("UPDATE downloads SET position = ? WHERE id = ?", position, id);
}

bool DownloadTable::requeueInterrupted()
{
    // Rows left DOWNLOADING by an earlier run have no transfer behind them, so they go back to the
    // queue.
    connection_.execute("UPDATE downloads SET state = 'QUEUED' WHERE state = 'DOWNLOADING'");
    return changed();
}

bool DownloadTable::pause(const QString& id)
{
    // COMPLETED rows are excluded, so pausing a finished download changes nothing and returns
    // false.
    connection_.execute("UPDATE downloads SET state = 'PAUSED' WHERE id = ? AND state != 'COMPLETED'", id);
    return changed();
}

bool DownloadTable::resume(const QString& id)
{
    connection_.execute(
        "UPDATE downloads SET state = 'QUEUED', error = NULL WHERE id = ? AND state IN ('PAUSED','FAILED')", id);
    return changed();
}

bool DownloadTable::pauseAll()
{
    connection_.execute("UPDATE downloads SET state = 'PAUSED' WHERE state IN ('QUEUED','DOWNLOADING')");
    return changed();
}

bool DownloadTable::resumeAll()
{
    connection_.execute("UPDATE downloads SET state = 'QUEUED', error = NULL WHERE state IN ('PAUSED','FAILED')");
    return changed();
}

bool DownloadTable::setDownloading(const QString& id)
{
    connection_.execute("UPDATE downloads SET state = 'DOWNLOADING' WHERE id = ?", id);
    return changed();
}

bool DownloadTable::fail(const QString& id, const QString& message)
{
    connection_.execute("UPDATE downloads SET state = 'FAILED', error = ? WHERE id = ?", message, id);
    return changed();
}

bool DownloadTable::requeue(const QString& id, const std::optional<QString>& message)
{
    // The state guard keeps a pause or removal made during the transfer: a row already PAUSED or
    // deleted is left as it is and the call returns false.
    connection_.execute("UPDATE downloads SET state = 'QUEUED', error = ? WHERE id = ? AND state = 'DOWNLOADING'",
                        message, id);
    return changed();
}

bool DownloadTable::updateProgress(const QString& id, qint64 bytes, qint64 total)
{
    connection_.execute("UPDATE downloads SET bytesDownloaded = ?, totalBytes = ? WHERE id = ?", bytes, total, id);
    return changed();
}

bool DownloadTable::complete(const QString& id, const QString& filePath, qint64 bytes, qint64 completedAt)
{
    // totalBytes is set to the bytes actually kept, so a finished row's total equals its size
    // whatever the server announced.
    connection_.execute("UPDATE downloads SET state = 'COMPLETED', filePath = ?, bytesDownloaded = ?, totalBytes = ?, "
                        "completedAt = ?, error = NULL WHERE id = ?",
                        filePath, bytes, bytes, completedAt, id);
    return changed();
}

bool DownloadTable::setArtwork(const QString& id, const QString& url)
{
    connection_.execute("UPDATE downloads SET artworkUrl = ? WHERE id = ?", url, id);
    return changed();
}

bool DownloadTable::setSeriesArtwork(const QString& parentId, const QString& url)
{
    // Touches every episode row with that parent, since each episode keeps its own copy of the
    // series artwork URL.
    connection_.execute("UPDATE downloads SET seriesArtworkUrl = ? WHERE parentId = ?", url, parentId);
    return changed();
}

bool DownloadTable::remove(const QStringList& ids)
{
    bool any = false;
    for (const auto& id : ids) {
        connection_.execute("DELETE FROM downloads WHERE id = ?", id);
        // changed() comes first so it runs on every pass and reads each delete's own count; any
        // ends true when at least one id matched, and ids not in the table are passed over.
        any = changed() || any;
    }
    return any;
}

bool DownloadTable::removePlaylist(const QString& playlistId)
{
    connection_.execute("DELETE FROM downloads WHERE playlistId = ?", playlistId);
    return changed();
}
