// The queue runner of DownloadRepository: picking the next download, transferring it, saving its
// artwork, and deciding what each way a transfer ends means for the download and the queue.

#include "data/downloads/download_repository.h"

#include "data/downloads/download_rules.h"
#include "data/downloads/file_transfer.h"
#include "core/clock.h"
#include "core/system_clock.h"
#include "data/crypto/credential_cipher.h"
#include "data/providers/http.h"
#include "data/providers/xtream_urls.h"
#include "data/storage/database.h"
#include "text/message_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {

// Artwork requests give up after 40 seconds and accept bodies of up to 16 MiB.
constexpr qint64 artworkTimeoutMs = 40'000;
constexpr qint64 artworkMaxBytes = qint64(16) << 20;

bool isImage(const HttpResponse& response)
{
    // Only the top-level media type counts, with parameters and case ignored: "Image/PNG;
    // charset=x" counts as an image.
    const QString type = response.header("Content-Type").value_or(QString());
    return type.section(QLatin1Char(';'), 0, 0).section(QLatin1Char('/'), 0, 0).trimmed().toLower()
        == QLatin1String("image");
}

// The artwork's bytes when the answer is a 200 image, else none; every failure is none.
QCoro::Task<std::optional<QByteArray>> fetchArtwork(HttpTransport transport, QString url)
{
    HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::milliseconds(artworkTimeoutMs);
    request.maxBodyBytes = artworkMaxBytes;
    try {
        // The request is started inside the try, so a transport that throws at once also yields
        // none.
        auto fetching = transport(std::move(request));
        auto response = co_await std::move(fetching);
        if (response.statusCode != 200 || !isImage(response))
            co_return std::nullopt;
        co_return std::move(response.body);
    } catch (...) {
        co_return std::nullopt;
    }
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier artwork
    // intact.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

void DownloadRepository::wake()
{
    // A new generation makes any pending restartAfter timer ignore itself, and resetting retries
    // starts the backoff again from its first delay.
    ++retryGeneration_;
    retries_ = 0;
    startQueue();
}

void DownloadRepository::startQueue()
{
    // One runner at a time, and none before start(). A wake during a run is absorbed, because the
    // running loop reads the table again on its next turn.
    if (running_ || !started_)
        return;
    running_ = true;
    // The task is started and not awaited; the runner clears running_ itself when it stops.
    auto running = runQueue(this, lifetime_.watch());
}

QCoro::Task<void> DownloadRepository::runQueue(DownloadRepository* self, Lifetime::Watch watch)
{
    for (;;) {
        // Picking a row and marking it DOWNLOADING run under lock_, which enqueue and moveToFront
        // also take, so they do not interleave with inserts or reordering.
        auto pick = [self]() -> QCoro::Task<std::optional<Download>> {
            auto next = self->table_.next(self->hold_);
            if (next && self->table_.setDownloading(next->id)) {
                next->state = DownloadState::DOWNLOADING;
                self->announce();
            }
            co_return next;
        };
        std::optional<Download> next;
        try {
            auto picking = self->lock_.withLock(std::move(pick));
            next = co_await std::move(picking);
        } catch (...) {
            // the table could not be read: stay idle until something wakes the queue
        }
        // The repository may be destroyed during any co_await; self must not be used once the
        // watch is dead.
        if (!watch.alive())
            co_return;
        if (!next) {
            // There is nothing to pick, or the read failed: the runner stops and publishes idle
            // activity while keeping the current hold.
            self->running_ = false;
            self->publish(DownloadActivity{std::nullopt, 0, self->hold_, std::nullopt, std::nullopt});
            co_return;
        }
        Outcome outcome = Outcome::next;
        try {
            auto transferring = transfer(self, watch, *next);
            outcome = co_await std::move(transferring);
        } catch (...) {
            if (!watch.alive())
                co_return;
            try {
                // A transfer that throws fails its download, unless failDownload finds it no
                // longer downloading; the loop then moves on to the next row.
                self->failDownload(next->id, S().errDownloadStopped);
            } catch (...) {
            }
        }
        if (!watch.alive())
            co_return;
        if (outcome == Outcome::next) {
            // A transfer that is finished, failed or stopped resets the backoff and the next row
            // is picked at once.
            self->retries_ = 0;
            continue;
        }
        // A retry ends this runner: the delay grows with consecutive retries, the activity shows
        // why and when, and a timer restarts the queue. The new generation makes this timer the
        // only one that is honoured.
        const qint64 delay = DownloadRules::retryDelayMs(self->retries_);
        ++self->retries_;
        self->running_ = false;
        self->publish(DownloadActivity{std::nullopt, 0, self->hold_, self->lastWait_, nowMs() + delay});
        const quint64 generation = ++self->retryGeneration_;
        auto waiting = restartAfter(self, watch, generation, delay);
        co_return;
    }
}

QCoro::Task<void> DownloadRepository::restartAfter(DownloadRepository* self, Lifetime::Watch watch,
                                                   quint64 generation, qint64 delayMs)
{
    auto waiting = self->clock_.delay(delayMs);
    co_await std::move(waiting);
    // a wake since then already restarted the queue and reset the sequence
    if (!watch.alive() || self->retryGeneration_ != generation)
        co_return;
    self->startQueue();
}

QCoro::Task<DownloadRepository::Outcome> DownloadRepository::transfer(DownloadRepository* self,
                                                                      Lifetime::Watch watch, Download download)
{
    // The download is named with zero speed before anything else, which also clears any earlier
    // wait from the activity.
    self->publish(DownloadActivity{download.id, 0, self->hold_, std::nullopt, std::nullopt});

    // Artwork is fetched first; its failures are swallowed and never stop the transfer.
    auto saving = saveArtwork(self, watch, download);
    co_await std::move(saving);
    if (!watch.alive())
        co_return Outcome::next;

    const auto playlist = self->database_.playlist(download.playlistId);
    if (!playlist) {
        self->failDownload(download.id, S().errPlaylistRemoved);
        co_return Outcome::next;
    }
    std::optional<Credentials> credentials;
    try {
        // A decryption that throws is treated like missing credentials and fails the download.
        auto opening = self->cipher_.decrypt(playlist->credentials);
        credentials = co_await std::move(opening);
    } catch (...) {
    }
    if (!watch.alive())
        co_return Outcome::next;
    if (!credentials) {
        self->failDownload(download.id, S().errUnlockCredentials);
        co_return Outcome::next;
    }
    const QString url = XtreamUrls::stream(playlist->baseUrl, *credentials, download.item());
    // paused, removed or held while its artwork was fetched
    if (!self->keepTransferring(download.id, download.playlistId)) {
        // Only a removed row loses its partial file; a paused or held row keeps it so that it can
        // resume from its size.
        if (!self->table_.get(download.id))
            QFile::remove(self->partialFile(download));
        co_return Outcome::next;
    }

    const QString part = self->partialFile(download);
    if (!QDir().mkpath(QFileInfo(part).absolutePath())) {
        self->failDownload(download.id, S().errSaveFile);
        co_return Outcome::next;
    }
    const QFileInfo partial(part);
    TransferPlan plan;
    plan.url = url;
    plan.partPath = part;
    // The transfer resumes from the partial file's current size, or from 0 when there is no file.
    plan.offset = partial.isFile() ? partial.size() : 0;
    // Called on each progress report; returning false stops the transfer, using keepTransferring's
    // verdict on pause, removal, hold or yielding.
    plan.onProgress = [self, watch, id = download.id, playlistId = download.playlistId](const TransferProgress& progress) {
        if (!watch.alive())
            return false;
        self->publish(DownloadActivity{id, progress.bytesPerSecond, self->hold_, std::nullopt, std::nullopt});
        // The store is notified only when the row actually changed.
        if (self->table_.updateProgress(id, progress.bytes, progress.total))
            self->announce();
        return self->keepTransferring(id, playlistId);
    };
    auto transferring = transferToFile(self->transport_, std::move(plan));
    const TransferEnd end = co_await std::move(transferring);
    if (!watch.alive())
        co_return Outcome::next;
    co_return self->finish(download, end);
}

bool DownloadRepository::keepTransferring(const QString& id, const QString& playlistId)
{
    const auto row = table_.get(id);
    if (!row || row->state == DownloadState::PAUSED)
        return false;
    // While this download's playlist is held, the download is requeued without a message so that
    // it waits rather than fails.
    if (hold_ == playlistId) {
        if (table_.requeue(id, std::nullopt))
            announce();
        return false;
    }
    // After a hold is released, the first check gives the front of the queue its turn: if another
    // download now comes first, this one is requeued. std::exchange clears the flag, so each
    // release causes only one such check.
    if (std::exchange(yieldToEarlier_, false)) {
        const auto first = table_.next(hold_);
        if (first && first->id != id) {
            if (table_.requeue(id, std::nullopt))
                announce();
            return false;
        }
    }
    return true;
}

DownloadRepository::Outcome DownloadRepository::finish(const Download& download, const TransferEnd& end)
{
    using Kind = TransferEnd::Kind;
    // a download removed while it ran leaves nothing behind
    if (!table_.get(download.id)) {
        // A removed row has no place for the file, so the partial file is deleted and the queue
        // moves on.
        QFile::remove(partialFile(download));
        return Outcome::next;
    }
    switch (end.kind) {
    case Kind::complete:
    // A transfer that found the partial file already whole is finished the same way as one that
    // completed.
    case Kind::alreadyWhole:
        if (!completeDownload(download))
            failDownload(download.id, S().errSaveFile);
        return Outcome::next;
    case Kind::stopped:
        return Outcome::next;
    case Kind::shortBody:
    case Kind::connectionLost:
        // The bytes reached so far are saved before the requeue, so the listing keeps showing them
        // while the download waits.
        if (table_.updateProgress(download.id, end.bytes, end.total))
            announce();
        return retryLater(download.id, S().errConnectionLost, DownloadWait::network);
    case Kind::busy:
        return retryLater(download.id, S().errProviderBusy, DownloadWait::provider);
    case Kind::errorPage:
        failDownload(download.id, S().errErrorPage);
        return Outcome::next;
    case Kind::httpStatus:
        // DownloadRules picks the message that fits the status code.
        failDownload(download.id, DownloadRules::failure(end.status));
        return Outcome::next;
    case Kind::fileFailure:
        failDownload(download.id, S().errSaveFile);
        return Outcome::next;
    // An unexpected end leaves the switch and fails with the general stopped message.
    case Kind::unexpected:
        break;
    }
    failDownload(download.id, S().errDownloadStopped);
    return Outcome::next;
}

DownloadRepository::Outcome DownloadRepository::retryLater(const QString& id, const QString& message,
                                                           DownloadWait wait)
{
    if (table_.requeue(id, message))
        announce();
    // runQueue reads lastWait_ when it publishes the retry's activity.
    lastWait_ = wait;
    return Outcome::retry;
}

void DownloadRepository::failDownload(const QString& id, const QString& message)
{
    // a download paused or removed meanwhile keeps what the viewer chose
    const auto row = table_.get(id);
    // Only a row that is still DOWNLOADING is marked failed.
    if (!row || row->state != DownloadState::DOWNLOADING)
        return;
    if (table_.fail(id, message))
        announce();
}

bool DownloadRepository::completeDownload(const Download& download)
{
    const QString finished = file(download);
    const QString part = partialFile(download);
    // QFile::rename does not overwrite, so an earlier finished file is removed first. Any failure
    // returns false, and the caller fails the download while the partial file stays.
    if (QFileInfo::exists(finished) && !QFile::remove(finished))
        return false;
    if (!QFile::rename(part, finished))
        return false;
    // The stored length is read from the file on disk after the rename, not taken from the
    // transfer's counts.
    const qint64 length = QFileInfo(finished).size();
    if (table_.complete(download.id, finished, length, nowMs()))
        announce();
    return true;
}

QCoro::Task<void> DownloadRepository::saveArtwork(DownloadRepository* self, Lifetime::Watch watch, Download download)
{
    const auto fetchable = [](const std::optional<QString>& url) {
        // Only URLs starting with "http" are fetched; a file URL from an earlier save is skipped,
        // so a retried download does not fetch its artwork again.
        return url && url->startsWith(QLatin1String("http"));
    };
    if (fetchable(download.artworkUrl)) {
        auto fetching = fetchArtwork(self->transport_, *download.artworkUrl);
        const auto bytes = co_await std::move(fetching);
        if (!watch.alive())
            co_return;
        const QString path = self->artworkFile(download);
        // The row points at the local file only after the whole image has been written; any
        // failure keeps the remote URL for the next attempt.
        if (bytes && QDir().mkpath(QFileInfo(path).absolutePath()) && writeWhole(path, *bytes)
            && self->table_.setArtwork(download.id, QUrl::fromLocalFile(path).toString()))
            self->announce();
    }
    // Series artwork is stored under the parent id, so episodes of one series update the same
    // series row.
    if (download.kind == ContentKind::EPISODE && download.parentId && fetchable(download.seriesArtworkUrl)) {
        auto fetching = fetchArtwork(self->transport_, *download.seriesArtworkUrl);
        const auto bytes = co_await std::move(fetching);
        if (!watch.alive())
            co_return;
        const QString path = self->seriesArtworkFile(download);
        if (bytes && QDir().mkpath(QFileInfo(path).absolutePath()) && writeWhole(path, *bytes)
            && self->table_.setSeriesArtwork(*download.parentId, QUrl::fromLocalFile(path).toString()))
            self->announce();
    }
}
