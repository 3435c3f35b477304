/*
 * Keeps the offline copies: a table of download rows, their files in one directory per playlist,
 * and the queue that runQueue works through. Calls change rows and then announce() a change to the
 * database's downloads store, while the live transfer status goes separately to onActivity
 * listeners through publish(). enqueue and moveToFront take lock_, so they do not interleave with
 * the runner's pick. enqueue, resume, resumeAll and the release of a playback hold wake() the
 * runner, but it only runs after start() has set started_.
 */
#include "data/downloads/download_repository.h"

#include "data/downloads/download_rules.h"
#include "core/clock.h"
#include "core/system_clock.h"
#include "data/providers/xtream_urls.h"
#include "data/storage/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

DownloadRepository::DownloadRepository(AppDatabase& database, FileKeyCredentialCipher& cipher,
                                       HttpTransport transport, SystemClock& clock, QString directory)
    : database_(database),
      cipher_(cipher),
      transport_(std::move(transport)),
      clock_(clock),
      directory_(std::move(directory)),
      table_(database.connection())
{
    // a transfer cut off by the end of the last run starts again from its partial file
    if (table_.requeueInterrupted())
        announce();
}

DownloadRepository::~DownloadRepository() = default;

void DownloadRepository::start()
{
    // The queue stays idle until this call; the constructor only requeues interrupted rows.
    started_ = true;
    wake();
}

QCoro::Task<void> DownloadRepository::enqueue(std::vector<CatalogItem> items, std::optional<CatalogItem> series)
{
    // Remembers for each playlist whether it is an Xtream playlist, so each one is read only once.
    // Items of other playlists, and kinds other than movies and episodes, are dropped.
    QHash<QString, bool> xtreamPlaylists;
    std::vector<CatalogItem> kept;
    for (auto& item : items) {
        if (item.kind != ContentKind::MOVIE && item.kind != ContentKind::EPISODE)
            continue;
        if (!xtreamPlaylists.contains(item.playlistId)) {
            const auto playlist = database_.playlist(item.playlistId);
            xtreamPlaylists.insert(item.playlistId, playlist && playlist->type == PlaylistType::xtream);
        }
        if (xtreamPlaylists.value(item.playlistId))
            kept.push_back(std::move(item));
    }
    if (kept.empty())
        co_return;
    const auto watch = lifetime_.watch();
    // Runs under lock_ and in one transaction, so positions counted up from highestPosition do not
    // interleave with the runner's pick or a move to the front.
    auto insert = [this, kept = std::move(kept), series = std::move(series)]() -> QCoro::Task<void> {
        database_.transaction([&] {
            qint64 position = table_.highestPosition();
            const qint64 now = nowMs();
            for (const auto& item : kept) {
                // An item already present is never inserted twice: a paused or failed one is
                // resumed, and any other state is left as it is.
                if (const auto existing = table_.get(item.id)) {
                    if (existing->state == DownloadState::PAUSED || existing->state == DownloadState::FAILED)
                        table_.resume(item.id);
                    continue;
                }
                Download download;
                download.id = item.id;
                download.playlistId = item.playlistId;
                download.kind = item.kind;
                download.remoteId = item.remoteId;
                download.title = item.title;
                download.subtitle = item.subtitle;
                download.description = item.description;
                download.artworkUrl = XtreamUrls::publicArtwork(item.artworkUrl);
                download.extension = item.extension;
                if (item.kind == ContentKind::EPISODE) {
                    // A series passed in overrides the item's parent id and supplies the series
                    // title and artwork; without one, the episode keeps its own parentId and has
                    // no series details.
                    download.parentId = series ? std::optional(series->id) : item.parentId;
                    if (series) {
                        download.seriesTitle = series->title;
                        download.seriesArtworkUrl = XtreamUrls::publicArtwork(series->artworkUrl);
                    }
                    download.seasonNumber = item.seasonNumber;
                    download.episodeNumber = item.episodeNumber;
                }
                download.state = DownloadState::QUEUED;
                // New rows follow the highest position in the order given: with a highest position
                // of 7, three items get 8, 9 and 10.
                download.position = ++position;
                download.createdAt = now;
                table_.insert(download);
            }
        });
        co_return;
    };
    auto inserting = lock_.withLock(std::move(insert));
    co_await std::move(inserting);
    if (!watch.alive())
        co_return;
    // The change is announced and the runner woken even when every item already existed, because
    // resumed rows need the runner.
    announce();
    wake();
}

void DownloadRepository::pause(const QString& id)
{
    // A running transfer is not stopped here; keepTransferring sees PAUSED on its next progress
    // report and stops it.
    if (table_.pause(id))
        announce();
}

void DownloadRepository::resume(const QString& id)
{
    if (table_.resume(id))
        announce();
    // The runner is woken even when no row changed.
    wake();
}

void DownloadRepository::pauseAll()
{
    if (table_.pauseAll())
        announce();
}

void DownloadRepository::resumeAll()
{
    if (table_.resumeAll())
        announce();
    wake();
}

QCoro::Task<void> DownloadRepository::moveToFront(QString id)
{
    const auto watch = lifetime_.watch();
    auto move = [this, id]() -> QCoro::Task<void> {
        // Runs under lock_, so the new position does not interleave with the runner's pick.
        table_.setPosition(id, table_.frontPosition());
        co_return;
    };
    auto moving = lock_.withLock(std::move(move));
    co_await std::move(moving);
    if (watch.alive())
        announce();
}

void DownloadRepository::remove(const QStringList& ids)
{
    // Rows are read before they are deleted because deleteFiles needs their paths. The rows go
    // first, so a running transfer sees its row gone and stops.
    std::vector<Download> removed;
    for (const auto& id : ids)
        if (auto download = table_.get(id))
            removed.push_back(std::move(*download));
    if (table_.remove(ids))
        announce();
    for (const auto& download : removed)
        deleteFiles(download);
}

QCoro::Task<void> DownloadRepository::removePlaylist(QString playlistId)
{
    const auto watch = lifetime_.watch();
    if (table_.removePlaylist(playlistId))
        announce();
    // lets a transfer of the playlist notice first, so it closes its file before the directory goes
    auto waiting = clock_.delay(50);
    co_await std::move(waiting);
    if (!watch.alive())
        co_return;
    QDir(playlistDirectory(playlistId)).removeRecursively();
}

void DownloadRepository::setPlaybackHold(std::optional<QString> playlistId)
{
    if (playlistId == hold_)
        return;
    // Only a change from a hold to none counts as a release; switching to another playlist does
    // not wake the queue.
    const bool released = hold_.has_value() && !playlistId;
    hold_ = std::move(playlistId);
    // Only the hold changes, so a running transfer's id and speed stay in the published activity.
    DownloadActivity activity = activity_;
    activity.holdPlaylistId = hold_;
    publish(activity);
    if (released) {
        yieldToEarlier_ = true;
        wake();
    }
}

std::vector<Download> DownloadRepository::all()
{
    return table_.all();
}

std::optional<Download> DownloadRepository::get(const QString& id)
{
    return table_.get(id);
}

std::optional<Download> DownloadRepository::local(const QString& id)
{
    auto download = table_.get(id);
    // Only a completed row whose file still exists is playable offline.
    if (!download || download->state != DownloadState::COMPLETED || !download->filePath
        || !QFileInfo(*download->filePath).isFile())
        return std::nullopt;
    return download;
}

QString DownloadRepository::playlistDirectory(const QString& playlistId) const
{
    return directory_ + QLatin1Char('/') + DownloadRules::directoryName(playlistId);
}

QString DownloadRepository::file(const Download& download) const
{
    return playlistDirectory(download.playlistId) + QLatin1Char('/')
        + DownloadRules::fileName(download.kind, download.remoteId, download.extension);
}

QString DownloadRepository::seriesArtworkFile(const Download& download) const
{
    // Series artwork is named after the series' remote id, the last colon-separated part of
    // parentId, so episodes of one series share one file.
    const QString seriesRemoteId = download.parentId.value_or(QString()).section(QLatin1Char(':'), -1);
    return playlistDirectory(download.playlistId) + QLatin1Char('/')
        + DownloadRules::fileName(QStringLiteral("SERIES"), seriesRemoteId, QStringLiteral("art"));
}

qint64 DownloadRepository::usedBytes(const std::vector<Download>& downloads) const
{
    qint64 total = 0;
    for (const auto& download : downloads) {
        // A completed download counts its total only while its file exists; any other state counts
        // the bytes downloaded so far, which covers partial files of queued, paused and failed
        // downloads.
        if (download.state == DownloadState::COMPLETED) {
            if (download.filePath && QFileInfo(*download.filePath).isFile())
                total += download.totalBytes;
        } else {
            total += download.bytesDownloaded;
        }
    }
    return total;
}

std::function<void()> DownloadRepository::onActivity(ActivityListener listener)
{
    // Ids only increase, so the returned remover deletes exactly its own entry even after others
    // are gone; it does nothing once the repository is destroyed.
    const quint64 id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return [this, id, watch = lifetime_.watch()] {
        if (!watch.alive())
            return;
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    };
}

void DownloadRepository::publish(DownloadActivity activity)
{
    // An equal activity is not published again, so listeners see only changes.
    if (activity == activity_)
        return;
    activity_ = std::move(activity);
    // a listener may remove itself or others while it runs
    const auto listeners = listeners_;
    // The activity is copied as well, because a listener may publish again and replace activity_
    // while later listeners are still running.
    const auto copy = activity_;
    for (const auto& [id, listener] : listeners)
        listener(copy);
}

void DownloadRepository::announce()
{
    database_.changes().notify({Store::downloads});
}

void DownloadRepository::deleteFiles(const Download& download)
{
    // a stored path outside the downloads directory is never ours to delete
    if (download.filePath && download.filePath->startsWith(directory_ + QLatin1Char('/')))
        QFile::remove(*download.filePath);
    // The derived paths are removed whether or not the files exist; removing a missing file simply
    // fails.
    QFile::remove(file(download));
    QFile::remove(partialFile(download));
    QFile::remove(artworkFile(download));
}
