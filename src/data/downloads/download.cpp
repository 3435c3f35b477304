/*
 * Maps download states to and from their stored names, and turns a Download row into catalog items
 * for playback: the item itself, its series for an episode, and its progress as a fraction. Saved
 * artwork is checked on disk each time an item is built, so a deleted file reads as no artwork
 * rather than a broken URL.
 */
#include "data/downloads/download.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <array>

namespace {

// name() and downloadStateFrom() index this array by the enum's numeric value, so it lists the
// states in the enum's order.
constexpr std::array stateNames{"QUEUED", "DOWNLOADING", "PAUSED", "FAILED", "COMPLETED"};

// A saved artwork is kept as a file URL; one whose file has gone reads as none.
std::optional<QString> existingArtwork(const std::optional<QString>& url)
{
    // A remote URL passes through unchecked; only file URLs are tested against the disk.
    if (!url || !url->startsWith(QLatin1String("file:")))
        return url;
    if (!QFileInfo::exists(QUrl(*url).toLocalFile()))
        return std::nullopt;
    return url;
}

} // namespace

QString name(DownloadState state)
{
    return QString::fromLatin1(stateNames[size_t(state)]);
}

DownloadState downloadStateFrom(const QString& text)
{
    for (size_t i = 0; i < stateNames.size(); ++i)
        if (text == QLatin1String(stateNames[i]))
            return DownloadState(i);
    return DownloadState::QUEUED;
}

CatalogItem Download::item() const
{
    CatalogItem item;
    item.id = id;
    item.playlistId = playlistId;
    item.title = title;
    item.subtitle = subtitle;
    item.description = description;
    item.kind = kind;
    // The seed depends only on the kind, so every downloaded movie shares one seed and every
    // episode another.
    item.artSeed = javaHashCode(kind == ContentKind::MOVIE ? QStringLiteral("MOVIES") : QStringLiteral("SERIES"));
    item.artworkUrl = existingArtwork(artworkUrl);
    item.remoteId = remoteId;
    item.extension = extension;
    item.parentId = parentId;
    item.seasonNumber = seasonNumber;
    item.episodeNumber = episodeNumber;
    // The stream URL is set only while the finished file exists on disk.
    if (filePath && QFileInfo::exists(*filePath))
        item.streamUrl = QUrl::fromLocalFile(*filePath).toString();
    return item;
}

std::optional<CatalogItem> Download::seriesItem() const
{
    if (kind != ContentKind::EPISODE || !parentId)
        return std::nullopt;
    CatalogItem series;
    series.id = *parentId;
    series.playlistId = playlistId;
    series.title = seriesTitle.value_or(title);
    series.kind = ContentKind::SERIES;
    series.artSeed = javaHashCode(QStringLiteral("SERIES"));
    series.artworkUrl = existingArtwork(seriesArtworkUrl);
    // The series' remote id is the last colon-separated part of the parent id: "p:42" gives "42".
    // An id without a colon is used whole.
    series.remoteId = parentId->section(QLatin1Char(':'), -1);
    series.extension = QStringLiteral("mp4");
    return series;
}

std::optional<double> Download::fraction() const
{
    // Guards against dividing by zero; bytes beyond a total that was too small are clamped to 1.
    if (totalBytes < 1)
        return std::nullopt;
    return std::clamp(double(bytesDownloaded) / double(totalBytes), 0.0, 1.0);
}
