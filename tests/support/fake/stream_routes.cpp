/*
 * Answers the playback routes for an HttpTestServer handler from one media file that is sized and
 * partly read once, at construction. Each call first counts the request against its path, then
 * returns 503 for everything while down, and otherwise maps the path to a ServerReply: the file
 * itself, the file with a truncation point, a one-time file, fixed page and picture bodies, an
 * empty body, a self-redirect, or the file's head followed by random bytes. Unknown paths get 404.
 */
#include "support/fake/stream_routes.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

// A 1 × 1 PNG picture.
const QByteArray pngBytes = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

QByteArray garbage(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(11);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace

StreamRoutes::StreamRoutes(QString mediaPath) : media_(std::move(mediaPath))
{
    QFile file(media_);
    if (file.open(QIODevice::ReadOnly)) {
        size_ = file.size();
        // head_ is the first third of the file. If the file cannot be opened, size_ stays 0 and
        // head_ stays empty, so /spoiled.ts then serves an empty body.
        head_ = file.read(size_ / 3);
    }
}

ServerReply StreamRoutes::answer(const ServedRequest& request)
{
    // Counting happens before the down check, so hits() also includes requests answered 503 while
    // down.
    const int hit = ++hits_[request.path];
    if (down_)
        return ServerReply::error(503);
    const QString& path = request.path;
    if (path == u"/media.mkv")
        return ServerReply::file(media_, "video/x-matroska");
    if (path == u"/cut.mkv") {
        ServerReply reply = ServerReply::file(media_, "video/x-matroska");
        if (cut_) {
            // "bytes=N-": the body starts at N
            const QByteArray range = request.headers.value("range");
            // A missing Range header, or one without "bytes=", counts as starting at 0.
            const qint64 from = range.startsWith("bytes=") ? range.mid(6).split('-').value(0).toLongLong() : 0;
            // Keeps the cut at the same absolute byte whatever the resume offset. With a cut of
            // 1000 and "bytes=400-", 600 bytes are sent; a start past the cut gives 0.
            reply.truncateAfter = std::max<qint64>(*cut_ - from, 0);
        }
        return reply;
    }
    if (path == u"/gone.ts")
        return hit == 1 ? ServerReply::file(media_, "video/mp2t") : ServerReply::error(503);
    if (path == u"/page.html")
        return ServerReply::html("<!doctype html><html><body><h1>Not a stream</h1></body></html>");
    if (path == u"/image.png")
        return ServerReply::text(pngBytes, "image/png");
    if (path == u"/empty.ts")
        return ServerReply::text({}, "video/mp2t");
    if (path == u"/loop.ts")
        return ServerReply::redirect(QStringLiteral("/loop.ts"));
    if (path == u"/spoiled.ts") {
        // The garbage is as long as the whole file, and head_ comes before it. A 900-byte file
        // gives 300 real bytes and then 900 random ones.
        ServerReply reply = ServerReply::text(garbage(qsizetype(size_)), "video/mp2t");
        reply.prefix = head_;
        return reply;
    }
    return ServerReply::error(404);
}
