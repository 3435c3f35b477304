/*
 * Fetches XMLTV guides and parses them while the bytes arrive. GuideBody ties the stages together:
 * the request's onBytes hook feeds each received piece to GunzipIfNeeded, its output goes to
 * XmlTvParser, and finish checks the status, flushes decompression and takes the parsed list. The
 * Xtream guide uses the shared transport through gatedGet. An M3U guide URL runs through the
 * request gate under its host, with a new IoTransport for each download.
 */
#include "data/guide/xmltv_client.h"

#include "data/guide/gzip.h"
#include "core/models.h"
#include "data/providers/provider_errors.h"
#include "data/providers/request_gate.h"
#include "data/guide/xmltv_failures.h"
#include "data/guide/xmltv_parser.h"
#include "data/guide/xmltv_programmes.h"
#include "data/providers/xtream_urls.h"
#include "text/message_table.h"

namespace {
// The Xtream guide gets two minutes and a guide URL announced by an M3U playlist gets five.
constexpr std::chrono::milliseconds xtreamGuideTimeout{120'000};
constexpr std::chrono::milliseconds guideUrlTimeout{300'000};

// A guide body read while it arrives: the bytes go straight to the parser, through gzip
// decompression when they turn out to be a gzip file.
class GuideBody {
public:
    // gunzip_ is declared after parser_, so it is built after the parser its sink writes into.
    // Both the sink and attach's hook hold this, which is why copying is deleted and no move
    // exists.
    GuideBody(const QString& playlistId, qint64 nowMs)
        : parser_(playlistId, nowMs), gunzip_([this](QByteArrayView bytes) { parser_.writeUtf8(bytes); })
    {
    }
    GuideBody(const GuideBody&) = delete;
    GuideBody& operator=(const GuideBody&) = delete;

    void attach(HttpRequest& request)
    {
        request.onBytes = [this](QByteArrayView bytes) { gunzip_.write(bytes); };
    }

    ProgrammeList finish(const HttpResponse& response)
    {
        // A non-2xx answer is turned into the unavailable-guide failure before decompression is
        // finished or the parser's list is taken.
        if (response.statusCode < 200 || response.statusCode >= 300)
            raiseGuideUnavailable();
        gunzip_.finish();
        return parser_.finish();
    }

private:
    XmlTvParser parser_;
    GunzipIfNeeded gunzip_;
};
}

XmlTvClient::XmlTvClient(ProviderRequestGate& gate, HttpTransport transport)
    : gate_(gate), transport_(std::move(transport))
{
}

QCoro::Task<ProgrammeList> XmlTvClient::download(QString playlistId, QString baseUrl, Credentials credentials,
                                                 qint64 nowMs)
{
    GuideBody body(playlistId, nowMs);
    HttpRequest request;
    request.url = withQuery(baseUrl + QStringLiteral("xmltv.php"),
                            {{QStringLiteral("username"), credentials.username},
                             {QStringLiteral("password"), credentials.password}});
    request.timeout = xtreamGuideTimeout;
    body.attach(request);
    const QString redirectMessage = S().errGuideRedirect;
    const HttpTransport transport = transport_;
    const HttpResponse response = co_await gatedGet(gate_, transport, std::move(request), redirectMessage);
    co_return body.finish(response);
}

QCoro::Task<ProgrammeList> XmlTvClient::downloadFrom(QString playlistId, QString url, qint64 nowMs)
{
    const auto parsed = parseHttpUrl(url);
    // A URL that does not parse as HTTP fails as an unavailable guide before the gate is asked.
    if (!parsed)
        raiseGuideUnavailable();
    // named, not temporaries: g++ 12 mishandles temporaries of this kind in a co_await expression
    const QString host = parsed->host();
    // The lambda captures by value, so it keeps its own id, URL and time while the gate holds it.
    // The body lives in the lambda's frame, keeping the onBytes hook's pointer valid until finish.
    std::function<QCoro::Task<ProgrammeList>()> action = [playlistId, url, nowMs]() -> QCoro::Task<ProgrammeList> {
        // its own client, closed when the download ends either way
        IoTransport client;
        GuideBody body(playlistId, nowMs);
        HttpRequest request;
        request.url = url;
        request.timeout = guideUrlTimeout;
        body.attach(request);
        const HttpResponse response = co_await client.call(std::move(request));
        co_return body.finish(response);
    };
    // The gate is asked under the URL's host, so downloads from one host share a key.
    ProgrammeList programmes = co_await gate_.execute<ProgrammeList>(host, std::move(action));
    co_return programmes;
}
