/*
 * The fake HTTP server must answer whole bodies, byte ranges and unknown paths. A handler serves
 * "0123456789" at /file.bin with ranges turned on and returns 404 for anything else. Each table
 * row sends one GET, waits for it to finish, and compares the status, body and Content-Range
 * against the row.
 */
#include "support/event_loop.h"
#include "support/fake/http_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The test server answers byte ranges the way players and download resumption ask for them.
TEST(HttpTestServer, ServesBodiesAndByteRanges)
{
    HttpTestServer server([](const ServedRequest& request) {
        if (request.path != QStringLiteral("/file.bin"))
            return ServerReply::error(404);
        ServerReply reply = ServerReply::text("0123456789", "application/octet-stream");
        reply.ranges = true;
        return reply;
    });
    QNetworkAccessManager network;
    const struct {
        const char* path;
        QByteArray range;
        int status;
        QByteArray body;
        QByteArray contentRange;
    } cases[] = {
        {"file.bin", {}, 200, "0123456789", {}},
        {"file.bin", "bytes=2-5", 206, "2345", "bytes 2-5/10"},
        {"file.bin", "bytes=7-", 206, "789", "bytes 7-9/10"},
        {"file.bin", "bytes=-3", 206, "789", "bytes 7-9/10"},
        {"file.bin", "bytes=8-100", 206, "89", "bytes 8-9/10"},
        {"file.bin", "bytes=10-", 416, {}, "bytes */10"},
        {"missing", {}, 404, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range.isEmpty() ? c.path : c.range.constData());
        QNetworkRequest request(QUrl(server.baseUrl() + QString::fromLatin1(c.path)));
        if (!c.range.isEmpty())
            request.setRawHeader("Range", c.range);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        // The predicate is checked while events are processed; the assertion stops the case if the
        // reply does not finish in time.
        ASSERT_TRUE(processEventsUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), c.status);
        // The body is compared only for successful replies.
        if (c.status < 400) {
            EXPECT_EQ(reply->readAll(), c.body);
        }
        EXPECT_EQ(reply->rawHeader("Content-Range"), c.contentRange);
    }
    // Seven rows must produce exactly seven requests, so each GET reached the server once.
    EXPECT_EQ(server.requests().size(), 7u);
}

} // namespace
