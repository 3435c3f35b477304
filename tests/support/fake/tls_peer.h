#pragma once

// A small HTTPS server on 127.0.0.1 for tests: every request is answered with the same redirect.
// Its certificate (CN and address 127.0.0.1) is added to the process's trusted authorities while
// the peer lives, so the transport's certificate checks stay on and still pass.

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <memory>

class QSslServer;

class TlsRedirectPeer {
public:
    explicit TlsRedirectPeer(QByteArray location, int status = 302);
    ~TlsRedirectPeer();

    QString baseUrl() const;
    int requests() const { return requests_; }

private:
    std::unique_ptr<QSslServer> server_;
    QSslConfiguration previousDefault_;
    QByteArray location_;
    int status_;
    int requests_ = 0;
};
