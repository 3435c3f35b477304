// Requests the app never sends are refused before TMDB hears of them.

#include "metadata_function_fixture.h"

// Each case breaks one input rule on one route. The test expects each of them to get a 400 with a
// non-empty "error", and TMDB's request count must not change over the whole loop.
TEST_F(MetadataFunctionTest, BadRequestsAreRefusedWithoutReachingTmdb)
{
    struct Case {
        const char* why;
        QString route;
        QList<QPair<QString, QString>> parameters;
    };
    // The string is 10 000 copies of 'a', far longer than any title the app sends.
    const QString longTitle(10000, QChar('a'));
    const QList<Case> cases{
        {"a title of 10 000 characters", "lookup", {{"kind", "movie"}, {"title", longTitle}}},
        {"a control character", "lookup", {{"kind", "movie"}, {"title", QStringLiteral("The\x01Matrix")}}},
        {"a line break", "lookup", {{"kind", "movie"}, {"title", QStringLiteral("The\nMatrix")}}},
        {"a right-to-left mark", "lookup", {{"kind", "movie"}, {"title", QStringLiteral("The Matrix\u200F")}}},
        {"a direction override", "people", {{"query", QStringLiteral("\u202ELane")}}},
        {"no title", "lookup", {{"kind", "movie"}}},
        {"a blank title", "lookup", {{"kind", "movie"}, {"title", "   "}}},
        {"an unknown kind", "lookup", {{"kind", "episode"}, {"title", "The Matrix"}}},
        {"no kind", "related", {{"id", "603"}}},
        {"a negative id", "person", {{"id", "-5"}}},
        {"a zero id", "related", {{"kind", "movie"}, {"id", "0"}}},
        {"a huge id", "person", {{"id", "99999999999999999999"}}},
        {"an id above 32 bits", "person", {{"id", "2147483648"}}},
        {"an id with a fraction", "person", {{"id", "6384.5"}}},
        {"a provider id that is no number", "lookup", {{"kind", "movie"}, {"title", "Heat"}, {"tmdbId", "abc"}}},
        {"a language that is no code", "lookup", {{"kind", "movie"}, {"title", "Heat"}, {"language", "english"}}},
        {"a language carrying SQL", "person", {{"id", "6384"}, {"language", "fr'); drop table x; --"}}},
        {"a language given twice", "person", {{"id", "6384"}, {"language", "fr"}, {"language", "de"}}},
        {"a people query over 100 characters", "people", {{"query", QString(101, QChar('b'))}}},
    };
    // The count is read once before the loop, so a single case that leaks a request through fails
    // the final comparison.
    const int before = tmdb().count();
    for (const auto& c : cases) {
        // The trace tags every failed assertion with the case's reason, so a report names which
        // input got past the checks.
        SCOPED_TRACE(c.why);
        const JsonExchange refused = get(c.route, c.parameters);
        EXPECT_EQ(refused.status, 400) << refused.body.toStdString();
        EXPECT_FALSE(refused.object().value("error").toString().isEmpty()) << refused.body.toStdString();
    }
    // An unchanged count shows that none of the refused requests was forwarded to TMDB.
    EXPECT_EQ(tmdb().count(), before);
}

// An unknown route under v1 must get a 404. A known route called with POST instead of GET must get
// a 405.
TEST_F(MetadataFunctionTest, OtherRoutesAndMethodsAreRefused)
{
    StackClient client(stack().baseUrl(), stack().publishableKey());
    EXPECT_EQ(client.send("GET", "/functions/v1/metadata/v1/secrets").status, 404);
    EXPECT_EQ(client.send("POST", "/functions/v1/metadata/v1/lookup", "{}").status, 405);
}

// Answers from every route, plus one forced TMDB failure, are searched for the key. Then every
// request that TMDB itself saw must carry that key as a bearer token.
TEST_F(MetadataFunctionTest, TheKeyNeverLeavesTheFunction)
{
    // every answer so far and a few more, each read whole
    QList<JsonExchange> answers{get("lookup", {{"kind", "movie"}, {"title", "The Matrix"}, {"tmdbId", "603"}}),
                                get("person", {{"id", "530"}}), get("people", {{"query", "Rita"}}),
                                get("related", {{"kind", "series"}, {"id", "1396"}})};
    // failNext turns the next TMDB reply into a 500, so the error path's body is searched for the
    // key as well.
    tmdb().failNext(ServerReply::error(500));
    answers.append(get("person", {{"id", "9339"}}));
    for (const auto& answer : answers) {
        // A status of 0 would mean no HTTP answer came back at all, and the key check below would
        // then pass without proving anything.
        EXPECT_NE(answer.status, 0);
        EXPECT_FALSE(answer.body.contains(tmdb().key())) << answer.body.toStdString();
    }
    // every request that reached TMDB carried it
    for (const auto& request : tmdb().server().requests())
        EXPECT_EQ(request.headers.value("authorization"), "Bearer " + tmdb().key());
}
