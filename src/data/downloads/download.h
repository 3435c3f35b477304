#pragma once

// A queued, running, failed or finished offline copy of a movie or an episode (one row of
// `downloads`), and the live status of the queue that listeners are shown.

#include "core/models.h"

#include <QString>
#include <optional>

enum class DownloadState { QUEUED, DOWNLOADING, PAUSED, FAILED, COMPLETED };
// Why the queue waits before its next attempt.
enum class DownloadWait { network, provider };

QString name(DownloadState state);
// QUEUED for anything unrecognised.
DownloadState downloadStateFrom(const QString& text);

struct Download {
    QString id;  // the catalog item id; one download per item
    QString playlistId;
    ContentKind kind = ContentKind::MOVIE;
    QString remoteId;
    QString title;
    QString subtitle;
    QString description;
    // The provider's public artwork URL, or the file URL of the saved copy once saved.
    std::optional<QString> artworkUrl;
    QString extension;
    std::optional<QString> parentId;
    std::optional<QString> seriesTitle;
    std::optional<QString> seriesArtworkUrl;
    std::optional<int> seasonNumber;
    std::optional<int> episodeNumber;
    DownloadState state = DownloadState::QUEUED;
    qint64 position = 0;
    qint64 bytesDownloaded = 0;
    qint64 totalBytes = 0;  // 0 while unknown
    std::optional<QString> filePath;  // the finished file
    std::optional<QString> error;     // shown for a failed or waiting download
    qint64 createdAt = 0;
    std::optional<qint64> completedAt;

    // The catalog item to play: these fields, with the finished file's URL as stream URL ("" when
    // there is no file).
    CatalogItem item() const;
    // For an episode, its series as a catalog item; none for a movie.
    std::optional<CatalogItem> seriesItem() const;
    // bytesDownloaded / totalBytes in 0 … 1; none while the total is unknown.
    std::optional<double> fraction() const;

    bool operator==(const Download&) const = default;
};

// Replaced as a whole on every change and handed to the repository's listeners.
struct DownloadActivity {
    std::optional<QString> downloadId;  // the download being transferred
    qint64 bytesPerSecond = 0;
    std::optional<QString> holdPlaylistId;  // whose downloads wait while it plays
    std::optional<DownloadWait> wait;       // why a retry is pending
    std::optional<qint64> resumeAt;         // when the pending retry runs (ms since the epoch)

    bool operator==(const DownloadActivity&) const = default;
};
