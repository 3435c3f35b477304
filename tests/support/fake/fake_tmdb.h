#pragma once

// A fake of TMDB's web API (version 3) over HttpTestServer, answering from a FakeMetadataCatalog:
// searches, movie and series details with credits and videos, similar titles, recommendations,
// people with their combined credits and person search, with titles and overviews in a few
// languages. It refuses requests without the key it was given; tests make it answer 429 or fail.

#include "fake_metadata_catalog.h"
#include "http_server.h"

#include <QHash>
#include <QJsonObject>

class FakeTmdb {
public:
    explicit FakeTmdb(FakeMetadataCatalog catalog = FakeMetadataCatalog::seeded(), QByteArray key = "eyJhbGciOiJIUzI1NiJ9.fake-tmdb.read-token");

    // "http://127.0.0.1:<port>/3", as the metadata function's TMDB_BASE_URL.
    QString baseUrl() const;
    QByteArray key() const { return key_; }
    HttpTestServer& server() { return server_; }

    // The title and overview of a work in a language other than English.
    void translate(qint64 tmdbId, const QString& language, const QString& title, const QString& overview);
    // The next `times` requests get this reply instead.
    void failNext(ServerReply reply, int times = 1);

    // Requests that reached it, and those whose path starts with the prefix ("/3/search/movie").
    int count(const QString& prefix = QStringLiteral("/3/")) const;

private:
    ServerReply handle(const ServedRequest& request);
    QJsonObject details(const FakeWork& work, const QString& language) const;
    QJsonObject listed(const FakeWork& work, const QString& language) const;
    QJsonObject personDetails(const FakePerson& person) const;
    QString titleOf(const FakeWork& work, const QString& language) const;

    FakeMetadataCatalog catalog_;
    QByteArray key_;
    QHash<QString, std::pair<QString, QString>> translations_;  // "id@language" -> (title, overview)
    ServerReply failure_;
    int failures_ = 0;
    HttpTestServer server_;
};
