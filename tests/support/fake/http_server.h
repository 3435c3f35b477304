#pragma once

// A small real HTTP/1.1 server on 127.0.0.1 for tests, the sample provider and benchmarks.
// Each request is answered by a handler with a ServerReply, which can also misbehave: stall,
// drip slowly, truncate, hang up, gzip with or without a content encoding, or stream a huge body.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

struct ServedRequest {
    QByteArray method;
    QString path;  // decoded
    QUrlQuery query;
    QByteArray target;  // as sent
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;  // as long as Content-Length says
    qint64 receivedAtMs = 0;  // since the server started

    QString queryValue(const QString& name) const { return query.queryItemValue(name, QUrl::FullyDecoded); }
};

struct ServerReply {
    enum class Gzip { none, encoded, unlabelled };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The body is prefix + `body` repeated `repeat` times + suffix, sent without ever holding it whole.
    QByteArray prefix;
    QByteArray body;
    qint64 repeat = 1;
    QByteArray suffix;
    // Serve this file instead (honours Range requests).
    QString filePath;
    // Honour Range requests for the body as well.
    bool ranges = false;

    // Misbehaviour.
    int delayMs = 0;              // wait before the head
    bool stall = false;           // never answer
    bool hangUp = false;          // close without an answer
    std::optional<qint64> stallAfter;     // send that many body bytes, then nothing more
    std::optional<qint64> truncateAfter;  // send that many body bytes of a longer declared length, then close
    int dripBytes = 0;            // when set, send the body in pieces this small ...
    int dripIntervalMs = 10;      // ... this far apart
    Gzip gzip = Gzip::none;

    static ServerReply json(QByteArray body, int status = 200);
    static ServerReply text(QByteArray body, QByteArray contentType = "text/plain; charset=utf-8", int status = 200);
    static ServerReply html(QByteArray body, int status = 200);
    static ServerReply redirect(const QString& location, int status = 302);
    static ServerReply error(int status, std::optional<QByteArray> retryAfter = std::nullopt);
    static ServerReply file(const QString& path, QByteArray contentType);

    ServerReply& header(QByteArray name, QByteArray value)
    {
        headers.append({std::move(name), std::move(value)});
        return *this;
    }
    qint64 bodySize() const { return prefix.size() + body.size() * repeat + suffix.size(); }
};

class HttpTestServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<ServerReply(const ServedRequest&)>;

    explicit HttpTestServer(Handler handler, const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    ~HttpTestServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>/" (or the given host name in place of the address).
    QString baseUrl(const QString& host = {}) const;
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    const std::vector<ServedRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // Exchanges being answered right now, and the most ever at once.
    int inFlight() const { return inFlight_; }
    int maxInFlight() const { return maxInFlight_; }
    qint64 elapsedMs() const { return clock_.elapsed(); }

private:
    struct Connection;
    void accept();
    void readRequest(Connection* connection);
    void answer(Connection* connection, const ServedRequest& request);
    void sendHead(Connection* connection);
    void pump(Connection* connection);
    void finish(Connection* connection, bool close);

    Handler handler_;
    QTcpServer* server_;
    QElapsedTimer clock_;
    std::vector<ServedRequest> requests_;
    int inFlight_ = 0;
    int maxInFlight_ = 0;
};

// gzip (RFC 1952) of the bytes.
QByteArray gzipBytes(const QByteArray& bytes);
