/*
 * Sends one JSON request through Qt's network manager and returns its status with the decoded
 * body, turning a timeout, an oversized body or a failed exchange into a SyncError. send builds
 * the platform request, collects the body piece by piece in an Exchange up to the byte limit, and
 * watches two phases with one timer, first until the headers arrive and then until the body
 * finishes. Redirects are answered as their status, and replies are not deleted automatically: the
 * ReplyDeleter detaches and deletes each one when send ends.
 */
#include "data/sync/sync_transport.h"

#include "data/sync/sync_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

namespace {

constexpr auto userAgent = "OLVA/1.0 (Desktop)";

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        // Disconnects first, so the lambdas holding references to the coroutine's locals cannot
        // run once send has returned.
        reply->disconnect();
        reply->deleteLater();
    }
};

// What one exchange collects while its reply runs.
struct Exchange {
    QNetworkReply* reply = nullptr;
    qint64 maxBodyBytes = 0;
    QByteArray body;
    bool timedOut = false;
    bool tooLarge = false;

    void readAvailable()
    {
        // After an abort for size, later readyRead signals are ignored; a closed reply has nothing
        // left to read.
        if (tooLarge || !reply->isOpen())
            return;
        const QByteArray piece = reply->readAll();
        // Checked before appending: with a limit of 1000, 900 bytes held and a 200-byte piece
        // arriving, the exchange is aborted and the body is dropped.
        if (body.size() + piece.size() > maxBodyBytes) {
            tooLarge = true;
            body.clear();
            reply->abort();
            return;
        }
        body.append(piece);
    }
};

QByteArray jsonText(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // a lone value: written as the only element of an array, without the brackets
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The array text is trimmed of its brackets: a string value "x" is written as ["x"], and the
    // trim leaves "x".
    return text.mid(1, text.size() - 2);
}

// Errors the platform reports for a complete answer with a status of 400 or more.
bool isAnswer(QNetworkReply::NetworkError error)
{
    // The ranges of Qt's NetworkError values for content errors (4xx) and server errors (5xx),
    // plus NoError.
    return error == QNetworkReply::NoError
        || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError)
        || error == QNetworkReply::ProtocolInvalidOperationError;
}

} // namespace

std::optional<QJsonValue> decodeJsonBody(const QByteArray& body)
{
    // An empty body reads as no body, the same as a reply that sent none.
    if (body.isEmpty())
        return std::nullopt;
    QStringDecoder strictUtf8(QStringConverter::Utf8);
    const QString text = strictUtf8(body);
    if (strictUtf8.hasError())
        return std::nullopt;
    QJsonParseError error{};
    // Parsed from the raw bytes; the decoder above only serves to refuse invalid UTF-8.
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return QJsonValue(document.object());
    if (document.isArray())
        return QJsonValue(document.array());
    return std::nullopt;
}

IoJsonTransport::IoJsonTransport(JsonTransportLimits limits)
    : limits_(limits), manager_(std::make_unique<QNetworkAccessManager>())
{
    // Replies are deleted by ReplyDeleter when send finishes, not by the manager.
    manager_->setAutoDeleteReplies(false);
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

IoJsonTransport::~IoJsonTransport() = default;

JsonTransport IoJsonTransport::function()
{
    // The function captures this, so it must not be called after the transport is destroyed.
    return [this](JsonRequest request) { return send(std::move(request)); };
}

QCoro::Task<JsonResponse> IoJsonTransport::send(JsonRequest request)
{
    QNetworkRequest platform{QUrl(request.url)};
    // a redirect is answered as the status it is: following one could carry the token elsewhere
    platform.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    platform.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(userAgent));
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        platform.setRawHeader(it.key(), it.value());
    // No body selects the overload of sendCustomRequest that sends none.
    const QByteArray body = request.body ? jsonText(*request.body) : QByteArray();

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        request.body ? manager_->sendCustomRequest(platform, request.method, body)
                     : manager_->sendCustomRequest(platform, request.method));
    Exchange exchange{.reply = reply.get(), .maxBodyBytes = limits_.maxBodyBytes};
    // A bounded read buffer keeps readyRead firing in pieces, so the size check runs before a
    // large body has been buffered.
    reply->setReadBufferSize(256 * 1024);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&exchange] { exchange.readAvailable(); });

    // one limit to get the head back, a fresh one once it arrived for the body
    QTimer phase;
    phase.setSingleShot(true);
    QObject::connect(&phase, &QTimer::timeout, reply.get(), [&exchange] {
        exchange.timedOut = true;
        exchange.reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &phase,
                     [&phase, this] { phase.start(limits_.phaseTimeoutMs); });
    phase.start(limits_.phaseTimeoutMs);

    // A reply that has already finished is not awaited.
    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    phase.stop();
    // Collects whatever arrived after the last readyRead signal.
    exchange.readAvailable();

    // Checked before the status, since the abort for a timeout also leaves a network error on the
    // reply.
    if (exchange.timedOut)
        throw SyncError::timedOut();
    if (exchange.tooLarge)
        throw SyncError::unexpectedReply();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // an HTTP status is an answer whatever the platform calls it; no status, or a body cut off,
    // is a failed exchange
    if (status <= 0 || !isAnswer(reply->error()))
        throw SyncError::unreachable();
    // A body that is not a JSON object or array comes back as none with its status, and the caller
    // decides what that means.
    co_return JsonResponse{.status = status, .body = decodeJsonBody(exchange.body)};
}
