/*
 * Talks to a player_api.php endpoint through the per-host gate. fetch builds the GET with the
 * credentials first and any extra pairs after, a 90 s timeout and a 256 MB body bound, and returns
 * the raw body. validate, library and details parse that body with XtreamMapping. Each of them
 * turns any failure, whether from the gate, the transport or the parser, into a ProviderException
 * through providerFailure. library makes two gated requests in sequence, categories then titles,
 * so the gate spaces them at least one gap apart.
 */
#include "data/providers/xtream_client.h"

#include "core/background.h"
#include "data/providers/provider_errors.h"
#include "data/providers/request_gate.h"
#include "data/providers/xtream_mapping.h"
#include "text/message_table.h"

#include <QSet>

namespace {

constexpr std::chrono::seconds apiTimeout{90};
// The largest real catalogs list about 150 000 titles at roughly 1.2 KB each (about 180 MB); a
// bigger answer is refused before it is parsed.
constexpr qint64 maxAnswerBytes = qint64(256) << 20;

// Whatever went wrong becomes a ProviderException; failures the gate already turned into one pass.
ProviderException providerFailure(std::exception_ptr failure)
{
    // Exceptions the gate made keep their details. The raw HTTP and transport cases build new ones
    // that are never provider-wide and carry no retryAt.
    try {
        std::rethrow_exception(failure);
    } catch (const ProviderException& error) {
        return error;
    } catch (const ProviderHttpFailure& error) {
        const int status = error.statusCode();
        const QString message = status == 401 || status == 403 ? S().errCredentialsRejected.str()
                                                               : S().errProviderHttp(status);
        // Retryable for 429 and for 500 and above only.
        return ProviderException(message, {.retryable = status == 429 || status >= 500, .statusCode = status});
    } catch (const TransportError&) {
        return ProviderException(S().errConnect, {.retryable = true, .cause = failure});
    } catch (...) {
        // not JSON, the wrong shape, or a body too large to read
        return ProviderException(S().errUnsupportedResponse, {.cause = failure});
    }
}

QueryPairs actionQuery(const QString& action)
{
    return {{QStringLiteral("action"), action}};
}

} // namespace

HttpXtreamClient::HttpXtreamClient(ProviderRequestGate& gate, HttpTransport transport)
    : gate_(gate), transport_(std::move(transport))
{
}

QCoro::Task<QByteArray> HttpXtreamClient::fetch(QString baseUrl, Credentials credentials, QueryPairs extra,
                                                AbortHandle abort)
{
    QueryPairs pairs{{QStringLiteral("username"), credentials.username},
                     {QStringLiteral("password"), credentials.password}};
    pairs.insert(pairs.end(), extra.begin(), extra.end());
    HttpRequest request;
    // The endpoint name is appended to the base URL as given, so the base is expected to end with
    // a slash.
    request.url = withQuery(baseUrl + QStringLiteral("player_api.php"), pairs);
    request.timeout = apiTimeout;
    request.maxBodyBytes = maxAnswerBytes;
    request.abort = std::move(abort);
    // Redirects stay refused by default; one that leaves the host or scheme fails with
    // errCrossServer.
    auto asking = gatedGet(gate_, transport_, request, S().errCrossServer);
    const HttpResponse response = co_await std::move(asking);
    co_return response.body;
}

// The unnamed optional parameter is not used. Success means the account answer passed
// XtreamMapping::checkAccount.
QCoro::Task<void> HttpXtreamClient::validate(QString baseUrl, Credentials credentials, std::optional<QString>,
                                             AbortHandle abort)
{
    try {
        auto asking = fetch(baseUrl, credentials, {}, abort);
        const QByteArray body = co_await std::move(asking);
        XtreamMapping::checkAccount(body);
    } catch (...) {
        throw providerFailure(std::current_exception());
    }
}

QCoro::Task<LibrarySnapshot> HttpXtreamClient::library(QString playlistId, QString baseUrl, Credentials credentials,
                                                       Library library, AbortHandle abort)
{
    try {
        const auto& info = LibraryInfo::of(library);
        auto askingCategories = fetch(baseUrl, credentials, actionQuery(info.categoriesAction), abort);
        const QByteArray categoryBody = co_await std::move(askingCategories);
        auto categories = XtreamMapping::categories(categoryBody, playlistId, library);
        QSet<QString> categoryIds;
        for (const auto& category : categories)
            categoryIds.insert(category.id);
        // Both requests share one abort handle, so an abort between them skips the titles' turn.
        auto askingTitles = fetch(baseUrl, credentials, actionQuery(info.titlesAction), abort);
        const QByteArray titleBody = co_await std::move(askingTitles);
        // A list of 100 000 titles takes a good part of a second to map: a worker does it.
        auto mapping = inBackground([titleBody, playlistId, library, categoryIds,
                                     categories = std::move(categories)]() mutable {
            // The worker gets copies of the body, ids and playlist data and takes the categories
            // by move, so it uses nothing from this coroutine's frame.
            auto items = XtreamMapping::titles(titleBody, playlistId, library, categoryIds);
            return XtreamMapping::snapshot(playlistId, library, std::move(categories), std::move(items));
        });
        co_return co_await std::move(mapping);
    } catch (...) {
        throw providerFailure(std::current_exception());
    }
}

QCoro::Task<DetailSnapshot> HttpXtreamClient::details(QString baseUrl, Credentials credentials, ItemRow item)
{
    // Live channels and episodes need no request: their stored description is returned with the
    // other two fields empty.
    if (item.kind == ContentKind::LIVE || item.kind == ContentKind::EPISODE)
        co_return DetailSnapshot{item.description, std::nullopt, std::nullopt};
    try {
        const bool series = item.kind == ContentKind::SERIES;
        QueryPairs query = actionQuery(series ? QStringLiteral("get_series_info") : QStringLiteral("get_vod_info"));
        query.emplace_back(series ? QStringLiteral("series_id") : QStringLiteral("vod_id"), item.remoteId);
        // No abort handle is passed, so nothing can cancel this request once it waits for its
        // turn.
        const QByteArray body = co_await fetch(baseUrl, credentials, query);
        co_return XtreamMapping::details(body, item);
    } catch (...) {
        throw providerFailure(std::current_exception());
    }
}
