/*
 * Serves in-memory bodies by path over HTTP. accept wires each socket to read and to cleanup. read
 * buffers bytes per socket until a whole header block arrives, pulls out the method, path and
 * Range header, and hands them to respond, which writes the status line, headers and body. Files
 * are copied into memory when added, so later changes to them are not seen. Only GET and HEAD can
 * succeed.
 */
#include "support/static_http_server.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

StaticHttpServer::StaticHttpServer(QObject* parent) : QObject(parent), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &StaticHttpServer::accept);
    // Port 0 lets the system pick a free port, which port() and url() read back.
    server_->listen(QHostAddress::LocalHost, 0);
}

StaticHttpServer::~StaticHttpServer() = default;

void StaticHttpServer::addBody(const QString& path, const QByteArray& body, const QByteArray& contentType)
{
    // A second add for the same path replaces the earlier body.
    resources_.insert(path, Resource{body, contentType});
}

bool StaticHttpServer::addFile(const QString& path, const QString& filePath, const QByteArray& contentType)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    addBody(path, file.readAll(), contentType);
    return true;
}

QUrl StaticHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

quint16 StaticHttpServer::port() const
{
    return server_->serverPort();
}

void StaticHttpServer::accept()
{
    // Drains every pending connection, since one signal can stand for several.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Dropping the buffer keeps a later socket at the same address from inheriting
            // leftover bytes. deleteLater is used because this runs inside the socket's own
            // signal.
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

void StaticHttpServer::read(QTcpSocket* socket)
{
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    // Requests carry no body; answer each complete header block in turn (keep-alive).
    qsizetype end;
    // Pipelined requests arriving in one read are answered in order. An incomplete trailing block
    // stays buffered until more bytes come.
    while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
        // Splitting on '\n' leaves a trailing '\r' on each line, which the trimmed() calls remove.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.remove(0, end + 4);
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        QByteArray range;
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("range:"))
                range = line.mid(6).trimmed();
        }
        // Only the path is kept: "/a.ts?x=1" looks up "/a.ts".
        const QString path = QUrl(QString::fromUtf8(requestLine.value(1))).path();
        respond(socket, requestLine.value(0), path, range);
    }
}

void StaticHttpServer::respond(QTcpSocket* socket, const QByteArray& method, const QString& path,
                               const QByteArray& range)
{
    // Counts every answer, 404 and 416 included.
    ++requests_;
    auto write = [socket, &method](const QByteArray& status, const QList<QByteArray>& headers,
                                   const QByteArray& body) {
        QByteArray head = "HTTP/1.1 " + status + "\r\n";
        for (const QByteArray& header : headers)
            head += header + "\r\n";
        // For HEAD the length is still the full body size, though no body follows.
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        socket->write(head);
        if (method != "HEAD")
            socket->write(body);
    };

    const auto found = resources_.constFind(path);
    if (found == resources_.constEnd() || (method != "GET" && method != "HEAD")) {
        write("404 Not Found", {"Content-Type: text/plain"}, "not found");
        return;
    }
    const QByteArray& body = found->body;
    const QByteArray type = "Content-Type: " + found->contentType;
    if (range.isEmpty()) {
        write("200 OK", {type, "Accept-Ranges: bytes"}, body);
        return;
    }
    // Ranges on a 1000-byte body: "bytes=100-199" gives 100–199, "bytes=100-" gives 100–999,
    // "bytes=900-2000" is clamped to 900–999, and "bytes=-300" gives 700–999.
    static const QRegularExpression byteRange(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const auto match = byteRange.match(QString::fromLatin1(range));
    const qint64 size = body.size();
    qint64 first = -1, last = size - 1;
    if (match.hasMatch() && !match.captured(1).isEmpty()) {
        first = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty())
            last = std::min(match.captured(2).toLongLong(), size - 1);
    } else if (match.hasMatch() && !match.captured(2).isEmpty()) {
        first = std::max<qint64>(size - match.captured(2).toLongLong(), 0); // the last N bytes
    }
    // Gives 416 for a header that does not match, for "bytes=-" (first stays -1), for a start at
    // or past the end such as "bytes=1000-", and for any range on an empty body.
    if (first < 0 || first >= size || last < first) {
        write("416 Range Not Satisfiable", {type, "Content-Range: bytes */" + QByteArray::number(size)}, {});
        return;
    }
    const QByteArray contentRange = "Content-Range: bytes " + QByteArray::number(first) + "-" +
                                    QByteArray::number(last) + "/" + QByteArray::number(size);
    write("206 Partial Content", {type, "Accept-Ranges: bytes", contentRange}, body.mid(first, last - first + 1));
}
