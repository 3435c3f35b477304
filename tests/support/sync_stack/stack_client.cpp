/*
 * Sends blocking HTTP requests to the sync backend. It runs a local event loop until the reply
 * finishes or a timer fires, then packs the status, raw body and parsed JSON into a JsonExchange.
 * post serialises a JSON object and adds an optional bearer token. rpc builds on post with the
 * REST RPC path. sessionFrom turns a sign-in reply into a StackSession.
 */
#include "sync_stack/stack_client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

StackClient::StackClient(QString baseUrl, QByteArray apikey)
    : baseUrl_(std::move(baseUrl))
    , apikey_(std::move(apikey))
    , network_(std::make_unique<QNetworkAccessManager>())
{
    while (baseUrl_.endsWith('/'))
        baseUrl_.chop(1);
}

StackClient::~StackClient() = default;

JsonExchange StackClient::send(const QByteArray& method, const QString& path, const QByteArray& body,
                               const HeaderList& headers, int timeoutMs)
{
    QNetworkRequest request(QUrl(baseUrl_ + path));
    request.setRawHeader("apikey", apikey_);
    request.setRawHeader("Accept", "application/json");
    // A POST always gets the JSON content type, even with an empty body; other methods get it only
    // when they carry a body.
    if (!body.isEmpty() || method == "POST")
        request.setRawHeader("Content-Type", "application/json");
    // Caller headers are set after the defaults, so a caller's own "Accept" or "apikey" replaces
    // the default value.
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = network_->sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Whichever comes first, the finished signal or the timeout, quits the loop. The reply may
    // already have finished before the connection was made, hence the check before exec.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    JsonExchange exchange;
    if (reply->isFinished()) {
        exchange.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        exchange.body = reply->readAll();
        exchange.json = QJsonDocument::fromJson(exchange.body);
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return exchange;
}

JsonExchange StackClient::post(const QString& path, const QJsonObject& body, const QByteArray& accessToken)
{
    HeaderList headers;
    if (!accessToken.isEmpty())
        headers.append({"Authorization", "Bearer " + accessToken});
    return send("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
}

JsonExchange StackClient::rpc(const QString& name, const QJsonObject& args, const QByteArray& accessToken)
{
    return post("/rest/v1/rpc/" + name, args, accessToken);
}

StackSession sessionFrom(const JsonExchange& reply)
{
    const QJsonObject body = reply.object();
    const QJsonObject user = body.value("user").toObject();
    // A session needs status 200, a string access_token and a string user.id. A missing email or
    // refresh_token just comes out empty.
    if (reply.status != 200 || !body.value("access_token").isString() || !user.value("id").isString())
        return {};
    return {user.value("id").toString(), user.value("email").toString(),
            body.value("access_token").toString().toUtf8(), body.value("refresh_token").toString().toUtf8()};
}
