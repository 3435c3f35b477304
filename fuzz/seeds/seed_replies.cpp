// The metadata seeds: the fake metadata service's answers for the seeded works and people, and its
// malformed, wrong-kind and wrong-type replies, read over 127.0.0.1 as the client reads them.

#include "seeds.h"

#include "support/fake/fake_metadata_service.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

// Blocks on a local event loop until the reply finishes, then returns whatever body arrived, so an
// error reply still becomes seed bytes instead of a failure.
QByteArray fetch(QNetworkAccessManager& network, const QString& url)
{
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    // Connecting before exec lets the finished signal end the loop.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    // deleteLater frees the reply once control returns to an event loop, after its body has
    // already been copied out.
    reply->deleteLater();
    return body;
}

} // namespace

void writeMetadataSeeds(const SeedWriter& seeds)
{
    FakeMetadataService service;
    QNetworkAccessManager network;
    const QString base = service.baseUrl();
    const QString target = QStringLiteral("metadata_reply_fuzz");
    // Control byte: bit 0 the kind (series), then 0 lookup, 1 person, 2 related.
    const auto answer = [&](const QString& name, int control, const QString& path) {
        // Each seed file is the one control byte followed by the body the fake service sent.
        seeds.write(target, name, QByteArray(1, char(control)), fetch(network, base + path));
    };
    answer(QStringLiteral("lookup-movie"), 0, QStringLiteral("/v1/lookup?kind=movie&tmdbId=603&title=The%20Matrix"));
    answer(QStringLiteral("lookup-search"), 0, QStringLiteral("/v1/lookup?kind=movie&title=Heat%20(1995)"));
    answer(QStringLiteral("lookup-series"), 1, QStringLiteral("/v1/lookup?kind=series&tmdbId=1396&title=Breaking%20Bad"));
    answer(QStringLiteral("lookup-none"), 0, QStringLiteral("/v1/lookup?kind=movie&title=Nothing%20at%20all"));
    // One seed per person the fake catalog holds, then a "person-none" seed asking for id 1.
    for (const auto& person : service.catalog().people())
        answer(QStringLiteral("person-%1").arg(person.id), 2, QStringLiteral("/v1/person?id=%1").arg(person.id));
    answer(QStringLiteral("person-none"), 2, QStringLiteral("/v1/person?id=1"));
    // Controls 4 and 5 both select the related feeds (4 / 2 % 3 = 2 and 5 / 2 % 3 = 2), 4 read as
    // a movie and 5 as a series.
    answer(QStringLiteral("related-movie"), 4, QStringLiteral("/v1/related?kind=movie&id=603"));
    answer(QStringLiteral("related-series"), 5, QStringLiteral("/v1/related?kind=series&id=1396"));

    using Bad = FakeMetadataService::Misbehaviour;
    for (const auto& [bad, name] : {std::pair{Bad::malformedJson, "malformed"}, std::pair{Bad::wrongKind, "wrong-kind"},
                                    std::pair{Bad::wrongTypes, "wrong-types"}, std::pair{Bad::html, "html"}}) {
        // Each misbehaviour is set on all three paths before their requests, so every hostile kind
        // gives one lookup, one person and one related seed.
        service.misbehave(QStringLiteral("/v1/lookup"), bad);
        answer(QStringLiteral("lookup-%1").arg(QLatin1String(name)), 0,
               QStringLiteral("/v1/lookup?kind=movie&tmdbId=603&title=The%20Matrix"));
        service.misbehave(QStringLiteral("/v1/person"), bad);
        answer(QStringLiteral("person-%1").arg(QLatin1String(name)), 2, QStringLiteral("/v1/person?id=6384"));
        service.misbehave(QStringLiteral("/v1/related"), bad);
        answer(QStringLiteral("related-%1").arg(QLatin1String(name)), 4, QStringLiteral("/v1/related?kind=movie&id=603"));
    }
}
