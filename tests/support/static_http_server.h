#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 (port chosen by the system) serving fixed bodies and files by
// path, with single byte-range requests (206, 416). Unknown paths answer 404. It runs on the event loop
// of the thread that created it.
class StaticHttpServer : public QObject {
    Q_OBJECT
public:
    explicit StaticHttpServer(QObject* parent = nullptr);
    ~StaticHttpServer() override;

    void addBody(const QString& path, const QByteArray& body,
                 const QByteArray& contentType = QByteArrayLiteral("application/octet-stream"));
    // Reads the file now; returns false when it cannot be read.
    bool addFile(const QString& path, const QString& filePath,
                 const QByteArray& contentType = QByteArrayLiteral("application/octet-stream"));

    QUrl url(const QString& path) const;
    quint16 port() const;
    // Requests answered so far (any status).
    int requestCount() const { return requests_; }

private:
    struct Resource {
        QByteArray body;
        QByteArray contentType;
    };

    void accept();
    void read(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QByteArray& method, const QString& path, const QByteArray& range);

    QTcpServer* server_;
    QHash<QString, Resource> resources_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    int requests_ = 0;
};
