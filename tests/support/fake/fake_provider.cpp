/*
 * Serves a fake Xtream provider. handle turns each request into a route with routeOf, lets queued
 * scripts for that route answer first, and otherwise dispatches by path to the player API, the M3U
 * playlist, the XMLTV guide, artwork or stream files. Scripts are used up as counted, and one with
 * a count of 0 stays. Each player API request carries its own username and password. Without an
 * action or with a wrong login it gets the account check, so routes name single actions and count
 * and scripts can target one of them.
 */
#include "fake_provider.h"

#include "core/models.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Used both as the path suffix and as the route name of the account check.
const QString apiPath = QStringLiteral("player_api.php");

// A tiny valid PNG (1×1, opaque grey) for artwork requests.
QByteArray pixelPng()
{
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNoAAAAggCBd81ytgAAAABJRU5ErkJggg==");
}

} // namespace

FakeProvider::FakeProvider(CatalogGenerator catalog, const QHostAddress& address, quint16 port)
    : catalog_(std::move(catalog)), server_([this](const ServedRequest& request) { return handle(request); }, address, port)
{
}

void FakeProvider::script(const QString& route, ServerReply reply, int times)
{
    script(route, [reply](const ServedRequest&) { return reply; }, times);
}

void FakeProvider::script(const QString& route, std::function<ServerReply(const ServedRequest&)> handler, int times)
{
    scripts_[route].push_back({std::move(handler), times});
}

QString FakeProvider::routeOf(const ServedRequest& request)
{
    // For player_api.php the route is the action, or apiPath when there is none. Any other
    // request's route is its path with the query ignored.
    if (request.path.endsWith(QLatin1Char('/') + apiPath)) {
        const QString action = request.queryValue(QStringLiteral("action"));
        return action.isEmpty() ? apiPath : action;
    }
    return request.path;
}

int FakeProvider::count(const QString& route) const
{
    int n = 0;
    for (const auto& request : server_.requests())
        n += routeOf(request) == route ? 1 : 0;
    return n;
}

ServerReply FakeProvider::handle(const ServedRequest& request)
{
    const QString route = routeOf(request);
    auto found = scripts_.find(route);
    if (found != scripts_.end() && !found->empty()) {
        Script& next = found->front();
        ServerReply reply = next.handler(request);
        // Same counting as the metadata service: a positive count is used up and then popped, and
        // 0 stays for good.
        if (next.remaining > 0 && --next.remaining == 0)
            found->pop_front();
        return reply;
    }
    if (request.path.endsWith(QLatin1Char('/') + apiPath))
        return playerApi(request);
    if (request.path.endsWith(QStringLiteral("/get.php")))
        return ServerReply::text(catalog_.m3u(baseUrl(), username, password), "audio/x-mpegurl");
    if (request.path.endsWith(QStringLiteral("/xmltv.php")))
        return ServerReply::text(catalog_.xmltv(QDateTime::currentMSecsSinceEpoch()), "application/xml");
    if (request.path.startsWith(QStringLiteral("/art/")))
        return artwork(request);
    if (request.path.startsWith(QStringLiteral("/live/")) || request.path.startsWith(QStringLiteral("/movie/"))
        || request.path.startsWith(QStringLiteral("/series/")))
        return stream(request);
    return ServerReply::error(404);
}

ServerReply FakeProvider::playerApi(const ServedRequest& request) const
{
    const bool loggedIn = request.queryValue(QStringLiteral("username")) == username
        && request.queryValue(QStringLiteral("password")) == password;
    const QString action = request.queryValue(QStringLiteral("action"));
    if (action.isEmpty() || !loggedIn) {
        // providers answer a wrong login with auth 0 rather than an HTTP error
        const bool ok = loggedIn && accountAuth;
        // exp_date and max_connections are fixed. The status reads "Disabled" whenever ok is
        // false, including a correct login while accountAuth is false.
        QJsonObject user{{QStringLiteral("username"), request.queryValue(QStringLiteral("username"))},
                         {QStringLiteral("auth"), ok ? 1 : 0},
                         {QStringLiteral("status"), ok ? accountStatus : QStringLiteral("Disabled")},
                         {QStringLiteral("exp_date"), QStringLiteral("1999999999")},
                         {QStringLiteral("max_connections"), QStringLiteral("1")}};
        QJsonObject server{{QStringLiteral("url"), QStringLiteral("127.0.0.1")},
                           {QStringLiteral("port"), QString::number(server_.port())},
                           {QStringLiteral("server_protocol"), QStringLiteral("http")}};
        return ServerReply::json(
            QJsonDocument(QJsonObject{{QStringLiteral("user_info"), user}, {QStringLiteral("server_info"), server}})
                .toJson(QJsonDocument::Compact));
    }
    // Each library's categories action and titles action map to the catalog's lists for that
    // library.
    for (const auto library : allLibraries) {
        const auto& info = LibraryInfo::of(library);
        if (action == info.categoriesAction)
            return ServerReply::json(catalog_.categories(library));
        if (action == info.titlesAction)
            return ServerReply::json(catalog_.streams(library));
    }
    if (action == QLatin1String("get_vod_info"))
        return ServerReply::json(catalog_.vodInfo(request.queryValue(QStringLiteral("vod_id")).toLongLong()));
    if (action == QLatin1String("get_series_info"))
        return ServerReply::json(catalog_.seriesInfo(request.queryValue(QStringLiteral("series_id")).toLongLong()));
    // An unknown action gets an empty array with success rather than an error.
    return ServerReply::json("[]");
}

ServerReply FakeProvider::stream(const ServedRequest& request) const
{
    // /<kind>/<username>/<password>/<id>.<extension>
    const QStringList parts = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != 4 || parts[1] != username || parts[2] != password)
        return ServerReply::error(403);
    if (videoFiles.isEmpty())
        return ServerReply::error(404);
    // The text before the first dot is the id: "42.mp4" gives 42, and with 3 files 42 % 3 picks
    // index 0. A non-numeric id becomes 0 and picks the first file.
    const qint64 id = parts[3].section(QLatin1Char('.'), 0, 0).toLongLong();
    const QString& file = videoFiles[int(id % videoFiles.size())];
    return ServerReply::file(file, file.endsWith(QStringLiteral(".ts")) ? "video/mp2t" : "video/mp4");
}

ServerReply FakeProvider::artwork(const ServedRequest& request) const
{
    if (!artworkFiles.isEmpty()) {
        // Hashing the path means a given path gets the same file each time within one process.
        const QString& file = artworkFiles[int(qHash(request.path) % quint64(artworkFiles.size()))];
        return ServerReply::file(file, "image/png").header("Cache-Control", "max-age=86400");
    }
    // Both the file branch and this fallback send a cache header of one day.
    auto reply = ServerReply::text(pixelPng(), "image/png");
    reply.header("Cache-Control", "max-age=86400");
    return reply;
}
