#pragma once

// The offline-copy queue of movies and episodes of Xtream playlists. Keeps the queue in the table
// `downloads`, transfers one file at a time into <directory>/<playlist>/ (resuming with range
// requests), retries network and provider trouble after 1, 2, 4, 8, 16 and then every 30 minutes,
// and yields to playback: while a playlist plays, its downloads wait, so the provider never sees
// two connections of one account.
//
// Everything runs on the event loop. Every change to the table is announced on the database's
// change bus as Store::downloads; the live status (DownloadActivity) goes to the listeners given
// to onActivity. Pause, resume and remove act on the table at once; a running transfer notices
// them, and a playback hold, at its next progress report (about once a second while data flows).

#include "data/downloads/download.h"
#include "data/downloads/download_table.h"
#include "core/lifetime.h"
#include "core/mutex.h"
#include "data/providers/http_transport.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AppDatabase;
class FileKeyCredentialCipher;
class SystemClock;
struct TransferEnd;

class DownloadRepository {
public:
    using ActivityListener = std::function<void(const DownloadActivity&)>;

    // Queues again whatever was DOWNLOADING when the last run ended. The directory is created
    // when the first file is written; the clock times the waits between retries.
    DownloadRepository(AppDatabase& database, FileKeyCredentialCipher& cipher, HttpTransport transport,
                       SystemClock& clock, QString directory);
    ~DownloadRepository();
    DownloadRepository(const DownloadRepository&) = delete;
    DownloadRepository& operator=(const DownloadRepository&) = delete;

    // Starts the queue runner; called once at start-up. Until then nothing is transferred: enqueue,
    // resume and the end of a hold only change the table.
    void start();

    // Queues movies and episodes (anything else, and items of M3U playlists, are dropped); `series`
    // is the series when the items are its episodes. A finished, queued or running item is left
    // alone; a paused or failed one is queued again in its place.
    QCoro::Task<void> enqueue(std::vector<CatalogItem> items, std::optional<CatalogItem> series = std::nullopt);
    // Any state but COMPLETED becomes PAUSED; the partial file stays for a later resume.
    void pause(const QString& id);
    // PAUSED or FAILED becomes QUEUED (error cleared) and the queue wakes.
    void resume(const QString& id);
    // Every QUEUED and DOWNLOADING download becomes PAUSED.
    void pauseAll();
    // Every PAUSED and FAILED download is queued again and the queue wakes.
    void resumeAll();
    // Puts the download before every queued or running one (it runs after the current transfer).
    QCoro::Task<void> moveToFront(QString id);
    // Deletes the rows, then their finished, partial and artwork files.
    void remove(const QStringList& ids);
    // Deletes a playlist's rows and its directory; the playlist repository calls it when a playlist
    // is deleted.
    QCoro::Task<void> removePlaylist(QString playlistId);

    // The playlist that is playing from its provider, or none. Its downloads wait while it is set
    // (a running one returns to QUEUED within about a second); clearing it starts them again at
    // once, ahead of a later download of another playlist that took their turn.
    void setPlaybackHold(std::optional<QString> playlistId);
    const std::optional<QString>& playbackHold() const { return hold_; }

    // Every download in queue order.
    std::vector<Download> all();
    std::optional<Download> get(const QString& id);
    // The download when it is COMPLETED and its file exists: play download->item() offline.
    std::optional<Download> local(const QString& id);

    // Where a download's files live.
    QString file(const Download& download) const;
    QString partialFile(const Download& download) const { return file(download) + QStringLiteral(".part"); }
    QString artworkFile(const Download& download) const { return file(download) + QStringLiteral(".art"); }
    QString seriesArtworkFile(const Download& download) const;
    const QString& directory() const { return directory_; }

    // Space the downloads use: the total of finished ones that have their file, the bytes so far of
    // the others.
    qint64 usedBytes(const std::vector<Download>& downloads) const;

    // The live status: the download being transferred and its rate, the hold, a pending retry.
    const DownloadActivity& activity() const { return activity_; }
    // Calls the listener on every change of the activity; the returned function removes it.
    [[nodiscard]] std::function<void()> onActivity(ActivityListener listener);

private:
    enum class Outcome { next, retry };
    // Detached steps take the repository and a watch of it, never a captured `this`.
    static QCoro::Task<void> runQueue(DownloadRepository* self, Lifetime::Watch watch);
    static QCoro::Task<Outcome> transfer(DownloadRepository* self, Lifetime::Watch watch, Download download);
    static QCoro::Task<void> saveArtwork(DownloadRepository* self, Lifetime::Watch watch, Download download);
    static QCoro::Task<void> restartAfter(DownloadRepository* self, Lifetime::Watch watch, quint64 generation,
                                          qint64 delayMs);

    void wake();
    void startQueue();
    void announce();
    void publish(DownloadActivity activity);
    void deleteFiles(const Download& download);
    QString playlistDirectory(const QString& playlistId) const;
    // The row as it stands now, once per progress report; false stops the transfer.
    bool keepTransferring(const QString& id, const QString& playlistId);
    Outcome finish(const Download& download, const TransferEnd& end);
    Outcome retryLater(const QString& id, const QString& message, DownloadWait wait);
    void failDownload(const QString& id, const QString& message);
    bool completeDownload(const Download& download);

    AppDatabase& database_;
    FileKeyCredentialCipher& cipher_;
    HttpTransport transport_;
    SystemClock& clock_;
    QString directory_;
    DownloadTable table_;
    Mutex lock_;
    bool started_ = false;
    bool running_ = false;
    int retries_ = 0;
    // Bumped by every wake: a retry timer of an older generation does nothing when it fires.
    quint64 retryGeneration_ = 0;
    std::optional<DownloadWait> lastWait_;
    std::optional<QString> hold_;
    // Set when a hold ends: the running transfer gives way at its next report when a download
    // ahead of it in the queue can run again.
    bool yieldToEarlier_ = false;
    DownloadActivity activity_;
    std::vector<std::pair<quint64, ActivityListener>> listeners_;
    quint64 nextListenerId_ = 0;
    Lifetime lifetime_;
};
