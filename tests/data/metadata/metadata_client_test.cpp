/*
 * Tests MetadataServerClient and MetadataRepository against a fake metadata service. Every kind of
 * service misbehaviour must reach the viewer as one ProviderException message, and a failed lookup
 * must leave no cache entry. A rate limit pauses the host, so later calls to any endpoint fail
 * without a request. The HTTP status travels with the failure, and each endpoint gets an exact
 * query string.
 */
#include "metadata_env.h"

#include "text/message_table.h"
#include "support/fake/plain_text_peer.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

using namespace Qt::StringLiterals;
using Misbehaviour = FakeMetadataService::Misbehaviour;

namespace {

const CatalogItem matrix = catalogItem(u"m1"_s, u"The Matrix (1999)"_s);

// Listens on a free local port and closes it again, so the returned URL points at a port where a
// connection is refused.
QString closedPortUrl()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return u"http://127.0.0.1:%1"_s.arg(port);
}

} // namespace

// Each row: how the service misbehaves, the text the viewer reads, and that nothing was cached.
TEST(MetadataClient, EveryFailureGivesItsMessageAndCachesNothing)
{
    struct Case {
        const char* name;
        std::function<void(FakeMetadataService&)> misbehave;
        QString expected;
    };
    // Wraps one Misbehaviour on the lookup path into a setup function; the last two rows script a
    // reply directly instead.
    const auto misbehaving = [](Misbehaviour misbehaviour) {
        return [misbehaviour](FakeMetadataService& service) { service.misbehave(u"/v1/lookup"_s, misbehaviour); };
    };
    // Only the rate limit has a message of its own. Every other failure, including deep nesting, a
    // huge body and a redirect to another host, reads as unavailable.
    const Case cases[] = {
        {"rate limit", misbehaving(Misbehaviour::rateLimit), metadata_failures::requestLimit()},
        {"server error", misbehaving(Misbehaviour::serverError), metadata_failures::unavailable()},
        {"html page", misbehaving(Misbehaviour::html), metadata_failures::unavailable()},
        {"malformed json", misbehaving(Misbehaviour::malformedJson), metadata_failures::unavailable()},
        {"media of the other kind", misbehaving(Misbehaviour::wrongKind), metadata_failures::unavailable()},
        {"deeply nested json", misbehaving(Misbehaviour::deepNesting), metadata_failures::unavailable()},
        {"100 MB body", misbehaving(Misbehaviour::hugeBody), metadata_failures::unavailable()},
        {"wrong types everywhere", misbehaving(Misbehaviour::wrongTypes), metadata_failures::unavailable()},
        {"json that is no object", [](FakeMetadataService& s) { s.script(u"/v1/lookup"_s, ServerReply::json("[1]")); },
         metadata_failures::unavailable()},
        {"redirect to another host",
         [](FakeMetadataService& s) {
             s.script(u"/v1/lookup"_s, ServerReply::redirect(u"http://elsewhere.example/v1/lookup"_s));
         },
         metadata_failures::unavailable()},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh environment, so a rate-limit pause left by one row cannot change
        // the message the next row sees.
        MetadataEnv env;
        c.misbehave(env.service);
        EXPECT_EQ(failureText(env.repository().lookup(matrix, false, u"en"_s)), c.expected) << c.name;
        // The cache key is "tmdb-info:" followed by the item id, here "p1:m1" as catalogItem
        // builds it.
        EXPECT_EQ(env.database().getMeta(u"tmdb-info:p1:m1"_s), std::nullopt) << c.name;
    }
}

// Each in an environment of its own: a failed connection pauses the host (all of them are 127.0.0.1).
TEST(MetadataClient, UnreachableStalledAndInsecureServices)
{
    {
        MetadataEnv env;
        // Nothing listens on the closed port, so the refused connection surfaces as the connect
        // message.
        auto client = env.client(closedPortUrl());
        EXPECT_EQ(failureText(client.lookup(matrix, {}, u"en"_s)), S().errTmdbConnect);
    }
    {
        MetadataEnv env;
        env.service.misbehave(u"/v1/person"_s, Misbehaviour::stall);
        // The stalled endpoint never answers, and the 500 ms timeout ends the request with the
        // same connect message as a refused connection.
        auto client = env.client(env.service.baseUrl(), std::chrono::milliseconds(500));
        EXPECT_EQ(failureText(client.person(6384, u"en"_s)), S().errTmdbConnect);
    }
    {
        MetadataEnv env;
        // The peer answers an https URL with plain text, so the secure handshake fails and gets
        // its own message.
        PlainTextPeer peer;
        auto client = env.client(peer.httpsUrl());
        EXPECT_EQ(failureText(client.related(ContentKind::MOVIE, 603, u"en"_s)), metadata_failures::secureConnection());
    }
}

// One rate-limited answer pauses the whole host: the person call fails with the same message
// without being sent.
TEST(MetadataClient, PausedHostIsRefusedWithoutAskingIt)
{
    MetadataEnv env;
    env.service.misbehave(u"/v1/lookup"_s, Misbehaviour::rateLimit);
    auto client = env.client(env.service.baseUrl());
    EXPECT_EQ(failureText(client.lookup(matrix, {}, u"en"_s)), metadata_failures::requestLimit());
    EXPECT_EQ(failureText(client.person(6384, u"en"_s)), metadata_failures::requestLimit());
    // Exactly one request reached the server, which proves the second call was refused locally.
    EXPECT_EQ(env.service.server().requests().size(), 1u);
}

// The fake's server error is sent as 503, and the exception keeps that code beside its message.
TEST(MetadataClient, HttpStatusTravelsWithTheFailure)
{
    MetadataEnv env;
    env.service.misbehave(u"/v1/lookup"_s, Misbehaviour::serverError);
    auto client = env.client(env.service.baseUrl());
    try {
        runTask(client.lookup(matrix, {}, u"en"_s));
        FAIL() << "no failure";
    } catch (const ProviderException& error) {
        EXPECT_EQ(error.statusCode(), 503);
    }
}

TEST(MetadataClient, SendsItsParametersInOrder)
{
    MetadataEnv env;
    auto client = env.client(env.service.baseUrl());
    const auto found = runTask(client.lookup(matrix, 603, u"de"_s));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tmdbId, 603);
    // The order is kind, title, tmdbId, language. Spaces in the title become %20 while parentheses
    // stay literal.
    EXPECT_EQ(env.service.last(u"/v1/lookup"_s)->target.toStdString(),
              "/v1/lookup?kind=movie&title=The%20Matrix%20(1999)&tmdbId=603&language=de");
    // "en" is the service's own language; an id of 0 is no id
    runTask(client.lookup(catalogItem(u"s1"_s, u"Sherlock"_s, ContentKind::SERIES), 0, u"en"_s));
    // Both optional parameters drop out: "en" is not sent, and an id of 0 counts as no id.
    EXPECT_EQ(env.service.last(u"/v1/lookup"_s)->target.toStdString(), "/v1/lookup?kind=series&title=Sherlock");
    runTask(client.person(6384, u"fr"_s));
    EXPECT_EQ(env.service.last(u"/v1/person"_s)->target.toStdString(), "/v1/person?id=6384&language=fr");
    runTask(client.related(ContentKind::SERIES, 19885, u"en"_s));
    EXPECT_EQ(env.service.last(u"/v1/related"_s)->target.toStdString(), "/v1/related?kind=series&id=19885");
    // Requests ask for JSON explicitly through the accept header.
    EXPECT_EQ(env.service.last(u"/v1/related"_s)->headers.value("accept").toStdString(), "application/json");
}

// The people query is trimmed before it is cut. Example: 2 spaces + 150 'a' + 2 spaces → 150 'a' →
// the first 100.
TEST(MetadataClient, PeopleQueryIsTrimmedAndCutTo100Characters)
{
    MetadataEnv env;
    auto client = env.client(env.service.baseUrl());
    const QString query = u"  "_s + QString(150, u'a') + u"  "_s;
    runTask(client.people(query, u"en"_s));
    EXPECT_EQ(env.service.last(u"/v1/people"_s)->queryValue(u"query"_s), QString(100, u'a'));
    const auto answer = runTask(client.people(u"lane"_s, u"en"_s));
    // In the seeded catalog, "lane" matches exactly one person.
    EXPECT_EQ(answer.value(u"people"_s).toArray().size(), 1);
}

// Live channels and episodes give nullopt from the client and the repository alike, even when
// forced, without any request.
TEST(MetadataClient, LiveChannelsAndEpisodesAreNeverLookedUp)
{
    MetadataEnv env;
    auto client = env.client(env.service.baseUrl());
    for (const auto kind : {ContentKind::LIVE, ContentKind::EPISODE}) {
        EXPECT_EQ(runTask(client.lookup(catalogItem(u"x"_s, u"The Matrix"_s, kind), {}, u"en"_s)), std::nullopt);
        EXPECT_EQ(runTask(env.repository().lookup(catalogItem(u"x"_s, u"The Matrix"_s, kind), true, u"en"_s)),
                  std::nullopt);
    }
    EXPECT_TRUE(env.service.server().requests().empty());
}
