/*
 * Declares the values passed between the HTTP server and its handler, and the server class itself.
 * The server fills a GatewayRequest for each parsed request and calls the Handler with it and a
 * Respond callback. The handler builds a GatewayReply, usually through json or empty, and calls
 * Respond when its work is done. Connection is only declared here, so its layout stays inside the
 * source.
 */
#pragma once

// The gateway's HTTP/1.1 server on 127.0.0.1: keep-alive, bodies by Content-Length, and answers
// that may come later (a handler gets a function to call once its work is done).

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <set>

class QTcpServer;
class QTcpSocket;

struct GatewayRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    QString peer;
    // Started when the head is parsed, so a handler can measure time since arrival.
    QElapsedTimer received;

    QByteArray header(const QByteArray& name) const { return headers.value(name); }
    // Returns the decoded value, or an empty string when the name is absent.
    QString queryValue(const QString& name) const { return query.queryItemValue(name, QUrl::FullyDecoded); }
};

struct GatewayReply {
    int status = 200;
    // Sent in this order; send appends Content-Length and Connection after them.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static GatewayReply json(int status, const QJsonDocument& body);
    static GatewayReply json(int status, QByteArray body);
    static GatewayReply empty(int status);
};

using Respond = std::function<void(GatewayReply)>;

class GatewayHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(GatewayRequest, Respond)>;

    GatewayHttpServer(Handler handler, qint64 maxBodyBytes, quint16 port = 0);
    ~GatewayHttpServer() override;

    quint16 port() const;

private:
    struct Connection;
    void accept();
    void read(Connection* connection);
    void send(Connection* connection, const GatewayReply& reply, bool close);

    Handler handler_;
    qint64 maxBodyBytes_;
    QTcpServer* server_;
    // Raw pointers owned by the server; an entry is erased and deleted when its socket
    // disconnects, and the rest are deleted in the destructor.
    std::set<Connection*> connections_;
};
