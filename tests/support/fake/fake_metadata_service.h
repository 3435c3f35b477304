#pragma once

// A fake metadata service over HttpTestServer: "/v1/lookup", "/v1/person", "/v1/related" and
// "/v1/people" answered from a FakeMetadataCatalog, as the real service answers. Tests make a
// route misbehave for a number of requests.

#include "fake_metadata_catalog.h"
#include "http_server.h"

#include <QHash>
#include <QJsonObject>
#include <deque>
#include <functional>

class FakeMetadataService {
public:
    enum class Misbehaviour {
        rateLimit,      // 429 with Retry-After
        serverError,    // 503
        stall,          // never answers
        html,           // a 200 HTML page
        malformedJson,  // a 200 body cut off mid-object
        wrongKind,      // the found media of the other kind
        mediaNull,      // {"media": null}
        deepNesting,    // 200 000 nested arrays
        hugeBody,       // a JSON body of 100 MB
        wrongTypes,     // every field of the usual answer with a wrong type
    };

    explicit FakeMetadataService(FakeMetadataCatalog catalog = FakeMetadataCatalog::seeded(),
                                 const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);

    // "http://127.0.0.1:<port>" without a trailing slash, as the build setting holds it.
    QString baseUrl(const QString& host = {}) const;
    HttpTestServer& server() { return server_; }
    FakeMetadataCatalog& catalog() { return catalog_; }

    // The next `times` requests to the route ("/v1/lookup", …) misbehave; 0 keeps it for good.
    void misbehave(const QString& route, Misbehaviour misbehaviour, int times = 1);
    void script(const QString& route, ServerReply reply, int times = 1);
    void script(const QString& route, std::function<ServerReply(const ServedRequest&)> handler, int times = 1);
    void clearScripts() { scripts_.clear(); }

    // Requests to a route so far, and the last of them.
    int count(const QString& route) const;
    const ServedRequest* last(const QString& route) const;

    // The answers, as the routes send them.
    QJsonObject lookupAnswer(const ServedRequest& request) const;
    QJsonObject personAnswer(qint64 id) const;
    QJsonObject relatedAnswer(bool series, qint64 id) const;
    QJsonObject peopleAnswer(const QString& query) const;
    // A work's media object.
    QJsonObject media(const FakeWork& work) const;
    // A work as a credit of a person or a related feed.
    QJsonObject credit(const FakeWork& work, const FakeCredit* of = nullptr) const;

private:
    struct Script {
        std::function<ServerReply(const ServedRequest&)> handler;
        int remaining = 0;
    };
    ServerReply handle(const ServedRequest& request);
    ServerReply misbehaviourReply(Misbehaviour misbehaviour, const ServedRequest& request) const;

    FakeMetadataCatalog catalog_;
    QHash<QString, std::deque<Script>> scripts_;
    HttpTestServer server_;
};
