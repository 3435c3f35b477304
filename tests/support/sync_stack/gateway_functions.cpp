// /functions/v1/<name>: handed to the edge functions running under Deno, as the platform's
// proxy does: the platform checks the caller's token first where the function asks for it, and
// records the caller's address in X-Forwarded-For.

#include "sync_stack/gateway.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// Functions a device that is not signed in may call; every other one needs a user's token.
const QStringList openFunctions = {"pair-start", "pair-poll", "metadata"};
} // namespace

void Gateway::forwardToFunction(const GatewayRequest& request, const QString& path, Respond respond)
{
    const QString name = path.section('/', 0, 0);
    if (functionsPort_ == 0)
        return respond(jsonMessage(503, "functions are not running"));
    if (!openFunctions.contains(name)) {
        GatewayReply refusal;
        const auto caller = callerOf(request, &refusal);
        if (!caller)
            return respond(refusal);
        if (caller->role != "authenticated")
            return respond(jsonMessage(401, "Missing authorization header", "unauthorized"));
    }
    QUrl target(QStringLiteral("http://127.0.0.1:%1/%2").arg(functionsPort_).arg(path));
    target.setQuery(request.query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    QNetworkRequest forward(target);
    forward.setTransferTimeout(30000);
    for (const QByteArray header : {"content-type", "authorization", "apikey"})
        if (request.headers.contains(header))
            forward.setRawHeader(header, request.header(header));
    QByteArray forwardedFor = request.header("x-forwarded-for");
    forwardedFor += (forwardedFor.isEmpty() ? "" : ", ") + request.peer.toUtf8();
    forward.setRawHeader("x-forwarded-for", forwardedFor);
    QNetworkReply* reply = request.method == "GET" ? network_->get(forward) : network_->post(forward, request.body);
    connect(reply, &QNetworkReply::finished, this, [reply, respond] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return respond(jsonMessage(502, "the function did not answer"));
        GatewayReply answer;
        answer.status = status.toInt();
        answer.body = reply->readAll();
        for (const QByteArray header : {"content-type", "retry-after"})
            if (reply->hasRawHeader(header))
                answer.headers.append(qMakePair(header, reply->rawHeader(header)));
        respond(answer);
    });
}
