#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One OLVA per data directory. The first process claims the directory; a later one asks it to
// raise its window and then ends. The claim travels over the session D-Bus when there is one,
// otherwise over a local socket in the user's runtime directory.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString dataDirectory, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now owns the directory; false when another process does and has
    // been asked to raise its window (the caller then ends).
    bool claim();

    // Where the socket lives when there is no session bus; a crashed run may leave it behind.
    static QString localSocketPath(const QString& dataDirectory);
    // The well-known name on the session bus for a data directory.
    static QString busName(const QString& dataDirectory);

signals:
    void raiseRequested();

private:
    bool claimOnBus();
    bool claimWithSocket();
    bool listenOnSocket();
    QString dataDirectory_;
    std::unique_ptr<QLocalServer> server_;
};
