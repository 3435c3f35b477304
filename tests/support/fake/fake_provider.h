#pragma once

// A fake Xtream provider over HttpTestServer: "player_api.php" with every action the client uses,
// stream paths, "get.php" (M3U) and "xmltv.php", answered from a generated catalog. Tests script
// answers per route to make it misbehave.

#include "catalog_generator.h"
#include "http_server.h"

#include <QHash>
#include <deque>
#include <functional>
#include <memory>

class FakeProvider {
public:
    explicit FakeProvider(CatalogGenerator catalog = CatalogGenerator(), const QHostAddress& address = QHostAddress::LocalHost,
                          quint16 port = 0);

    // "http://127.0.0.1:<port>/", or with another host name for the same server.
    QString baseUrl(const QString& host = {}) const { return server_.baseUrl(host); }
    HttpTestServer& server() { return server_; }
    const CatalogGenerator& catalog() const { return catalog_; }

    QString username = QStringLiteral("viewer");
    QString password = QStringLiteral("secret");
    // The account's "status" and whether it authenticates.
    QString accountStatus = QStringLiteral("Active");
    bool accountAuth = true;
    // Streams are served from these files by stream id (id modulo count); an empty list gives 404.
    QStringList videoFiles;
    // Artwork ("/art/…") is served from these PNG files by path; an empty list gives a grey pixel.
    QStringList artworkFiles;

    // Answers the route with this reply instead of the catalog. A route is an action of
    // "player_api.php" ("get_vod_streams"), "player_api.php" for the account check, or a path
    // ("/get.php", "/xmltv.php", "/movie/…"). `times` answers are used up, then the catalog
    // answers again; 0 keeps the script for good.
    void script(const QString& route, ServerReply reply, int times = 0);
    void script(const QString& route, std::function<ServerReply(const ServedRequest&)> handler, int times = 0);
    void clearScripts() { scripts_.clear(); }

    // Requests to a route so far.
    int count(const QString& route) const;
    // The route of a request: the action, "player_api.php", or the path.
    static QString routeOf(const ServedRequest& request);

private:
    struct Script {
        std::function<ServerReply(const ServedRequest&)> handler;
        int remaining = 0;  // 0 = for good
    };
    ServerReply handle(const ServedRequest& request);
    ServerReply playerApi(const ServedRequest& request) const;
    ServerReply stream(const ServedRequest& request) const;
    ServerReply artwork(const ServedRequest& request) const;

    CatalogGenerator catalog_;
    QHash<QString, std::deque<Script>> scripts_;
    HttpTestServer server_;
};
