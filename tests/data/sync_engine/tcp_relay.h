#pragma once

// A TCP relay on 127.0.0.1 in front of another local port, which a test can take away (the
// backend goes offline: connections are refused) and bring back on the same port.

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class TcpRelay : public QObject {
public:
    explicit TcpRelay(quint16 targetPort);
    ~TcpRelay() override;

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    // Drops every open connection and refuses new ones.
    void goOffline();
    void goOnline();

private:
    void accept();

    quint16 targetPort_;
    quint16 port_ = 0;
    QTcpServer server_;
    QList<QPointer<QTcpSocket>> sockets_;
};
