#pragma once

// The HTTP client of the metadata service: lookups, filmographies, related titles and people
// search, each a GET through the provider request gate. Every failure reaches the caller as a
// ProviderException with one of the metadata failure texts.

#include "data/metadata/filmography.h"
#include "data/metadata/media_metadata.h"
#include "data/metadata/related_titles.h"
#include "data/providers/http_transport.h"

#include <QJsonObject>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

class ProviderRequestGate;

class MetadataServerClient {
public:
    // The longest answer the service sends is a filmography of a few thousand credits.
    static constexpr qint64 maxBodyBytes = qint64(16) << 20;
    static constexpr int peopleQueryLimit = 100;

    MetadataServerClient(ProviderRequestGate& gate, HttpTransport transport, QString baseUrl,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(30'000));

    // None at once for anything but a movie or series.
    QCoro::Task<std::optional<MediaMetadata>> lookup(CatalogItem item, std::optional<qint64> providerTmdbId,
                                                     QString language);
    QCoro::Task<std::optional<Filmography>> person(qint64 id, QString language);
    QCoro::Task<RelatedFeeds> related(ContentKind kind, qint64 id, QString language);
    // The people search answer as a JSON object, for the search rules to read.
    QCoro::Task<QJsonObject> people(QString query, QString language);

    const QString& baseUrl() const { return baseUrl_; }

    using Parameters = std::vector<std::pair<QString, QString>>;
    // base + path + the query, "language" added unless it is "en".
    QString url(const QString& path, Parameters parameters, const QString& language) const;

private:
    QCoro::Task<QByteArray> fetch(QString url);

    ProviderRequestGate& gate_;
    HttpTransport transport_;
    QString baseUrl_;
    std::chrono::milliseconds timeout_;
};
