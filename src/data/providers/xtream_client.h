#pragma once

// The provider client interface (Xtream here, M3U elsewhere) and its Xtream implementation.

#include "data/providers/http.h"
#include "data/storage/rows.h"
#include "data/providers/xtream_urls.h"

#include <QString>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

class ProviderRequestGate;

struct LibrarySnapshot {
    std::vector<CategoryRow> categories;
    std::vector<ItemRow> items;
};

struct DetailSnapshot {
    QString description;
    // None when the title has no episodes to replace.
    std::optional<std::vector<ItemRow>> episodes;
    std::optional<qint64> tmdbId;
};

class XtreamClient {
public:
    virtual ~XtreamClient() = default;
    // Checks the account; fails with ProviderException. Once `abort` fires, requests under way are
    // given up and the call fails as cancelled.
    virtual QCoro::Task<void> validate(QString baseUrl, Credentials credentials,
                                       std::optional<QString> playlistId = std::nullopt, AbortHandle abort = {}) = 0;
    virtual QCoro::Task<LibrarySnapshot> library(QString playlistId, QString baseUrl, Credentials credentials,
                                                 Library library, AbortHandle abort = {}) = 0;
    virtual QCoro::Task<DetailSnapshot> details(QString baseUrl, Credentials credentials, ItemRow item) = 0;
};

// Talks to "player_api.php" through the request gate; every failure ends as a ProviderException.
class HttpXtreamClient : public XtreamClient {
public:
    HttpXtreamClient(ProviderRequestGate& gate, HttpTransport transport);

    QCoro::Task<void> validate(QString baseUrl, Credentials credentials,
                               std::optional<QString> playlistId = std::nullopt, AbortHandle abort = {}) override;
    QCoro::Task<LibrarySnapshot> library(QString playlistId, QString baseUrl, Credentials credentials,
                                         Library library, AbortHandle abort = {}) override;
    QCoro::Task<DetailSnapshot> details(QString baseUrl, Credentials credentials, ItemRow item) override;

private:
    QCoro::Task<QByteArray> fetch(QString baseUrl, Credentials credentials, QueryPairs extra, AbortHandle abort = {});

    ProviderRequestGate& gate_;
    HttpTransport transport_;
};
