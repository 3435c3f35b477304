#pragma once

// The SQL of the `downloads` table. Statements run synchronously on the loop; the repository
// announces the changes.

#include "data/downloads/download.h"

#include <QStringList>
#include <optional>
#include <vector>

class SqliteConnection;

class DownloadTable {
public:
    explicit DownloadTable(SqliteConnection& connection) : connection_(connection) {}

    std::vector<Download> all();
    std::optional<Download> get(const QString& id);
    std::vector<Download> ofPlaylist(const QString& playlistId);
    // The first QUEUED or DOWNLOADING row in queue order, skipping the held playlist's.
    std::optional<Download> next(const std::optional<QString>& heldPlaylistId);

    void insert(const Download& download);
    qint64 highestPosition();
    // One less than the smallest position of queued or downloading rows, 0 when there are none.
    qint64 frontPosition();
    void setPosition(const QString& id, qint64 position);

    // Each returns whether a row changed.
    bool requeueInterrupted();
    bool pause(const QString& id);
    bool resume(const QString& id);
    bool pauseAll();
    bool resumeAll();
    bool setDownloading(const QString& id);
    bool fail(const QString& id, const QString& message);
    // Only while the row is still DOWNLOADING.
    bool requeue(const QString& id, const std::optional<QString>& message);
    bool updateProgress(const QString& id, qint64 bytes, qint64 total);
    bool complete(const QString& id, const QString& filePath, qint64 bytes, qint64 completedAt);
    bool setArtwork(const QString& id, const QString& url);
    bool setSeriesArtwork(const QString& parentId, const QString& url);
    bool remove(const QStringList& ids);
    bool removePlaylist(const QString& playlistId);

private:
    bool changed();
    SqliteConnection& connection_;
};
