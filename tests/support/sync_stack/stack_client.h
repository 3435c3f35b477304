#pragma once

// A plain blocking HTTP client for the sync backend, for tests, benchmarks and tools/pair-approve:
// it speaks the same requests as the app (the "apikey" header on every one, JSON bodies).

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class QNetworkAccessManager;

struct JsonExchange {
    int status = 0;  // 0 when no answer came
    QByteArray body;
    QJsonDocument json;

    QJsonObject object() const { return json.object(); }
    QString message() const { return json.object().value("message").toString(); }
};

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

class StackClient {
public:
    StackClient(QString baseUrl, QByteArray apikey);
    ~StackClient();

    JsonExchange send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                      const HeaderList& headers = {}, int timeoutMs = 60000);
    JsonExchange post(const QString& path, const QJsonObject& body, const QByteArray& accessToken = {});
    JsonExchange rpc(const QString& name, const QJsonObject& args, const QByteArray& accessToken);

    QString baseUrl() const { return baseUrl_; }

private:
    QString baseUrl_;
    QByteArray apikey_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

struct StackSession {
    QString userId;
    QString email;
    QByteArray accessToken;
    QByteArray refreshToken;
};

// Reads a session reply ({"access_token", "refresh_token", "user": {"id", "email"}}); empty when it is not one.
StackSession sessionFrom(const JsonExchange& reply);
