/*
 * Serves HTTP/1.1 on the loopback address over raw TCP sockets. Each request head and its
 * Content-Length body are parsed out of a per-connection buffer and passed as a GatewayRequest to
 * the handler, together with a callback that writes the reply later. Each accepted socket gets a
 * Connection record in connections_, freed when the socket disconnects. The busy flag keeps one
 * request in flight per connection, so pipelined requests wait in the buffer and are parsed once
 * the reply is sent. Bodies over the limit get a 413 reply and are then read and thrown away
 * before the server hangs up.
 */
#include "sync_stack/gateway_http.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>
#include <string>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {
// Largest head (request line plus headers) kept while waiting for the blank line; once the buffer
// passes this without one, the request is refused with 431 and the connection closed.
constexpr qint64 maxHeadBytes = 64 * 1024;

// Reason phrase for the status line; codes not listed fall back by class, e.g. the 431 sent by
// read gives Client Error and 504 gives Server Error.
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return status < 500 ? "Client Error" : "Server Error";
    }
}
} // namespace

// Serializes compactly and defers to the byte overload, so both forms carry the same Content-Type
// header.
GatewayReply GatewayReply::json(int status, const QJsonDocument& body)
{
    return json(status, body.toJson(QJsonDocument::Compact));
}

// Only Content-Type is set here; send adds Content-Length and Connection itself.
GatewayReply GatewayReply::json(int status, QByteArray body)
{
    GatewayReply reply;
    reply.status = status;
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    reply.body = std::move(body);
    return reply;
}

// A reply with no headers and no body; send still writes Content-Length: 0.
GatewayReply GatewayReply::empty(int status)
{
    GatewayReply reply;
    reply.status = status;
    return reply;
}

// Per-socket state, owned through connections_ from accept until the socket disconnects or the
// server is destroyed.
struct GatewayHttpServer::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    bool busy = false;  // a request is being answered; later ones wait in the buffer
    qint64 drain = 0;   // bytes of a refused body still to read before hanging up
    // Held only by the record; reply callbacks keep a weak_ptr to it, which expires when the
    // record is deleted, so a late answer to a closed connection is dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

GatewayHttpServer::GatewayHttpServer(Handler handler, qint64 maxBodyBytes, quint16 port)
    : handler_(std::move(handler))
    , maxBodyBytes_(maxBodyBytes)
    , server_(new QTcpServer(this))
{
    if (!server_->listen(QHostAddress::LocalHost, port))
        throw std::runtime_error("the gateway cannot listen on 127.0.0.1:" + std::to_string(port));
    connect(server_, &QTcpServer::newConnection, this, &GatewayHttpServer::accept);
}

// Each socket's signals to this object are cut first, so the disconnected handler cannot run
// against a record freed here; the sockets are children of the server and are deleted with it.
GatewayHttpServer::~GatewayHttpServer()
{
    for (Connection* connection : connections_) {
        connection->socket->disconnect(this);
        delete connection;
    }
}

quint16 GatewayHttpServer::port() const
{
    return server_->serverPort();
}

// Loops until no connection is pending, because one newConnection signal may stand for several
// sockets.
void GatewayHttpServer::accept()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        auto* connection = new Connection{socket};
        connections_.insert(connection);
        socket->setParent(this);
        // Turns off Nagle on the reply side, so small answers go out without waiting.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { read(connection); });
        // The record is deleted at once, but the socket only later through deleteLater, since it
        // is still emitting this signal.
        connect(socket, &QTcpSocket::disconnected, this, [this, connection] {
            connections_.erase(connection);
            connection->socket->deleteLater();
            delete connection;
        });
    }
}

// Appends what arrived and parses at most one request. Further requests in the buffer are parsed
// when the handler's reply comes back, and an incomplete head or body just waits for the next
// readyRead.
void GatewayHttpServer::read(Connection* connection)
{
    connection->buffer.append(connection->socket->readAll());
    // Acknowledge at once: a client that sends head and body in two writes waits for this ack
    // before the body (Nagle), and a delayed ack would add 40 ms to every request.
    const int quick = 1;
    ::setsockopt(int(connection->socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
    // Example: a body of length L over the limit, with 200 of its bytes already buffered after the
    // head, leaves drain at L - 200; each read subtracts what arrived and discards it until drain
    // reaches zero.
    if (connection->drain > 0) {
        // Reading the refused body lets the client see the answer instead of a reset connection.
        connection->drain -= connection->buffer.size();
        connection->buffer.clear();
        if (connection->drain <= 0)
            connection->socket->disconnectFromHost();
        return;
    }
    // While a reply is pending, new bytes only pile up; the reply callback calls read again once
    // it has sent.
    if (connection->busy)
        return;
    const qsizetype headEnd = connection->buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (connection->buffer.size() > maxHeadBytes)
            send(connection, GatewayReply::json(431, QByteArray(R"({"message":"request head too large"})")), true);
        return;
    }
    // Splitting on LF leaves the CR of each CRLF at the line end; the trimming of the request line
    // and of each header name and value removes it.
    const QList<QByteArray> lines = connection->buffer.left(headEnd).split('\n');
    // Expects exactly method, target and version; a double space or a missing part makes the count
    // differ from 3, which gives 400 and closes the connection.
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3) {
        send(connection, GatewayReply::json(400, QByteArray(R"({"message":"malformed request"})")), true);
        return;
    }
    GatewayRequest request;
    request.received.start();
    request.method = requestLine[0];
    // Header names are lower-cased; a repeated header keeps its last value because QMap::insert
    // replaces, and lines with no colon, or one at the start, are skipped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Chunked bodies are not parsed, so the end of such a body could not be found; any
    // Transfer-Encoding is refused and the connection closed.
    if (request.headers.contains("transfer-encoding")) {
        send(connection, GatewayReply::json(411, QByteArray(R"({"message":"send a Content-Length"})")), true);
        return;
    }
    // No Content-Length means an empty body; text that is not a number, or a negative number,
    // gives 400.
    bool lengthOk = true;
    const qint64 length = request.headers.contains("content-length")
                            ? request.headers.value("content-length").toLongLong(&lengthOk)
                            : 0;
    if (!lengthOk || length < 0) {
        send(connection, GatewayReply::json(400, QByteArray(R"({"message":"bad Content-Length"})")), true);
        return;
    }
    // The 413 is sent without closing so the client can finish its upload and read the answer;
    // drain counts the body bytes not yet received.
    if (length > maxBodyBytes_) {
        send(connection, GatewayReply::json(413, QByteArray(R"({"message":"payload too large"})")), false);
        connection->drain = headEnd + 4 + length - connection->buffer.size();
        connection->buffer.clear();
        if (connection->drain <= 0)
            connection->socket->disconnectFromHost();
        return;
    }
    // Waits for the whole body; the head stays in the buffer and is parsed again on the next read.
    if (connection->buffer.size() < headEnd + 4 + length)
        return;
    request.body = connection->buffer.mid(headEnd + 4, length);
    // Only this request's bytes are removed, so a pipelined next request stays at the front of the
    // buffer.
    connection->buffer.remove(0, headEnd + 4 + length);
    const QUrl target(QString::fromUtf8(requestLine[1]));
    // The path is fully decoded, e.g. /a%20b becomes /a b, while the query stays encoded and
    // queryValue decodes each item when it is looked up.
    request.path = target.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
    request.peer = connection->socket->peerAddress().toString();
    // Only Connection: close (any case) closes after the reply; any other value or none keeps the
    // connection open.
    const bool close = request.headers.value("connection").toLower() == "close";

    connection->busy = true;
    // The callback may run after the server or the record is gone; the QPointer and the weak_ptr
    // let it return without touching freed objects.
    std::weak_ptr<bool> alive = connection->alive;
    QPointer<GatewayHttpServer> self(this);
    handler_(std::move(request), [self, connection, alive, close](GatewayReply reply) {
        if (!self || alive.expired() || !*alive.lock())
            return;
        // busy is cleared only after the send, and then a buffered next request is parsed; with
        // close set the buffer is left alone because the socket is closing.
        self->send(connection, reply, close);
        connection->busy = false;
        if (!close && !connection->buffer.isEmpty())
            self->read(connection);
    });
}

// Writes the status line, the handler's headers, then Content-Length computed from the body and a
// Connection header; a handler header with either of these names would be sent twice.
void GatewayHttpServer::send(Connection* connection, const GatewayReply& reply, bool close)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    connection->socket->write(head + reply.body);
    // disconnectFromHost waits until the written bytes have gone out before closing the socket.
    if (close)
        connection->socket->disconnectFromHost();
}
