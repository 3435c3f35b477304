/*
 * Serves decoded artwork from a memory cache keyed by box size and URL, or else sends the fetch to
 * a worker on its own low-priority thread. A request answered from the cache calls back at once
 * and returns ticket 0. Otherwise the callback and key are kept under a new ticket until the
 * worker's finished signal arrives, queued onto the loader's thread. Cancel drops the waiter and
 * asks the worker to stop.
 */
#include "ui/art/artwork_loader.h"

#include "ui/art/artwork_worker.h"

#include <QStandardPaths>
#include <QThread>

ArtworkLoader& ArtworkLoader::shared()
{
    static ArtworkLoader* loader = new ArtworkLoader(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/artwork"));
    return *loader;
}

ArtworkLoader::ArtworkLoader(QString diskDirectory, ArtworkLimits limits, QObject* parent)
    : QObject(parent), limits_(limits), thread_(new QThread(this)),
      worker_(new ArtworkWorker(std::move(diskDirectory), limits))
{
    // Cache cost is counted in kilobytes. Deliver charges each image its size in kilobytes plus
    // one, so even tiny images count.
    memory_.setMaxCost(qsizetype(limits.memoryBytes / 1024));
    worker_->moveToThread(thread_);
    // The worker has no parent, so it is deleted on its own thread once that thread finishes.
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &ArtworkWorker::finished, this,
            [this](quint64 ticket, const QImage& image) {
                // A result for a ticket already cancelled or delivered is dropped.
                if (waiting_.contains(ticket))
                    deliver(ticket, image);
            },
            Qt::QueuedConnection);
    thread_->setObjectName(QStringLiteral("artwork"));
    thread_->start(QThread::LowPriority);
}

ArtworkLoader::~ArtworkLoader()
{
    thread_->quit();
    thread_->wait();
}

QString ArtworkLoader::keyOf(const QString& url, QSize box)
{
    // For example, a 192x256 box gives the key "192x256 " followed by the URL.
    return QStringLiteral("%1x%2 ").arg(box.width()).arg(box.height()) + url;
}

quint64 ArtworkLoader::request(const QString& url, QSize box, QObject* context, Done done)
{
    const QString key = keyOf(url, box);
    // Only non-null images are cached, so a failed load is requested again next time.
    if (const QImage* cached = memory_.object(key)) {
        done(*cached);
        return 0;
    }
    const quint64 ticket = nextTicket_++;
    waiting_.insert(ticket, {context, std::move(done)});
    keys_.insert(ticket, key);
    QMetaObject::invokeMethod(worker_, [worker = worker_, ticket, url, box] { worker->fetch(ticket, url, box); },
                              Qt::QueuedConnection);
    return ticket;
}

void ArtworkLoader::cancel(quint64 ticket)
{
    if (!waiting_.remove(ticket))
        return;
    keys_.remove(ticket);
    QMetaObject::invokeMethod(worker_, [worker = worker_, ticket] { worker->cancel(ticket); }, Qt::QueuedConnection);
}

void ArtworkLoader::deliver(quint64 ticket, const QImage& image)
{
    const Waiter waiter = waiting_.take(ticket);
    const QString key = keys_.take(ticket);
    if (!image.isNull())
        memory_.insert(key, new QImage(image), qsizetype(image.sizeInBytes() / 1024) + 1);
    // The callback is skipped once its context object is gone, but the image is still cached.
    if (waiter.context && waiter.done)
        waiter.done(image);
}

qint64 ArtworkLoader::diskBytes() const
{
    return worker_->diskBytes;
}

int ArtworkLoader::requestsSent() const
{
    return worker_->requestsSent;
}
