#pragma once

#include <QProcess>
#include <QString>

// A private session bus for one test, so nothing reaches the desktop's own.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (daemon_.waitForReadyRead(15000))
            address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
    ~PrivateSessionBus()
    {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when dbus-daemon did not start.
    QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};
