#pragma once

// The HTTP GET transport every provider and metadata request goes through.

#include "data/providers/abort_signal.h"
#include "data/providers/http_transport.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

struct HttpRequest {
    QString url;
    // Extra request headers.
    QMap<QString, QString> headers;
    // Limit for the whole exchange, from connecting until the last body byte.
    std::chrono::milliseconds timeout{90'000};
    // When set, a successful (2xx) body is not collected but handed over piece by piece as it
    // arrives, decoded as UTF-8. A failure thrown here aborts the exchange and reaches the caller.
    std::function<void(const QString&)> onChunk;
    // Like onChunk, but the body's bytes as they arrive, undecoded (a guide may be a gzip file).
    std::function<void(QByteArrayView)> onBytes;
    // Called once with the status and headers of an answer whose body streams (2xx with onChunk or
    // onBytes), before its first piece: a download decides there whether to append or start over.
    // A failure thrown here aborts the exchange and reaches the caller, like one from onBytes.
    std::function<void(int status, const QList<QPair<QByteArray, QByteArray>>& headers)> onHead;
    // When false, redirects are followed only within the request's host and scheme; a redirect
    // elsewhere ends the exchange with its 3xx status and the target as the final URL, so the
    // request (and any login in its query) never reaches a server the viewer did not name.
    bool redirectsLeaveOrigin = true;
    // Largest body this kind of request can sensibly be, counted in decoded bytes as they arrive
    // (streamed or collected); a larger one ends the exchange as too large.
    qint64 maxBodyBytes = qint64(1) << 30;
    // When it fires, the exchange is given up: the connection is closed and the call ends with an
    // abandoned TransportError.
    AbortHandle abort;
};

struct HttpResponse {
    int statusCode = 0;
    // The body as UTF-8 bytes; empty when it was streamed to onChunk or the status is 400 or more.
    // Use text() for the decoded form, in which malformed bytes read as U+FFFD.
    QByteArray body;
    // Final URL after redirects.
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;

    QString text() const { return QString::fromUtf8(body); }
    // The single value of a response header (name matched without regard to case), or none.
    std::optional<QString> header(const QByteArray& name) const;
};


// GET over one platform HTTP client: user agent "OLVA/1.0 (Desktop)", 20-second connection
// time-out, transparent gzip, at most 5 redirects, certificate verification always on.
// Raises TransportError for time-outs, TLS failures, socket or protocol failures and exchanges
// the caller gave up.
class IoTransport {
public:
    IoTransport();
    ~IoTransport();
    IoTransport(const IoTransport&) = delete;
    IoTransport& operator=(const IoTransport&) = delete;

    QCoro::Task<HttpResponse> call(HttpRequest request);
    // This transport as a function value; the transport must outlive it.
    HttpTransport function();

    // Decoded bytes the platform client may hold for one exchange before it stops reading the
    // socket: a compressed body then inflates only as fast as it is consumed and counted.
    static constexpr qint64 readBufferBytes = qint64(1) << 20;

private:
    QCoro::Task<HttpResponse> fetchOnce(const HttpRequest& request, QUrl url, QDeadlineTimer deadline);
    std::unique_ptr<QNetworkAccessManager> manager_;
};
