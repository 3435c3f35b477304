/*
 * A local HTTP/1.1 server for tests. Each accepted socket gets a Connection that collects the
 * request, records it and passes it to the handler. The resulting ServerReply then decides how the
 * bytes go out: a delay, hang-up or stall, a file or byte range, gzip, truncation, dripping on a
 * timer, or a paced write driven by `bytesWritten`. Every reply sends "Connection: close", so each
 * connection carries one request.
 */
#include "http_server.h"

#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <zlib.h>

namespace {

// Paced writes go out in 64 KiB pieces, and no more are queued once 256 KiB are waiting in the
// socket, so endless bodies never fill memory.
constexpr qint64 pieceSize = 64 * 1024;
constexpr qint64 writeAhead = 256 * 1024;

// Unknown status codes still get a reason phrase, "Status".
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// Compresses in a single Z_FINISH call; the output buffer is sized from `deflateBound` with room
// to spare, so one call is enough. It is then cut to `total_out`.
QByteArray gzipBytes(const QByteArray& bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

ServerReply ServerReply::json(QByteArray body, int status)
{
    return text(std::move(body), "application/json", status);
}

ServerReply ServerReply::text(QByteArray body, QByteArray contentType, int status)
{
    ServerReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.header("Content-Type", std::move(contentType));
    return reply;
}

ServerReply ServerReply::html(QByteArray body, int status)
{
    return text(std::move(body), "text/html; charset=utf-8", status);
}

ServerReply ServerReply::redirect(const QString& location, int status)
{
    ServerReply reply;
    reply.status = status;
    reply.header("Location", location.toUtf8());
    return reply;
}

ServerReply ServerReply::error(int status, std::optional<QByteArray> retryAfter)
{
    auto reply = html("<html><body><h1>" + QByteArray::number(status) + " " + reason(status) + "</h1></body></html>",
                      status);
    if (retryAfter)
        reply.header("Retry-After", *retryAfter);
    return reply;
}

ServerReply ServerReply::file(const QString& path, QByteArray contentType)
{
    ServerReply reply;
    reply.filePath = path;
    reply.header("Content-Type", std::move(contentType));
    return reply;
}

// Per-socket state, created in `accept` and deleted when its socket is destroyed.
struct HttpTestServer::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    bool answered = false;
    // Set once the request has been counted in `inFlight_`, so a disconnect before the request was
    // complete does not decrement it.
    bool counted = false;
    ServerReply reply;
    // Whole body when it had to be built first (gzip, files); otherwise read from the reply's parts.
    std::optional<QByteArray> whole;
    qint64 offset = 0;   // first body byte to send (ranges)
    qint64 sent = 0;
    qint64 toSend = 0;   // bytes that will actually be sent
    qint64 declared = 0; // Content-Length

    // Reads the virtual body of prefix, then `repeat` copies of body, then suffix, without
    // building it. With a 10-byte prefix and a 4-byte body, offset 15 lands at byte (15 − 10) % 4
    // = 1 of a copy.
    QByteArray slice(qint64 from, qint64 length) const
    {
        if (whole)
            return whole->mid(from, length);
        QByteArray out;
        const qint64 bodyEnd = reply.prefix.size() + reply.body.size() * reply.repeat;
        while (length > 0) {
            QByteArray piece;
            if (from < reply.prefix.size()) {
                piece = reply.prefix.mid(from, length);
            } else if (from < bodyEnd) {
                const qint64 within = (from - reply.prefix.size()) % reply.body.size();
                piece = reply.body.mid(within, length);
            } else {
                piece = reply.suffix.mid(from - bodyEnd, length);
            }
            if (piece.isEmpty())
                break;
            out += piece;
            from += piece.size();
            length -= piece.size();
        }
        return out;
    }
};

// Listens right away on the given address and port; `clock_` timestamps each request relative to
// construction.
HttpTestServer::HttpTestServer(Handler handler, const QHostAddress& address, quint16 port)
    : handler_(std::move(handler)), server_(new QTcpServer(this))
{
    clock_.start();
    server_->listen(address, port);
    connect(server_, &QTcpServer::newConnection, this, &HttpTestServer::accept);
}

HttpTestServer::~HttpTestServer() = default;

quint16 HttpTestServer::port() const
{
    return server_->serverPort();
}

QString HttpTestServer::baseUrl(const QString& host) const
{
    const QString name = host.isEmpty() ? server_->serverAddress().toString() : host;
    // Always ends in '/'. The host parameter replaces the bound address, for example to test
    // name-based URLs.
    return QStringLiteral("http://%1:%2/").arg(name).arg(port());
}

void HttpTestServer::accept()
{
    // Takes every pending socket at once, because one newConnection signal can cover several.
    while (auto* socket = server_->nextPendingConnection()) {
        auto* connection = new Connection;
        connection->socket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { readRequest(connection); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, connection] { pump(connection); });
        // On disconnect, stops the drip timers owned by the socket and lets the socket delete
        // itself later; its destruction then frees the Connection.
        connect(socket, &QTcpSocket::disconnected, this, [this, connection] {
            if (connection->counted)
                --inFlight_;
            connection->socket->disconnect(this);
            for (auto* timer : connection->socket->findChildren<QTimer*>())
                timer->stop();
            connection->socket->deleteLater();
        });
        connect(socket, &QObject::destroyed, [connection] { delete connection; });
    }
}

void HttpTestServer::readRequest(Connection* connection)
{
    // Bytes keep accumulating after the request was answered, but they are never parsed.
    connection->buffer += connection->socket->readAll();
    if (connection->answered)
        return;
    const qsizetype end = connection->buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Lines are split on '\n' and each one is trimmed, which also removes the '\r'.
    const QList<QByteArray> lines = connection->buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    ServedRequest request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    const QUrl url = QUrl::fromEncoded(request.target);
    request.path = url.path();
    request.query = QUrlQuery(url);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Header names are lowercased, so handlers look them up in lowercase; a repeated header
        // keeps only its last value.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // a request with a body is answered once all of it arrived
    const qint64 bodyLength = request.headers.value("content-length").toLongLong();
    if (connection->buffer.size() < end + 4 + bodyLength)
        return;
    request.body = connection->buffer.mid(end + 4, bodyLength);
    request.receivedAtMs = clock_.elapsed();
    connection->answered = true;
    connection->counted = true;
    // `maxInFlight_` records the highest number of requests answered at the same time.
    maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
    requests_.push_back(request);
    answer(connection, request);
}

// Serves a single byte range the way players and download resumption ask for one: "first-last",
// "first-" or the last n bytes ("-n").
static void answerRange(ServerReply& reply, QByteArray& whole, const QByteArray& range)
{
    reply.header("Accept-Ranges", "bytes");
    if (!range.startsWith("bytes="))
        return;
    // A list of several ranges is not supported; only the first two dash-separated numbers count.
    const QList<QByteArray> bounds = range.mid(6).split('-');
    const qint64 size = whole.size();
    qint64 first = bounds.value(0).toLongLong();
    qint64 last = bounds.value(1).isEmpty() ? size - 1 : std::min(bounds.value(1).toLongLong(), size - 1);
    // A suffix range: with a size of 1000, "bytes=-200" gives bytes 800 to 999. "bytes=500-" gives
    // 500 to 999, and an end past the size is cut to 999.
    if (bounds.value(0).isEmpty()) {
        first = std::max<qint64>(size - bounds.value(1).toLongLong(), 0);
        last = size - 1;
    }
    // A start at or past the end answers 416 with an empty body; "bytes=1000-" on 1000 bytes is
    // such a case.
    if (first >= size || first > last) {
        reply.status = 416;
        reply.header("Content-Range", "bytes */" + QByteArray::number(size));
        whole.clear();
        return;
    }
    reply.status = 206;
    reply.header("Content-Range", "bytes " + QByteArray::number(first) + "-" + QByteArray::number(last) + "/"
                                      + QByteArray::number(size));
    whole = whole.mid(first, last - first + 1);
}

// The order of steps matters: the body source is fixed first, then the range is cut, then gzip
// compresses what remains, and only then are the sizes settled.
void HttpTestServer::answer(Connection* connection, const ServedRequest& request)
{
    connection->reply = handler_(request);
    ServerReply& reply = connection->reply;
    // A stalled reply sends nothing at all, not even the head, and the socket stays open until the
    // client gives up.
    if (reply.stall)
        return;
    if (reply.hangUp) {
        connection->socket->disconnectFromHost();
        return;
    }
    // A file that cannot be opened becomes a 404 page.
    if (!reply.filePath.isEmpty()) {
        QFile file(reply.filePath);
        if (!file.open(QIODevice::ReadOnly))
            reply = ServerReply::error(404);
        else
            connection->whole = file.readAll();
    } else if (reply.ranges) {
        // Ranges need the whole body in memory so `answerRange` can cut it.
        connection->whole = connection->slice(0, reply.bodySize());
    }
    // Files always answer Accept-Ranges and honor a Range header; other bodies do so only when
    // `ranges` is set. A request without a Range header gets the full body with status 200.
    if (connection->whole && (reply.ranges || !reply.filePath.isEmpty()))
        answerRange(reply, *connection->whole, request.headers.value("range"));
    // Only Gzip::encoded adds the Content-Encoding header; any other mode except none sends
    // compressed bytes without announcing them.
    if (reply.gzip != ServerReply::Gzip::none) {
        connection->whole = gzipBytes(connection->slice(0, connection->whole ? connection->whole->size() : reply.bodySize()));
        if (reply.gzip == ServerReply::Gzip::encoded)
            reply.header("Content-Encoding", "gzip");
    }
    const qint64 size = connection->whole ? connection->whole->size() : reply.bodySize();
    connection->declared = size;
    connection->toSend = size;
    // Content-Length promises more than is sent. For example, 100 bytes truncated after 40
    // declares 100 and sends 40, while truncating after 150 declares 101 and sends 100.
    if (reply.truncateAfter) {
        connection->toSend = std::min(*reply.truncateAfter, size);
        connection->declared = std::max(size, connection->toSend + 1);
    }
    // Sends only the first bytes but keeps the real length, and `finish` leaves the socket open,
    // so the client waits for the rest.
    if (reply.stallAfter)
        connection->toSend = std::min(*reply.stallAfter, size);
    // HEAD sends nothing after the head, yet keeps the full Content-Length.
    if (request.method == "HEAD")
        connection->toSend = 0;

    // QPointer guards against the socket having been deleted during the delay; a socket that
    // disconnected gets no head.
    if (reply.delayMs > 0) {
        QPointer<QTcpSocket> socket = connection->socket;
        QTimer::singleShot(reply.delayMs, this, [this, socket, connection] {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                sendHead(connection);
        });
    } else {
        sendHead(connection);
    }
}

// Content-Length always comes from `declared`, after the reply's own headers, so truncated replies
// can announce more bytes than they send.
void HttpTestServer::sendHead(Connection* connection)
{
    const ServerReply& reply = connection->reply;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + reason(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(connection->declared) + "\r\n";
    head += "Connection: close\r\n\r\n";
    connection->socket->write(head);
    // Dripping sends `dripBytes` per timer tick instead of pacing by `bytesWritten`; the timer
    // belongs to the socket, so it dies with it.
    if (reply.dripBytes > 0) {
        auto* timer = new QTimer(connection->socket);
        connect(timer, &QTimer::timeout, this, [this, connection, timer] {
            const qint64 length = std::min<qint64>(connection->reply.dripBytes, connection->toSend - connection->sent);
            if (length > 0) {
                connection->socket->write(connection->slice(connection->sent, length));
                connection->sent += length;
            }
            if (connection->sent >= connection->toSend) {
                timer->stop();
                finish(connection, !connection->reply.stallAfter);
            }
        });
        timer->start(reply.dripIntervalMs);
        return;
    }
    pump(connection);
}

// Called after the head and again on every `bytesWritten`; dripped and stalled replies are skipped
// because their timer or stall controls sending.
void HttpTestServer::pump(Connection* connection)
{
    if (!connection->answered || connection->reply.dripBytes > 0 || connection->reply.stall)
        return;
    // Stops queuing at 256 KiB of unsent data, and the next `bytesWritten` continues from `sent`.
    while (connection->sent < connection->toSend && connection->socket->bytesToWrite() < writeAhead) {
        const QByteArray piece = connection->slice(connection->sent, std::min(pieceSize, connection->toSend - connection->sent));
        connection->socket->write(piece);
        connection->sent += piece.size();
    }
    if (connection->sent >= connection->toSend)
        finish(connection, !connection->reply.stallAfter);
}

// Closing happens only while still connected; with `close` false, a stalled body keeps the socket
// open.
void HttpTestServer::finish(Connection* connection, bool close)
{
    if (close && connection->socket->state() == QAbstractSocket::ConnectedState)
        connection->socket->disconnectFromHost();
}
