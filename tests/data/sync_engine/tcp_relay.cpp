/*
 * Forwards TCP between clients of a loopback port and a target port, so a test can cut the link
 * and restore it. accept pairs each client with a new socket to the target and pipes bytes both
 * ways. goOffline closes the listener and aborts every tracked socket, and goOnline listens again
 * on the remembered port.
 */
#include "tcp_relay.h"

TcpRelay::TcpRelay(quint16 targetPort) : targetPort_(targetPort)
{
    connect(&server_, &QTcpServer::newConnection, this, &TcpRelay::accept);
    // Port 0 lets the system choose. It is kept so goOnline reopens the same port and baseUrl
    // stays valid.
    server_.listen(QHostAddress::LocalHost, 0);
    port_ = server_.serverPort();
}

TcpRelay::~TcpRelay()
{
    goOffline();
}

void TcpRelay::goOffline()
{
    server_.close();
    for (const QPointer<QTcpSocket>& socket : sockets_)
        if (socket)
            socket->abort();
    sockets_.clear();
}

void TcpRelay::goOnline()
{
    if (!server_.isListening())
        server_.listen(QHostAddress::LocalHost, port_);
}

void TcpRelay::accept()
{
    while (QTcpSocket* client = server_.nextPendingConnection()) {
        auto* target = new QTcpSocket(this);
        client->setParent(this);
        sockets_ << client << target;
        const auto pipe = [](QTcpSocket* from, QTcpSocket* to) {
            QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] {
                if (to->state() == QAbstractSocket::ConnectedState)
                    to->write(from->readAll());
            });
            QObject::connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
        };
        pipe(client, target);
        pipe(target, client);
        // Bytes that arrived before the target connected stay unread in the client, so they are
        // flushed here.
        QObject::connect(target, &QTcpSocket::connected, client, [client, target] { target->write(client->readAll()); });
        QObject::connect(target, &QTcpSocket::errorOccurred, client, [client] { client->abort(); });
        target->connectToHost(QHostAddress::LocalHost, targetPort_);
    }
}
