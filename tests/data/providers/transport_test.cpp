/*
 * Tests IoTransport on its own, without the gate, against local test servers and raw sockets. Each
 * test sends requests through fetch or transport.call and checks either the HttpResponse or the
 * TransportError thrown, in collected and streamed modes where they differ. The cases cover
 * headers and the user agent, UTF-8 decoding across split chunks, error bodies, the redirect limit
 * and allowed schemes, timeouts and broken exchanges, TLS handshake failure, gzip handling,
 * exceptions from the chunk consumer, and body bounds measured against the process's peak memory.
 */
#include "data/providers/http.h"
#include "data/providers/provider_errors.h"
#include "support/event_loop.h"
#include "support/fake/hostile_bodies.h"
#include "support/fake/http_server.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

// Result of one exchange: the response on success or the caught TransportError, plus the text and
// number of chunks handed to onChunk when streaming.
struct Served {
    HttpResponse response;
    std::optional<TransportError> failure;
    QString chunks;
    int chunkCount = 0;
};

// onChunk appends to served by reference. runTask finishes the exchange before fetch returns, so
// served is still alive for every piece.
Served fetch(IoTransport& transport, const QString& url, bool stream = false, std::chrono::milliseconds timeout = 5s)
{
    Served served;
    HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    if (stream)
        request.onChunk = [&served](const QString& piece) {
            served.chunks += piece;
            ++served.chunkCount;
        };
    try {
        served.response = runTask(transport.call(request));
    } catch (const TransportError& error) {
        served.failure = error;
    }
    return served;
}

} // namespace

TEST(IoTransport, CollectsBodyWithUserAgentAndHeaders)
{
    HttpTestServer server([](const ServedRequest&) {
        // Retry-After is sent with mixed case, so the lookup with "retry-after" below shows that
        // header names match without regard to case.
        return ServerReply::json(R"({"ok":true})").header("Retry-After", "120");
    });
    IoTransport transport;
    const auto served = fetch(transport, server.baseUrl() + "player_api.php?x=1");
    ASSERT_FALSE(served.failure);
    EXPECT_EQ(served.response.statusCode, 200);
    EXPECT_EQ(served.response.text(), QStringLiteral(R"({"ok":true})"));
    EXPECT_EQ(served.response.header("retry-after"), QStringLiteral("120"));
    EXPECT_EQ(served.response.header("X-Missing"), std::nullopt);
    EXPECT_EQ(served.response.url.toString(), server.baseUrl() + "player_api.php?x=1");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].headers.value("user-agent"), "OLVA/1.0 (Desktop)");
}

TEST(IoTransport, DecodesUtf8ReplacingMalformedBytesInCollectedAndStreamedBodies)
{
    // every piece is 1 byte long, so each multibyte sequence arrives split across pieces
    const QByteArray text = "Ночь — 夜の港 😀 é";
    // pieces decode exactly as the whole body would: each malformed byte becomes U+FFFD
    const struct {
        QByteArray body;
        QString expected;
    } cases[] = {
        {text, QStringLiteral("Ночь — 夜の港 😀 é")},
        {"a\xff" "b", QStringLiteral("a\uFFFDb")},
        {"cut \xe2\x82", QStringLiteral("cut \uFFFD\uFFFD")},
        {"\xe2\x82" "A", QStringLiteral("\uFFFD\uFFFDA")},
    };
    // Rows cover clean text, a lone invalid byte, a sequence cut off at the end of the body, and a
    // sequence cut off before a plain letter.
    for (const auto& c : cases) {
        HttpTestServer server([&](const ServedRequest&) {
            auto reply = ServerReply::text(c.body);
            // One byte every 3 ms splits each multibyte character across pieces.
            reply.dripBytes = 1;
            reply.dripIntervalMs = 3;
            return reply;
        });
        IoTransport transport;
        const auto streamed = fetch(transport, server.baseUrl(), true);
        ASSERT_FALSE(streamed.failure) << c.body.toStdString();
        EXPECT_EQ(streamed.chunks, c.expected) << c.body.toStdString();
        // Only the long text must arrive in more than one chunk; the short rows need at least one.
        EXPECT_GT(streamed.chunkCount, c.body == text ? 1 : 0);
        // Streaming hands the body to onChunk and leaves response.body empty.
        EXPECT_TRUE(streamed.response.body.isEmpty());
        // The same server, asked again without onChunk, collects the body whole.
        const auto collected = fetch(transport, server.baseUrl());
        EXPECT_EQ(collected.response.text(), c.expected) << c.body.toStdString();
    }
}

TEST(IoTransport, ErrorStatusBodiesAreNeitherStreamedNorCollected)
{
    HttpTestServer server([](const ServedRequest& request) {
        if (request.path == "/moved")
            return ServerReply::text("moved", "text/plain", 304);
        return ServerReply::error(404);
    });
    IoTransport transport;
    // Even with onChunk set, a 404 hands nothing to it.
    const auto streamed = fetch(transport, server.baseUrl() + "missing", true);
    ASSERT_FALSE(streamed.failure);
    EXPECT_EQ(streamed.response.statusCode, 404);
    EXPECT_EQ(streamed.chunkCount, 0);
    EXPECT_TRUE(streamed.response.body.isEmpty());
    const auto collected = fetch(transport, server.baseUrl() + "missing");
    EXPECT_EQ(collected.response.statusCode, 404);
    EXPECT_TRUE(collected.response.body.isEmpty());
}

TEST(IoTransport, FollowsAtMostFiveRedirectsAndReportsTheFinalUrl)
{
    // /hop/N redirects to /hop/N-1 (relative), /hop/0 answers
    HttpTestServer server([](const ServedRequest& request) {
        if (request.path == "/loop")
            return ServerReply::redirect("/loop");
        // section('/', 2) takes the part after "/hop/", so "/hop/5" gives 5.
        const int left = request.path.section('/', 2).toInt();
        if (left == 0)
            return ServerReply::text("arrived");
        // Odd counts use 301 and even ones 307, so both redirect kinds are followed.
        return ServerReply::redirect(QStringLiteral("/hop/%1").arg(left - 1), left % 2 ? 301 : 307);
    });
    IoTransport transport;
    // hop/5 takes five redirects to reach /hop/0, the most allowed; hop/6 would need six.
    const auto five = fetch(transport, server.baseUrl() + "hop/5");
    ASSERT_FALSE(five.failure);
    EXPECT_EQ(five.response.text(), "arrived");
    // url is the final address reached, not the one requested.
    EXPECT_EQ(five.response.url.toString(), server.baseUrl() + "hop/0");
    for (const auto* path : {"hop/6", "loop"}) {
        const auto tooMany = fetch(transport, server.baseUrl() + path);
        ASSERT_TRUE(tooMany.failure) << path;
        EXPECT_FALSE(tooMany.failure->tlsFailure());
        EXPECT_EQ(tooMany.failure->message(), "Transport failure");
    }
}

TEST(IoTransport, FailuresOfTheExchange)
{
    const struct {
        const char* name;
        std::function<void(ServerReply&)> misbehave;
        QString message;
    } cases[] = {
        {"stall before the head", [](ServerReply& r) { r.stall = true; }, "Timed out"},
        {"stall inside the body", [](ServerReply& r) { r.stallAfter = 3; }, "Timed out"},
        // a steady drip never idles, yet the whole exchange has a limit
        {"slow drip", [](ServerReply& r) { r.dripBytes = 1; r.dripIntervalMs = 20; }, "Timed out"},
        {"truncated body", [](ServerReply& r) { r.truncateAfter = 4; }, "Transport failure"},
        {"hang up", [](ServerReply& r) { r.hangUp = true; }, "Transport failure"},
    };
    // Each server sends 200 bytes of 'x' and misbehaves as its row says. With the 400 ms limit,
    // the drip needs 200 × 20 ms = 4000 ms and times out.
    for (const auto& c : cases) {
        HttpTestServer server([&](const ServedRequest&) {
            auto reply = ServerReply::text(QByteArray(200, 'x'));
            c.misbehave(reply);
            return reply;
        });
        IoTransport transport;
        // Each failure is checked both collected and streamed, with one transport reused for both.
        for (const bool stream : {false, true}) {
            const auto served = fetch(transport, server.baseUrl(), stream, 400ms);
            ASSERT_TRUE(served.failure) << c.name;
            EXPECT_EQ(served.failure->message(), c.message) << c.name;
            EXPECT_FALSE(served.failure->tlsFailure()) << c.name;
        }
    }
}

TEST(IoTransport, RefusedConnectionIsATransportFailure)
{
    // Listening and then closing gives a port on which nothing listens, so the connection is
    // refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const auto port = closed.serverPort();
    closed.close();
    IoTransport transport;
    const auto served = fetch(transport, QStringLiteral("http://127.0.0.1:%1/").arg(port));
    ASSERT_TRUE(served.failure);
    EXPECT_EQ(served.failure->message(), "Transport failure");
    EXPECT_FALSE(served.failure->tlsFailure());
}

TEST(IoTransport, TlsHandshakeFailureIsMarked)
{
    // a server that answers the handshake with plain text
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    // The socket replies to the client's first bytes with a plain HTTP response, so the TLS
    // handshake fails.
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        auto* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
        });
    });
    IoTransport transport;
    const auto served = fetch(transport, QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort()));
    ASSERT_TRUE(served.failure);
    EXPECT_TRUE(served.failure->tlsFailure());
    EXPECT_EQ(served.failure->message(), "Transport failure");
}

TEST(IoTransport, GzipIsUndoneOnlyWhenTheContentEncodingSaysSo)
{
    // 50 copies of a JSON text with non-ASCII letters, so the decoded text is checked as well as
    // the bytes.
    const QByteArray body = QByteArray("{\"name\":\"Ночь\"}").repeated(50);
    HttpTestServer server([&](const ServedRequest& request) {
        auto reply = ServerReply::json(body);
        // Only /labelled sends the gzip body with a Content-Encoding label; /unlabelled sends it
        // without one.
        reply.gzip = request.path == "/labelled" ? ServerReply::Gzip::encoded : ServerReply::Gzip::unlabelled;
        return reply;
    });
    IoTransport transport;
    EXPECT_EQ(fetch(transport, server.baseUrl() + "labelled").response.body, body);
    EXPECT_EQ(fetch(transport, server.baseUrl() + "labelled", true).chunks, QString::fromUtf8(body));
    const auto raw = fetch(transport, server.baseUrl() + "unlabelled").response.body;
    // Without the label, the compressed bytes come back unchanged.
    EXPECT_EQ(raw, gzipBytes(body));
}

TEST(IoTransport, AFailureInsideTheChunkConsumerEndsTheExchange)
{
    HttpTestServer server([](const ServedRequest&) {
        ServerReply reply = ServerReply::text("x");
        // Ten million repeats keep the body going long after the second piece.
        reply.repeat = 10'000'000;
        return reply;
    });
    IoTransport transport;
    HttpRequest request;
    request.url = server.baseUrl();
    int pieces = 0;
    request.onChunk = [&](const QString&) {
        // The exception thrown at the second piece ends the call. It comes out of runTask as the
        // same runtime_error, and no third piece is handed over.
        if (++pieces == 2)
            throw std::runtime_error("parser gave up");
    };
    EXPECT_THROW(runTask(transport.call(request)), std::runtime_error);
    EXPECT_EQ(pieces, 2);
}

TEST(IoTransport, RedirectsAreFollowedOnlyToHttpAndHttps)
{
    QTemporaryDir dir;
    QFile secret(dir.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("local secret");
    secret.close();
    // Each target uses a scheme other than http or https: a local file, inline data, a Qt resource
    // and FTP.
    const QString targets[] = {
        QUrl::fromLocalFile(secret.fileName()).toString(),
        "data:text/plain,local%20secret",
        "qrc:/secret.txt",
        "ftp://127.0.0.1/secret.txt",
    };
    for (const auto& target : targets) {
        HttpTestServer server([&](const ServedRequest&) { return ServerReply::redirect(target); });
        IoTransport transport;
        for (const bool stream : {false, true}) {
            const auto served = fetch(transport, server.baseUrl(), stream);
            ASSERT_FALSE(served.failure) << target.toStdString();
            // the redirect is the answer, as any redirect that was not followed
            EXPECT_EQ(served.response.statusCode, 302) << target.toStdString();
            EXPECT_EQ(served.response.url.toString(), server.baseUrl()) << target.toStdString();
            EXPECT_FALSE(served.response.body.contains("secret")) << target.toStdString();
            EXPECT_EQ(served.chunkCount, 0) << target.toStdString();
        }
    }
}

TEST(IoTransport, ProxyAuthenticationStatusIsAnAnswer)
{
    // A 407 comes back as a response and not a TransportError; how it fails is left to the caller.
    HttpTestServer server([](const ServedRequest&) { return ServerReply::error(407); });
    IoTransport transport;
    const auto served = fetch(transport, server.baseUrl());
    ASSERT_FALSE(served.failure);
    EXPECT_EQ(served.response.statusCode, 407);
}

namespace {

// ru_maxrss is the process's peak resident size, here in kilobytes, scaled to bytes. A peak never
// falls, so a difference measures only new growth.
qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

TEST(IoTransport, BodiesStopAtTheirBoundAsTheyArrive)
{
    // A 16 MiB bound, while the gzip body inflates to 512 MiB of zeros.
    constexpr qint64 bound = qint64(16) << 20;
    const QByteArray bomb = gzipOfZeros(qint64(512) << 20);
    const struct {
        const char* name;
        std::function<ServerReply()> reply;
    } bodies[] = {
        {"gzip bomb", [&] { return ServerReply::json(bomb).header("Content-Encoding", "gzip"); }},
        {"endless body", [] { return endlessBody(); }},
    };
    // Each body is read three ways: collected into the response, streamed as text chunks, and
    // streamed as raw bytes.
    enum class Mode { collected, chunks, bytes };
    for (const auto& body : bodies) {
        HttpTestServer server([&](const ServedRequest&) { return body.reply(); });
        IoTransport transport;
        for (const Mode mode : {Mode::collected, Mode::chunks, Mode::bytes}) {
            SCOPED_TRACE(std::string(body.name) + " " + std::to_string(int(mode)));
            const qint64 peakBefore = peakResidentBytes();
            HttpRequest request;
            request.url = server.baseUrl();
            request.timeout = std::chrono::seconds(60);
            request.maxBodyBytes = bound;
            qint64 handed = 0;
            if (mode == Mode::chunks)
                request.onChunk = [&](const QString& piece) { handed += piece.size(); };
            if (mode == Mode::bytes)
                request.onBytes = [&](QByteArrayView piece) { handed += piece.size(); };
            try {
                runTask(transport.call(request));
                ADD_FAILURE() << "the whole body was read";
            } catch (const TransportError& error) {
                // Each way must end in a tooLarge refusal within the 60 s timeout.
                EXPECT_EQ(error.refusal(), TransportError::Refusal::tooLarge);
                EXPECT_FALSE(error.tlsFailure());
            }
            // Streaming stops at the bound too: at most 16 MiB is handed to the consumer.
            EXPECT_LE(handed, bound);
            // nothing near the inflated size was ever held
            EXPECT_LT(peakResidentBytes() - peakBefore, 4 * bound);
        }
    }
}
