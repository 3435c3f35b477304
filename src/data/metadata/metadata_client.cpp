/*
 * Sends GET requests to the metadata service's /v1/lookup, /v1/person, /v1/related and /v1/people
 * endpoints and parses each body with its matching parser. url assembles the address from the
 * base, path and parameters, and fetch sends it through gatedGet with the provider gate, a JSON
 * Accept header, the client's timeout and maxBodyBytes. Failures from the transport in fetch and
 * from parsing in parsed both pass through metadata_failures::classify, so callers see one kind of
 * error either way.
 */
#include "data/metadata/metadata_client.h"

#include "data/metadata/metadata_failures.h"
#include "data/providers/http.h"
#include "data/providers/request_gate.h"
#include "data/providers/xtream_urls.h"

namespace {

// Every kind other than MOVIE is sent as "series"; lookup filters kinds before calling this,
// related does not.
QString kindParameter(ContentKind kind)
{
    return kind == ContentKind::MOVIE ? QStringLiteral("movie") : QStringLiteral("series");
}

// Runs the parse of an answer; a malformed answer fails like any other request.
template <class Parse>
auto parsed(Parse parse) -> decltype(parse())
{
    // Catching everything sends MetadataFormatError and any other parser exception to classify
    // alike.
    try {
        return parse();
    } catch (...) {
        throw metadata_failures::classify(std::current_exception());
    }
}

} // namespace

MetadataServerClient::MetadataServerClient(ProviderRequestGate& gate, HttpTransport transport, QString baseUrl,
                                           std::chrono::milliseconds timeout)
    : gate_(gate), transport_(std::move(transport)), baseUrl_(std::move(baseUrl)), timeout_(timeout)
{
}

// With path "/v1/person", parameter id=42 and language "de", the query carries id and language;
// with "en" it carries id alone.
QString MetadataServerClient::url(const QString& path, Parameters parameters, const QString& language) const
{
    if (language != QLatin1String("en"))
        parameters.emplace_back(QStringLiteral("language"), language);
    return withQuery(baseUrl_ + path, parameters);
}

QCoro::Task<QByteArray> MetadataServerClient::fetch(QString url)
{
    HttpRequest request;
    request.url = std::move(url);
    request.headers.insert(QStringLiteral("Accept"), QStringLiteral("application/json"));
    request.timeout = timeout_;
    request.maxBodyBytes = maxBodyBytes;
    const QString refused = metadata_failures::unavailable();
    // The transport is copied into the coroutine frame and used from there for the gated request.
    const HttpTransport transport = transport_;
    // Any exception from the gate or transport is captured and rethrown as classify's result after
    // the handler ends.
    std::exception_ptr failure;
    try {
        auto getting = gatedGet(gate_, transport, std::move(request), refused);
        HttpResponse response = co_await std::move(getting);
        co_return std::move(response.body);
    } catch (...) {
        failure = std::current_exception();
    }
    throw metadata_failures::classify(failure);
}

QCoro::Task<std::optional<MediaMetadata>> MetadataServerClient::lookup(CatalogItem item,
                                                                      std::optional<qint64> providerTmdbId,
                                                                      QString language)
{
    // No request is made for other kinds.
    if (item.kind != ContentKind::MOVIE && item.kind != ContentKind::SERIES)
        co_return std::nullopt;
    Parameters parameters{{QStringLiteral("kind"), kindParameter(item.kind)}, {QStringLiteral("title"), item.title}};
    // Only a positive provider id is sent; zero or negative leaves the service to match by kind
    // and title.
    if (providerTmdbId && *providerTmdbId > 0)
        parameters.emplace_back(QStringLiteral("tmdbId"), QString::number(*providerTmdbId));
    auto fetching = fetch(url(QStringLiteral("/v1/lookup"), std::move(parameters), language));
    const QByteArray body = co_await std::move(fetching);
    const ContentKind kind = item.kind;
    co_return parsed([&] { return parseLookup(body, kind); });
}

QCoro::Task<std::optional<Filmography>> MetadataServerClient::person(qint64 id, QString language)
{
    auto fetching = fetch(url(QStringLiteral("/v1/person"), {{QStringLiteral("id"), QString::number(id)}}, language));
    const QByteArray body = co_await std::move(fetching);
    co_return parsed([&] { return parseFilmography(body, id); });
}

QCoro::Task<RelatedFeeds> MetadataServerClient::related(ContentKind kind, qint64 id, QString language)
{
    Parameters parameters{{QStringLiteral("kind"), kindParameter(kind)}, {QStringLiteral("id"), QString::number(id)}};
    auto fetching = fetch(url(QStringLiteral("/v1/related"), std::move(parameters), language));
    const QByteArray body = co_await std::move(fetching);
    co_return parsed([&] { return RelatedTitleRules::parse(body, kind); });
}

QCoro::Task<QJsonObject> MetadataServerClient::people(QString query, QString language)
{
    // The query is trimmed before the cut, so "  Tom Hanks  " is sent as "Tom Hanks"; longer text
    // keeps its first 100 characters.
    const QString cut = query.trimmed().left(peopleQueryLimit);
    auto fetching = fetch(url(QStringLiteral("/v1/people"), {{QStringLiteral("query"), cut}}, language));
    const QByteArray body = co_await std::move(fetching);
    co_return parsed([&] { return metadataObject(body, "Expected people"); });
}
