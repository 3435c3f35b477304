/*
 * Downloads a programme guide and parses it as it streams in, so the body is never held as one
 * text. `download` calls the provider's xmltv.php with the account's credentials through the
 * shared request gate and feeds each text chunk to an `XmlTvParser`. `downloadFrom` fetches a
 * separate guide URL on a transport of its own, passing the raw bytes through `GunzipIfNeeded`
 * into the parser. Both raise the guide-unavailable failure on a non-2xx status, and
 * `downloadFrom` also raises it on a URL that does not parse; otherwise both return what the
 * parser's `finish` yields.
 */
#include "data/xmltv_client.h"

#include "data/gzip.h"
#include "data/models.h"
#include "data/provider_errors.h"
#include "data/request_gate.h"
#include "data/xmltv_failures.h"
#include "data/xmltv_parser.h"
#include "data/xmltv_programmes.h"
#include "data/xtream_urls.h"
#include "ui/message_table.h"

namespace {
// Two minutes for the provider's own guide endpoint, five minutes for a guide URL fetched by
// `downloadFrom`.
constexpr std::chrono::milliseconds xtreamGuideTimeout{120'000};
constexpr std::chrono::milliseconds guideUrlTimeout{300'000};

// Accepts 200 through 299 inclusive: for example 204 passes, while 304 or 404 count as failures.
bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}
}

XmlTvClient::XmlTvClient(ProviderRequestGate& gate, HttpTransport transport)
    : gate_(gate), transport_(std::move(transport))
{
}

QCoro::Task<ProgrammeList> XmlTvClient::download(QString playlistId, QString baseUrl, Credentials credentials,
                                                 qint64 nowMs)
{
    XmlTvParser parser(playlistId, nowMs);
    HttpRequest request;
    request.url = withQuery(baseUrl + QStringLiteral("xmltv.php"),
                            {{QStringLiteral("username"), credentials.username},
                             {QStringLiteral("password"), credentials.password}});
    request.timeout = xtreamGuideTimeout;
    // The callback refers to the local parser, which stays in this coroutine frame until the
    // `co_await` below returns, so each chunk is parsed as it arrives.
    request.onChunk = [&parser](const QString& text) { parser.write(text); };
    const QString redirectMessage = S().errGuideRedirect;
    const HttpTransport transport = transport_;
    const HttpResponse response = co_await gatedGet(gate_, transport, std::move(request), redirectMessage);
    if (!isSuccess(response.statusCode))
        raiseGuideUnavailable();
    co_return parser.finish();
}

QCoro::Task<ProgrammeList> XmlTvClient::downloadFrom(QString playlistId, QString url, qint64 nowMs)
{
    const auto parsed = parseHttpUrl(url);
    if (!parsed)
        raiseGuideUnavailable();
    // named, not temporaries: g++ 12 mishandles temporaries of this kind in a co_await expression
    const QString host = parsed->host();
    // Captures its inputs by value, so the action owns copies of them whenever the gate runs it.
    std::function<QCoro::Task<ProgrammeList>()> action = [playlistId, url, nowMs]() -> QCoro::Task<ProgrammeList> {
        // its own client, closed when the download ends either way
        IoTransport client;
        XmlTvParser parser(playlistId, nowMs);
        GunzipIfNeeded gunzip([&parser](QByteArrayView bytes) { parser.writeUtf8(bytes); });
        HttpRequest request;
        request.url = url;
        request.timeout = guideUrlTimeout;
        request.onBytes = [&gunzip](QByteArrayView bytes) { gunzip.write(bytes); };
        const HttpResponse response = co_await client.call(std::move(request));
        if (!isSuccess(response.statusCode))
            raiseGuideUnavailable();
        // Finishing the gunzip stage first lets any bytes it still holds reach the parser before
        // the parser itself is finished.
        gunzip.finish();
        co_return parser.finish();
    };
    // The gate is given the URL's host together with the action and returns the action's programme
    // list.
    ProgrammeList programmes = co_await gate_.execute<ProgrammeList>(host, std::move(action));
    co_return programmes;
}
