/*
 * Turns sync status, download activity and download records into plain maps with the key names QML
 * reads. Enums become names, and an empty optional becomes an invalid QVariant rather than a
 * default such as zero or an empty string, so a screen can tell absent from empty. downloadList
 * maps each record in its original order.
 */
#include "state/app_status_maps.h"

#include "data/downloads/download.h"
#include "data/sync_engine/sync_status.h"

#include <QFileInfo>

namespace {
// The return after the switch covers a value outside the listed phases, which reads as signedOut.
QString phaseName(SyncPhase phase)
{
    switch (phase) {
    case SyncPhase::unavailable:
        return QStringLiteral("unavailable");
    case SyncPhase::signedOut:
        return QStringLiteral("signedOut");
    case SyncPhase::codeSent:
        return QStringLiteral("codeSent");
    case SyncPhase::locked:
        return QStringLiteral("locked");
    case SyncPhase::ready:
        return QStringLiteral("ready");
    }
    return QStringLiteral("signedOut");
}

// Gives an invalid QVariant for an absent value and the wrapped value otherwise.
template <typename T>
QVariant optional(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
} // namespace

QVariantMap syncStatusMap(const SyncStatus& status)
{
    return {{"phase", phaseName(status.phase)},
            {"email", optional(status.email)},
            {"passphraseExists", optional(status.passphraseExists)},
            {"busy", status.busy},
            {"syncing", status.syncing},
            {"lastSyncAt", optional(status.lastSyncAt)},
            {"error", optional(status.error)}};
}

QVariantMap downloadActivityMap(const DownloadActivity& activity)
{
    // wait stays invalid when there is none; any wait other than network reads as "provider".
    QVariant wait;
    if (activity.wait)
        wait = *activity.wait == DownloadWait::network ? QStringLiteral("network") : QStringLiteral("provider");
    return {{"downloadId", optional(activity.downloadId)},
            {"bytesPerSecond", activity.bytesPerSecond},
            {"holdPlaylistId", optional(activity.holdPlaylistId)},
            {"wait", wait},
            {"resumeAt", optional(activity.resumeAt)}};
}

// fraction comes from the record and may be absent. hasFile checks the disk at every call, so it
// turns false once the file is deleted, even while the path is still stored.
QVariantMap downloadMap(const Download& download)
{
    return {{"id", download.id},
            {"playlistId", download.playlistId},
            {"kind", name(download.kind)},
            {"title", download.title},
            {"subtitle", download.subtitle},
            {"artworkUrl", optional(download.artworkUrl)},
            {"parentId", optional(download.parentId)},
            {"seriesTitle", optional(download.seriesTitle)},
            {"seriesArtworkUrl", optional(download.seriesArtworkUrl)},
            {"seasonNumber", optional(download.seasonNumber)},
            {"episodeNumber", optional(download.episodeNumber)},
            {"state", name(download.state)},
            {"position", download.position},
            {"bytesDownloaded", download.bytesDownloaded},
            {"totalBytes", download.totalBytes},
            {"fraction", optional(download.fraction())},
            {"error", optional(download.error)},
            {"createdAt", download.createdAt},
            {"completedAt", optional(download.completedAt)},
            // a finished download whose file is still on disk can be played
            {"hasFile", download.filePath.has_value() && QFileInfo(*download.filePath).isFile()}};
}

// Reserves the full size up front, then appends one map per download in input order.
QVariantList downloadList(const std::vector<Download>& downloads)
{
    QVariantList list;
    list.reserve(qsizetype(downloads.size()));
    for (const Download& download : downloads)
        list.append(downloadMap(download));
    return list;
}
