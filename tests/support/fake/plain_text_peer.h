#pragma once

#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// A server on 127.0.0.1 that answers a TLS handshake with plain text, so the client's TLS fails.
class PlainTextPeer {
public:
    PlainTextPeer()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            auto* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
                socket->disconnectFromHost();
            });
        });
    }
    // No trailing slash.
    QString httpsUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort()); }

private:
    QTcpServer server_;
};
