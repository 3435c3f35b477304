/*
 * Runs ArtworkLoader against a local HTTP test server to check that every request gets an answer
 * within its limits and that both caches stay bounded. fetch() makes one request with a callback
 * tied to a short-lived context object, then pumps events until the callback runs or 8 seconds
 * pass. smallLimits() sets sizes and timeouts low enough that each bound is reached within a test.
 * A QTemporaryDir gives each loader its own disk cache, and a second loader on the same path reads
 * that cache back.
 */
#include "ui/art/artwork_loader.h"

#include "support/event_loop.h"
#include "support/fake/hostile_bodies.h"
#include "support/fake/http_server.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray png(QSize size, QColor colour)
{
    // Encodes a solid image of the given size as PNG bytes, so the server can serve real,
    // decodable images of chosen dimensions.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Limits small enough that every bound is reached within a test.
ArtworkLimits smallLimits()
{
    ArtworkLimits limits;
    // Sets 2 MB for decoded images in memory, 64 KB on disk and 1 MB per download. The huge.png
    // reply, a 1 MB body sent 50 times, is far over the download bound.
    limits.memoryBytes = 2LL << 20;
    limits.diskBytes = 64LL << 10;
    limits.downloadBytes = 1LL << 20;
    // A download ends after 400 ms without data, or after 1500 ms in any case. The stalled reply
    // reaches the first limit, while a byte every 100 ms never does and is stopped only by the
    // second.
    limits.idleTimeoutMs = 400;
    limits.deadlineMs = 1500;
    limits.redirects = 3;
    return limits;
}

struct Answer {
    bool arrived = false;
    QImage image;
};

// The callback writes answer and the wait predicate reads it. If nothing arrives within 8000 ms,
// arrived stays false and the image stays null.
Answer fetch(ArtworkLoader& loader, const QString& url, QSize box = {200, 300})
{
    QObject context;
    Answer answer;
    loader.request(url, box, &context, [&](const QImage& image) {
        answer.arrived = true;
        answer.image = image;
    });
    processEventsUntil([&] { return answer.arrived; }, 8000);
    return answer;
}

} // namespace

TEST(ArtworkLoader, BadArtworkGivesThePlaceholderWithinItsBounds)
{
    const QByteArray poster = png({400, 600}, Qt::darkCyan);
    HttpTestServer server([&](const ServedRequest& request) {
        if (request.path == u"/poster.png")
            return ServerReply::text(poster, "image/png");
        if (request.path == u"/missing.png")
            return ServerReply::error(404);
        if (request.path == u"/hang.png") {
            ServerReply reply;
            reply.stall = true;
            return reply;
        }
        if (request.path == u"/drip.png") {
            // a byte every 100 ms: never idle, never done
            ServerReply reply = ServerReply::text(QByteArray(100000, 'x'), "image/png");
            reply.dripBytes = 1;
            reply.dripIntervalMs = 100;
            return reply;
        }
        if (request.path == u"/loop.png")
            return ServerReply::redirect(u"/loop.png"_s);
        if (request.path == u"/huge.png") {
            // 50 MB announced and sent
            ServerReply reply = ServerReply::text(QByteArray(1 << 20, 'x'), "image/png");
            reply.repeat = 50;
            return reply;
        }
        if (request.path == u"/endless.png")
            return endlessBody("image/png");
        if (request.path == u"/page.html")
            return ServerReply::html("<html><body>Not found</body></html>");
        return ServerReply::error(500);
    });
    QTemporaryDir dir;
    ArtworkLoader loader(dir.path(), smallLimits());
    const QString base = server.baseUrl();

    const Answer good = fetch(loader, base + u"poster.png"_s);
    ASSERT_FALSE(good.image.isNull());
    // decoded at about the tile's size, not the source's
    EXPECT_EQ(good.image.size(), QSize(200, 300));

    struct Case {
        const char* path;
    };
    // Each bad source must still call back with a null image: an HTTP error, a stall, a drip, a
    // redirect loop, an oversized or endless body, an HTML page, and an unknown path the server
    // answers with 500.
    for (const Case& c : {Case{"missing.png"}, Case{"hang.png"}, Case{"drip.png"}, Case{"loop.png"},
                          Case{"huge.png"}, Case{"endless.png"}, Case{"page.html"}, Case{"unknown"}}) {
        SCOPED_TRACE(c.path);
        const Answer answer = fetch(loader, base + QString::fromLatin1(c.path));
        EXPECT_TRUE(answer.arrived);
        EXPECT_TRUE(answer.image.isNull());
    }
    // A URL with another scheme, an unparsable string and a file URL get the same null answer.
    for (const QString& url : {u"ftp://127.0.0.1/x.png"_s, u"not a url"_s, u"file:///nonexistent.png"_s}) {
        SCOPED_TRACE(url.toStdString());
        const Answer answer = fetch(loader, url);
        EXPECT_TRUE(answer.arrived);
        EXPECT_TRUE(answer.image.isNull());
    }

    // a failed URL is not asked again at once
    const int sent = loader.requestsSent();
    EXPECT_TRUE(fetch(loader, base + u"missing.png"_s).image.isNull());
    EXPECT_EQ(loader.requestsSent(), sent);
    EXPECT_LE(loader.diskBytes(), smallLimits().diskBytes);
}

TEST(ArtworkLoader, BothCachesStayWithinTheirBoundsAndServeRepeats)
{
    HttpTestServer server([](const ServedRequest& request) {
        // The file number sets both the width (300 + n) and a hue, so the 40 images differ in size
        // and colour; for example, 39.png is 339x450.
        const int n = request.path.mid(1).section(u'.', 0, 0).toInt();
        return ServerReply::text(png({300 + n, 450}, QColor::fromHsv(n * 7 % 360, 200, 200)), "image/png");
    });
    QTemporaryDir dir;
    const ArtworkLimits limits = smallLimits();
    {
        ArtworkLoader loader(dir.path(), limits);
        for (int n = 0; n < 40; ++n)
            ASSERT_FALSE(fetch(loader, server.baseUrl() + QString::number(n) + u".png"_s, {300, 450}).image.isNull());
        EXPECT_LE(loader.memoryBytes(), limits.memoryBytes);
        EXPECT_LE(loader.diskBytes(), limits.diskBytes);
        EXPECT_GT(loader.diskBytes(), 0);

        // the newest image is in memory: no request, answered at once
        const int sent = loader.requestsSent();
        QObject context;
        bool atOnce = false;
        // A hit in the memory cache calls back inside request() itself and returns ticket 0, since
        // no pending request is left to cancel.
        const quint64 ticket = loader.request(server.baseUrl() + u"39.png"_s, {300, 450}, &context,
                                              [&](const QImage& image) { atOnce = !image.isNull(); });
        EXPECT_EQ(ticket, 0u);
        EXPECT_TRUE(atOnce);
        EXPECT_EQ(loader.requestsSent(), sent);
    }
    // a new loader (the next start) finds the newest images on disk and keeps the bound
    ArtworkLoader restarted(dir.path(), limits);
    // The restarted loader sends no request for 39.png, so the files written by the first loader
    // must outlast it and be found again in the same directory.
    EXPECT_FALSE(fetch(restarted, server.baseUrl() + u"39.png"_s, {300, 450}).image.isNull());
    EXPECT_EQ(restarted.requestsSent(), 0);
    EXPECT_LE(restarted.diskBytes(), limits.diskBytes);
}

TEST(ArtworkLoader, ACancelledRequestIsNeverAnsweredAndFreesItsConnection)
{
    HttpTestServer server([](const ServedRequest& request) {
        if (request.path == u"/slow.png") {
            ServerReply reply;
            reply.stall = true;
            return reply;
        }
        return ServerReply::text(png({40, 60}, Qt::red), "image/png");
    });
    QTemporaryDir dir;
    ArtworkLimits limits = smallLimits();
    // Allows one connection at a time and sets long timeouts, so only cancel() can free the
    // connection that the stalled request holds.
    limits.concurrent = 1;
    limits.idleTimeoutMs = 60'000;
    limits.deadlineMs = 60'000;
    ArtworkLoader loader(dir.path(), limits);
    QObject context;
    bool cancelledAnswered = false;
    const quint64 ticket = loader.request(server.baseUrl() + u"slow.png"_s, {40, 60}, &context,
                                          [&](const QImage&) { cancelledAnswered = true; });
    // Waits until the server holds the stalled request, so the cancel hits a request already in
    // flight rather than one still queued.
    ASSERT_TRUE(processEventsUntil([&] { return server.inFlight() == 1; }));
    loader.cancel(ticket);
    // the only connection was given up, so the next tile loads at once
    EXPECT_FALSE(fetch(loader, server.baseUrl() + u"next.png"_s, {40, 60}).image.isNull());
    // The cancelled callback must not run, even though the context object it was tied to is still
    // alive.
    EXPECT_FALSE(cancelledAnswered);
}
