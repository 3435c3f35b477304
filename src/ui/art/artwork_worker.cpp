/*
 * Serves artwork requests on the worker thread. Each fetch is answered through the finished signal
 * with a decoded image, or with a null image when anything fails, unless it is cancelled first. A
 * request is tried as a local file, then as a disk copy named by a hash of its URL, and only then
 * over the network. Requests for one URL share a single Transfer, and further URLs wait in a
 * newest-first queue until one of the concurrent slots frees. complete ends each network transfer:
 * it records failures, stores good bodies on disk, answers every waiting job and refills the
 * slots.
 */
#include "ui/art/artwork_worker.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <algorithm>

ArtworkWorker::ArtworkWorker(QString directory, ArtworkLimits limits)
    : directory_(std::move(directory)), limits_(limits)
{
    // failures_ are stamped from this clock, so failedRecently measures milliseconds since
    // construction.
    clock_.start();
}

ArtworkWorker::~ArtworkWorker()
{
    // Replies are disconnected before abort, so the abort's finished signal never reaches the
    // handlers set in start, and the jobs still waiting get no answer.
    for (auto& transfer : transfers_)
        if (transfer.reply) {
            transfer.reply->disconnect(this);
            transfer.reply->abort();
            delete transfer.reply;
        }
}

void ArtworkWorker::scanDisk()
{
    // Runs once, from the first fetch rather than from the constructor; later calls return at
    // once.
    if (scanned_)
        return;
    scanned_ = true;
    QDir().mkpath(directory_);
    qint64 total = 0;
    const auto entries = QDir(directory_).entryInfoList(QDir::Files);
    for (const QFileInfo& entry : entries) {
        // A file's last use starts as its modification time, which storeDisk sets when it writes;
        // the use times set by readDisk live only in this index.
        disk_[entry.fileName()] = {entry.size(), entry.lastModified().toMSecsSinceEpoch()};
        total += entry.size();
    }
    diskBytes = total;
    trimDisk();
}

QString ArtworkWorker::pathOf(const QString& url) const
{
    // The file name is the 40 hex digits of the SHA-1 of the URL's UTF-8. Any URL therefore gets a
    // fixed-length name with no path characters, and the same URL always maps to the same file.
    return directory_ + QLatin1Char('/') + QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QByteArray ArtworkWorker::readDisk(const QString& url)
{
    const QString path = pathOf(url);
    const auto found = disk_.find(QFileInfo(path).fileName());
    if (found == disk_.end())
        return {};
    QFile file(path);
    // A stored file over the download limit is refused, so the disk never hands decode more than
    // the network could. An empty result sends fetch on to the network.
    if (!file.open(QIODevice::ReadOnly) || file.size() > limits_.downloadBytes)
        return {};
    // Only the index's use time changes, not the file's, so this affects trimDisk's order only
    // while the process runs.
    found->second.second = QDateTime::currentMSecsSinceEpoch();
    return file.readAll();
}

void ArtworkWorker::storeDisk(const QString& url, const QByteArray& bytes)
{
    // A body larger than the whole disk bound is not stored, since no trim could bring the total
    // under the bound.
    if (bytes.size() > limits_.diskBytes)
        return;
    const QString path = pathOf(url);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves any
    // earlier copy and the index as they were.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return;
    auto& entry = disk_[QFileInfo(path).fileName()];
    // A new entry starts at size 0, so the whole size is added. A replaced file adds only the
    // difference: 300 KB replaced by 320 KB adds 20 KB.
    diskBytes += bytes.size() - entry.first;
    entry = {bytes.size(), QDateTime::currentMSecsSinceEpoch()};
    trimDisk();
}

void ArtworkWorker::trimDisk()
{
    if (diskBytes <= limits_.diskBytes)
        return;
    // Oldest use first, down to nine tenths of the bound so every store does not trim again.
    std::vector<std::pair<qint64, QString>> byUse;
    for (const auto& [name, entry] : disk_)
        byUse.emplace_back(entry.second, name);
    // Pairs sort by last use, and by name when uses tie.
    std::sort(byUse.begin(), byUse.end());
    // With the default 256 MiB bound, 268,435,456 / 10 = 26,843,545 (integer division), and × 9
    // gives a target of 241,591,905 bytes.
    const qint64 target = limits_.diskBytes / 10 * 9;
    for (const auto& [used, name] : byUse) {
        if (diskBytes <= target)
            break;
        QFile::remove(directory_ + QLatin1Char('/') + name);
        diskBytes -= disk_[name].first;
        disk_.erase(name);
    }
}

QImage ArtworkWorker::decode(const QByteArray& bytes, QSize box) const
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The limit is in MiB. 40,000,000 pixels × 4 bytes is 160,000,000 bytes; shifted right by 20
    // that is 152, and plus one gives 153, so a source right at the pixel limit still fits.
    reader.setAllocationLimit(int((limits_.largestSourcePixels * 4) >> 20) + 1);
    // Only the header is read here, so an unreadable or oversized source is refused before any
    // pixels are decoded.
    const QSize source = reader.size();
    if (!source.isValid() || qint64(source.width()) * source.height() > limits_.largestSourcePixels)
        return {};
    QSize target = source;
    // The image is scaled to cover the box but is never enlarged. A 2000×3000 source for a 300×300
    // box becomes 300×450. A 200×300 source for a 400×400 box stays 200×300.
    if (box.isValid() && !box.isEmpty())
        target = source.scaled(box, Qt::KeepAspectRatioByExpanding).boundedTo(source);
    // The result is then fitted inside largestSide. A 4000×2000 source with no box becomes
    // 1024×1024 bounded, then 1024×512 with its aspect kept.
    target = target.scaled(target.boundedTo(QSize(limits_.largestSide, limits_.largestSide)), Qt::KeepAspectRatio);
    if (target != source)
        reader.setScaledSize(target.expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

bool ArtworkWorker::failedRecently(const QString& url) const
{
    const auto found = failures_.constFind(url);
    // Only a failure younger than failureMemoryMs blocks the URL. Older entries stay in the hash
    // but no longer count.
    return found != failures_.constEnd() && clock_.elapsed() - *found < limits_.failureMemoryMs;
}

void ArtworkWorker::fetch(quint64 ticket, const QString& url, QSize box)
{
    // The disk index must be loaded before readDisk or storeDisk consult it.
    scanDisk();
    const Job job{ticket, url, box};
    const QUrl parsed(url);
    // Local files are read and decoded directly. They skip the disk cache, the failure memory and
    // the queue, and they take no network slot.
    if (parsed.isLocalFile()) {
        QFile file(parsed.toLocalFile());
        if (!file.open(QIODevice::ReadOnly) || file.size() > limits_.downloadBytes)
            return answer(job, {});
        return answer(job, decode(file.readAll(), box));
    }
    const QString scheme = parsed.scheme().toLower();
    // Unparsable URLs, schemes other than http and https, and recent failures are answered with a
    // null image without any network access.
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || failedRecently(url))
        return answer(job, {});
    // A disk copy that fails to decode falls through to the network, and a successful download
    // then overwrites it.
    if (const QByteArray stored = readDisk(url); !stored.isEmpty()) {
        const QImage image = decode(stored, box);
        if (!image.isNull())
            return answer(job, image);
    }
    // A URL already in flight gains one more job; complete answers it, decoding for its own box if
    // that differs.
    if (auto found = transfers_.find(url); found != transfers_.end()) {
        found->jobs.push_back(job);
        return;
    }
    // Pushed to the front, so pump starts the newest request first.
    queue_.push_front(job);
    pump();
}

void ArtworkWorker::cancel(quint64 ticket)
{
    // A job still in the queue is dropped without emitting finished.
    const auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Job& job) { return job.ticket == ticket; });
    if (queued != queue_.end()) {
        queue_.erase(queued);
        return;
    }
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
        auto& jobs = it->jobs;
        const auto found = std::find_if(jobs.begin(), jobs.end(), [&](const Job& job) { return job.ticket == ticket; });
        if (found == jobs.end())
            continue;
        jobs.erase(found);
        // Nobody waits any more: give the connection to a tile on screen. Not a failure.
        if (jobs.empty() && it->reply) {
            QNetworkReply* reply = it->reply;
            // The entry is erased before the reply is aborted, so the reply's handlers find
            // nothing, and pump sees the freed slot.
            transfers_.erase(it);
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
            pump();
        }
        // A ticket found nowhere, for example one already answered, changes nothing.
        return;
    }
}

void ArtworkWorker::pump()
{
    // The slot count is transfers_.size(), which rises as soon as an entry is created below.
    while (!queue_.empty() && transfers_.size() < limits_.concurrent) {
        const Job job = queue_.front();
        queue_.pop_front();
        // Two queued jobs for one URL, such as two tiles of different sizes, share one transfer.
        if (auto found = transfers_.find(job.url); found != transfers_.end()) {
            found->jobs.push_back(job);
            continue;
        }
        // The entry exists before start runs, so start's transfers_[url] finds it and it already
        // counts toward the limit.
        transfers_[job.url].jobs.push_back(job);
        start(job.url);
    }
}

void ArtworkWorker::start(const QString& url)
{
    // The manager is made on the first network start and owned by the worker. Local files and disk
    // hits never create it.
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(url)};
    // Redirects are followed except from https to http. Going past the redirect count ends in an
    // error, and so in complete with false.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits_.redirects);
    // If no bytes arrive for idleTimeoutMs, the reply is aborted and finishes with an error.
    request.setTransferTimeout(limits_.idleTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    ++requestsSent;
    transfers_[url].reply = reply;
    // Ends the transfer as a failure once a size exceeds downloadBytes, and reports whether it
    // did. It checks the declared Content-Length before any body arrives, and the running body
    // size after each chunk.
    const auto tooLarge = [this, url](qint64 size) {
        if (size <= limits_.downloadBytes)
            return false;
        complete(url, false);
        return true;
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            tooLarge(length.toLongLong());
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, url, tooLarge] {
        auto found = transfers_.find(url);
        // complete disconnects the reply, and a later transfer for the same URL may exist.
        // Comparing the reply keeps each handler on its own transfer.
        if (found == transfers_.end() || found->reply != reply)
            return;
        found->body += reply->readAll();
        tooLarge(found->body.size());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        auto found = transfers_.find(url);
        if (found == transfers_.end() || found->reply != reply)
            return;
        found->body += reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Success needs no network error and a 2xx status. A 404, or a reply with no HTTP status
        // (read as 0), is a failure.
        complete(url, reply->error() == QNetworkReply::NoError && status >= 200 && status < 300);
    });
    // The timer has the reply as its context, so it is dropped once the reply is deleted.
    // Otherwise it ends the exchange deadlineMs after start, however slowly data drips.
    QTimer::singleShot(limits_.deadlineMs, reply, [this, reply, url] {
        auto found = transfers_.find(url);
        if (found != transfers_.end() && found->reply == reply)
            complete(url, false);
    });
}

void ArtworkWorker::complete(const QString& url, bool ok)
{
    auto found = transfers_.find(url);
    if (found == transfers_.end())
        return;
    // The transfer is moved out and erased first, so the reply's handlers find nothing and pump
    // sees the slot free.
    Transfer transfer = std::move(*found);
    transfers_.erase(found);
    transfer.reply->disconnect(this);
    // The reply is still running when tooLarge or the deadline ended it.
    if (transfer.reply->isRunning())
        transfer.reply->abort();
    // deleteLater is used because complete can run inside one of this reply's own signal handlers.
    transfer.reply->deleteLater();
    QImage decoded;
    if (ok && !transfer.jobs.empty())
        decoded = decode(transfer.body, transfer.jobs.front().box);
    if (decoded.isNull()) {
        failures_.insert(url, clock_.elapsed());
        // Above 4096 entries the whole map is cleared, which bounds its size; the forgotten URLs
        // may then be fetched again.
        if (failures_.size() > 4096)
            failures_.clear();
    } else {
        // The raw body is stored, not the image, so a later request for another box decodes it at
        // its own size.
        storeDisk(url, transfer.body);
    }
    for (const Job& job : transfer.jobs) {
        // On failure every job gets the null image. Jobs sharing the first job's box reuse its
        // decoded image; the others decode the body again for their own box.
        if (decoded.isNull() || job.box == transfer.jobs.front().box)
            answer(job, decoded);
        else
            answer(job, decode(transfer.body, job.box));
    }
    // The slot this transfer held goes to the next queued job.
    pump();
}
