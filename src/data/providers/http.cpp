#include "data/providers/http.h"

#include "core/huge_pages.h"
#include "data/providers/http_decoding.h"
#include "data/providers/provider_errors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <qcoro/qcoronetworkreply.h>

namespace {

// The length of the part of the bytes that does not end inside a multibyte UTF-8 sequence;
// malformed bytes count as complete (they decode to U+FFFD).
qsizetype completeUtf8Length(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<uchar>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const int length = byte >= 0xF5 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

constexpr auto userAgent = "OLVA/1.0 (Desktop)";
constexpr int connectTimeoutMs = 20'000;
constexpr int maxRedirects = 5;
constexpr qsizetype readAheadSlack = 64;
constexpr qint64 trustedLengthBytes = qint64(256) << 20;

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        reply->disconnect();
        reply->deleteLater();
    }
};

// Everything one exchange collects while the reply runs.
struct Exchange {
    const HttpRequest* request = nullptr;
    QNetworkReply* reply = nullptr;
    // bytes of a multibyte sequence cut off at the end of the last piece
    QByteArray pending;
    QByteArray collected;
    // decoded body bytes so far, counted against the request's bound
    qint64 decoded = 0;
    bool timedOut = false;
    // the caller gave the exchange up
    bool abandoned = false;
    bool tls = false;
    // the body outgrew the limit
    bool broken = false;
    // the compressed body could not be decoded
    bool corrupt = false;
    bool decoderChosen = false;
    bool headSeen = false;
    std::unique_ptr<BodyDecoder> decoder;
    std::exception_ptr chunkFailure;

    int status() const { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
    bool streaming(int code) const { return (request->onChunk || request->onBytes) && code >= 200 && code < 300; }

    void fail()
    {
        reply->abort();
    }

    void readAvailable()
    {
        if (!reply->isOpen() || abandoned)
            return;
        const QByteArray piece = reply->readAll();
        // error bodies are dropped unread
        if (piece.isEmpty() || chunkFailure || broken || corrupt || status() >= 400)
            return;
        if (!headSeen && streaming(status()))
            announceHead();
        if (chunkFailure)
            return;
        if (!decoderChosen) {
            decoderChosen = true;
            decoder = BodyDecoder::forEncoding(reply->rawHeader("Content-Encoding"));
        }
        if (!decoder) {
            take(piece);
            return;
        }
        const bool intact = decoder->decode(piece, [this](const QByteArray& decodedPiece) {
            take(decodedPiece);
            return !broken && !chunkFailure;
        });
        if (!intact) {
            corrupt = true;
            fail();
        }
    }

    // One decoded piece: counted against the bound before anything holds or sees it.
    void take(const QByteArray& piece)
    {
        const int code = status();
        if (code < 400) {
            decoded += piece.size();
            if (decoded > request->maxBodyBytes) {
                broken = true;
                collected.clear();
                pending.clear();
                fail();
                return;
            }
        }
        if (streaming(code) && request->onBytes) {
            deliverBytes(piece);
        } else if (streaming(code)) {
            pending.append(piece);
            const qsizetype complete = completeUtf8Length(pending);
            const QString text = QString::fromUtf8(pending.constData(), complete);
            pending.remove(0, complete);
            deliver(text);
        } else if (code < 400) {
            makeRoom(piece.size());
            collected.append(piece);
        }
    }

    // Appending alone would move a body of tens of megabytes to a fresh block at every doubling, on
    // the event loop and through freshly faulted pages. Reserving grows the block in place instead
    // (a large block is remapped, not copied), to the announced length when the body is not encoded.
    void makeRoom(qsizetype more)
    {
        const qsizetype needed = collected.size() + more;
        if (needed <= collected.capacity())
            return;
        qsizetype wanted = std::max(needed, collected.capacity() * 2);
        if (collected.isEmpty() && !decoder) {
            bool known = false;
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            // a length that is only announced is believed up to a bound; past it the body grows as it comes
            if (known && announced > needed)
                wanted = qsizetype(std::min({announced, request->maxBodyBytes, trustedLengthBytes}));
        }
        // slack past the end lets a parser that reads ahead work on the body where it lies
        collected.reserve(std::max(wanted, needed) + readAheadSlack);
        preferHugePages(collected.constData(), std::size_t(collected.capacity()));
    }

    void announceHead()
    {
        headSeen = true;
        if (!request->onHead)
            return;
        try {
            request->onHead(status(), reply->rawHeaderPairs());
        } catch (...) {
            chunkFailure = std::current_exception();
            fail();
        }
    }

    void deliverBytes(const QByteArray& bytes)
    {
        try {
            request->onBytes(bytes);
        } catch (...) {
            chunkFailure = std::current_exception();
            fail();
        }
    }

    void deliver(const QString& text)
    {
        if (text.isEmpty() || chunkFailure)
            return;
        try {
            request->onChunk(text);
        } catch (...) {
            chunkFailure = std::current_exception();
            fail();
        }
    }

    // A sequence still cut off when the body ends reads as a replacement character.
    void finishStream()
    {
        if (!pending.isEmpty())
            deliver(QString::fromUtf8(pending));
        pending.clear();
    }
};

// Status errors are answers, not transport failures: the reply carries a status and a body.
// A 407 comes from the server itself here (no proxy is configured), so it is an answer too.
bool isHttpStatusError(QNetworkReply::NetworkError error, int status)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error == QNetworkReply::ProxyAuthenticationRequiredError && status == 407);
}

} // namespace

std::optional<QString> HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value);
    return std::nullopt;
}

IoTransport::IoTransport() : manager_(std::make_unique<QNetworkAccessManager>())
{
    manager_->setAutoDeleteReplies(false);
    // redirects are followed by call() itself, so it can stop before leaving the origin
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

IoTransport::~IoTransport() = default;

HttpTransport IoTransport::function()
{
    return [this](HttpRequest request) { return call(std::move(request)); };
}

QCoro::Task<HttpResponse> IoTransport::call(HttpRequest request)
{
    // one deadline for the whole exchange, redirects included
    QDeadlineTimer deadline(std::max<qint64>(request.timeout.count(), 0));
    QUrl url(request.url);
    for (int redirects = 0;; ++redirects) {
        HttpResponse response = co_await fetchOnce(request, url, deadline);
        const auto location = response.header("Location");
        const bool redirect = response.statusCode >= 300 && response.statusCode < 400 && response.statusCode != 304
            && location && !location->isEmpty();
        if (!redirect)
            co_return response;
        const QUrl target = url.resolved(QUrl(*location));
        // only the web's own schemes: file:, data:, qrc: and the like would read local things
        const QString scheme = target.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            co_return response;
        const bool sameOrigin = target.host().compare(url.host(), Qt::CaseInsensitive) == 0
            && target.scheme().compare(url.scheme(), Qt::CaseInsensitive) == 0;
        if (!request.redirectsLeaveOrigin && !sameOrigin) {
            response.url = target;
            co_return response;
        }
        // never from HTTPS down to plain HTTP, and never more than five hops
        if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && scheme != QLatin1String("https"))
            throw TransportError::insecureRedirect();
        if (redirects == maxRedirects || !target.isValid())
            throw TransportError::failure();
        url = target;
    }
}

QCoro::Task<HttpResponse> IoTransport::fetchOnce(const HttpRequest& request, QUrl url, QDeadlineTimer deadline)
{
    if (request.abort && request.abort->aborted())
        throw TransportError::abandonment();
    QNetworkRequest platform(url);
    platform.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    platform.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(userAgent));
    // asking for the encodings ourselves keeps the platform client from inflating on its own:
    // the exchange decodes piece by piece and counts every decoded byte against the bound
    platform.setRawHeader("Accept-Encoding", "gzip");
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        platform.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    Exchange exchange;
    exchange.request = &request;
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(manager_->get(platform));
    exchange.reply = reply.get();
    reply->setReadBufferSize(readBufferBytes);

    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&exchange] { exchange.readAvailable(); });
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(), [&exchange] { exchange.tls = true; });

    QTimer whole;
    whole.setSingleShot(true);
    QObject::connect(&whole, &QTimer::timeout, reply.get(), [&exchange] {
        exchange.timedOut = true;
        exchange.fail();
    });
    whole.start(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));

    // the platform client has no connection time-out of its own: count from the first connect
    // attempt until the request is on the wire
    QTimer connecting;
    connecting.setSingleShot(true);
    QObject::connect(&connecting, &QTimer::timeout, reply.get(), [&exchange] {
        exchange.timedOut = true;
        exchange.fail();
    });
    QObject::connect(reply.get(), &QNetworkReply::socketStartedConnecting, &connecting,
                     [&connecting] { connecting.start(connectTimeoutMs); });
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &connecting, [&connecting] { connecting.stop(); });

    // Ends before the exchange it points at. The connection is closed on the next turn of the loop,
    // not inside whatever step gave the exchange up.
    AbortSignal::Listening abandoning;
    if (request.abort) {
        abandoning = request.abort->listen([&exchange, target = reply.get()] {
            exchange.abandoned = true;
            QMetaObject::invokeMethod(target, [target] { target->abort(); }, Qt::QueuedConnection);
        });
    }

    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    whole.stop();
    connecting.stop();
    abandoning.end();
    if (exchange.abandoned)
        throw TransportError::abandonment();
    exchange.readAvailable();

    if (exchange.chunkFailure)
        std::rethrow_exception(exchange.chunkFailure);
    if (exchange.timedOut)
        throw TransportError::timedOut();
    if (exchange.broken)
        throw TransportError::tooLarge();
    if (exchange.corrupt)
        throw TransportError::failure();

    const auto error = reply->error();
    const int status = exchange.status();
    if (error != QNetworkReply::NoError) {
        if (exchange.tls || error == QNetworkReply::SslHandshakeFailedError)
            throw TransportError::tls();
        if (status <= 0 || !isHttpStatusError(error, status))
            throw TransportError::failure();
    }
    exchange.finishStream();
    if (exchange.chunkFailure)
        std::rethrow_exception(exchange.chunkFailure);

    HttpResponse response;
    response.statusCode = status;
    response.url = url;
    response.headers = reply->rawHeaderPairs();
    if (status < 400 && !exchange.streaming(status))
        response.body = std::move(exchange.collected);
    co_return response;
}
