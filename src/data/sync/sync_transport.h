#pragma once

// How sync requests travel: JSON in, status and JSON out. The platform transport bounds every
// phase in time and the reply in size, and never follows a redirect, so a bearer token only ever
// goes to the configured backend.

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

struct JsonRequest {
    QByteArray method;
    QString url; // absolute
    QMap<QByteArray, QByteArray> headers;
    std::optional<QJsonValue> body;
};

struct JsonResponse {
    int status = 0;
    // None when the body is empty, not strict UTF-8 or not a JSON object or array.
    std::optional<QJsonValue> body;
};

// Fails only with SyncError (offline for time-outs and network failures, server for a reply that
// outgrows its bound).
using JsonTransport = std::function<QCoro::Task<JsonResponse>(JsonRequest)>;

struct JsonTransportLimits {
    // to connect and send, then to the response head, then to the end of the body
    int phaseTimeoutMs = 30'000;
    // sync pages are 500 rows; a reply far beyond that is not the backend speaking
    qint64 maxBodyBytes = 32 * 1024 * 1024;
};

class IoJsonTransport {
public:
    explicit IoJsonTransport(JsonTransportLimits limits = {});
    ~IoJsonTransport();
    IoJsonTransport(const IoJsonTransport&) = delete;
    IoJsonTransport& operator=(const IoJsonTransport&) = delete;

    // Valid while this object lives.
    JsonTransport function();
    QCoro::Task<JsonResponse> send(JsonRequest request);

private:
    JsonTransportLimits limits_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

// The body as JSON: none unless it is strict UTF-8 holding an object or an array.
std::optional<QJsonValue> decodeJsonBody(const QByteArray& body);
