#pragma once

// Artwork for tiles, fetched and decoded off the interface thread. The network, the disk cache and
// decoding live on one worker thread with its own network access manager; decoded images are kept
// in a memory cache on the interface thread. Both caches are bounded by bytes. A URL that fails
// (an error status, a hang, a redirect loop, a body over the limit, something that is not an
// image) gives a null image, so the tile keeps its placeholder, and is not asked again for a while.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QThread;
class ArtworkWorker;

struct ArtworkLimits {
    qint64 memoryBytes = 96LL << 20;
    qint64 diskBytes = 256LL << 20;
    // Posters are small: a body over this is not artwork.
    qint64 downloadBytes = 8LL << 20;
    // Nothing arrived for this long; and the whole exchange, however slowly it drips.
    int idleTimeoutMs = 10'000;
    int deadlineMs = 30'000;
    int redirects = 5;
    int concurrent = 6;
    // Decoded images never exceed this many pixels on a side, and sources above this many pixels
    // in all are refused before decoding.
    int largestSide = 1024;
    qint64 largestSourcePixels = 40'000'000;
    // How long a failed URL is answered from memory before it is asked again.
    int failureMemoryMs = 10 * 60'000;
};

class ArtworkLoader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QImage&)>;

    // The process's loader, caching under the user's cache directory.
    static ArtworkLoader& shared();

    ArtworkLoader(QString diskDirectory, ArtworkLimits limits = {}, QObject* parent = nullptr);
    ~ArtworkLoader() override;

    // Asks for the image at `url` ("http…" or "file:…") scaled to cover `box` (device pixels).
    // `done` runs on this thread while `context` lives, at once when the image is in memory. The
    // answer is the ticket to cancel with; 0 when it was answered at once.
    quint64 request(const QString& url, QSize box, QObject* context, Done done);
    void cancel(quint64 ticket);

    qint64 memoryBytes() const { return memory_.totalCost() * 1024LL; }
    // Bytes stored on disk, as the worker last counted them.
    qint64 diskBytes() const;
    // Network requests sent so far (for tests and the benchmark).
    int requestsSent() const;

private:
    struct Waiter {
        QPointer<QObject> context;
        Done done;
    };
    void deliver(quint64 ticket, const QImage& image);
    static QString keyOf(const QString& url, QSize box);

    ArtworkLimits limits_;
    QThread* thread_;
    ArtworkWorker* worker_;
    QCache<QString, QImage> memory_;  // cost in KiB
    QHash<quint64, Waiter> waiting_;
    QHash<quint64, QString> keys_;
    quint64 nextTicket_ = 1;
};
