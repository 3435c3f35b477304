// TMDB refusing or failing: passed on, never cached, and never with the key in the answer.

#include "metadata_function_fixture.h"

#include "data/metadata/media_metadata.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

// Each case forces one bad TMDB reply and expects a mapped status: a 429 is passed on as 429,
// while a 503 or an HTML page becomes 502. The answer must carry an error and no key. The same
// request is then repeated and must get a real 200 with 27205, which proves the failure was not
// cached.
TEST_F(MetadataFunctionTest, TmdbLimitsAndFailuresArePassedOnAndNotCached)
{
    struct Case {
        const char* why;
        ServerReply reply;
        int status;
        QByteArray retryAfter;
    };
    const QList<Case> cases{
        {"a rate limit with its wait", ServerReply::error(429, QByteArray("30")), 429, "30"},
        {"a rate limit without a readable wait", ServerReply::error(429, QByteArray("soon")), 429, "10"},
        {"a server failure", ServerReply::error(503), 502, {}},
        {"a page that is no JSON", ServerReply::html("<html>maintenance</html>"), 502, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QList<QPair<QString, QString>> parameters{
            {"kind", "movie"}, {"title", "Inception (2010)"}, {"language", QStringLiteral("x%1").arg(QChar('a' + n++))}};
        // The failure is set up right before the call, so it hits this lookup's request and not
        // one from an earlier case.
        tmdb().failNext(c.reply);
        const JsonExchange refused = get("lookup", parameters);
        EXPECT_EQ(refused.status, c.status) << refused.body.toStdString();
        EXPECT_FALSE(refused.object().value("error").toString().isEmpty());
        EXPECT_FALSE(refused.body.contains(tmdb().key()));
        const JsonExchange later = get("lookup", parameters);
        ASSERT_EQ(later.status, 200) << later.body.toStdString();
        const auto media = parseLookup(later.body, ContentKind::MOVIE);
        ASSERT_TRUE(media);
        EXPECT_EQ(media->tmdbId, 27205);
    }
}

// A plain QNetworkAccessManager is used so the retry-after header can be read straight off the
// reply. The 42 set on the fake TMDB must arrive unchanged through the gateway.
TEST_F(MetadataFunctionTest, ARateLimitKeepsItsRetryAfterThroughTheGateway)
{
    tmdb().failNext(ServerReply::error(429, QByteArray("42")));
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(stack().baseUrl() + "/functions/v1/metadata/v1/people?query=lane&language=nl"));
    QNetworkReply* reply = network.get(request);
    // The event loop runs in slices of up to 20 ms until the reply finishes.
    while (!reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 429);
    EXPECT_EQ(reply->rawHeader("retry-after"), "42");
    reply->deleteLater();
}
