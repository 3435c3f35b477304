// /v1/person, /v1/related and /v1/people in the shapes the app's parsers accept, with each work's
// keys made by the app's own title-key rules.

#include "metadata_function_fixture.h"

#include "data/metadata/filmography.h"
#include "data/metadata/related_titles.h"
#include "data/metadata/title_keys.h"

#include <QJsonArray>

// Every credit's "keys" array must equal what the app's titleKeys computes from that credit's
// title, so the service and the library build matching keys. Sherlock (19885) checks that a series
// credit keeps its kind and its 2010 year.
TEST_F(MetadataFunctionTest, APersonComesWithCreditsKeyedAsTheAppKeysItsLibrary)
{
    const JsonExchange answer = get("person", {{"id", "6384"}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const auto filmography = parseFilmography(answer.body, 6384);
    ASSERT_TRUE(filmography) << answer.body.toStdString();
    EXPECT_EQ(filmography->person.name, "Lane Rivers");
    EXPECT_EQ(filmography->person.department.value_or(""), "Acting");
    EXPECT_TRUE(filmography->person.profileUrl.has_value());
    ASSERT_FALSE(filmography->credits.empty());
    const QJsonArray credits = answer.object().value("person").toObject().value("credits").toArray();
    // The raw JSON and the parsed result must hold the same number of credits, which shows the
    // parser dropped none.
    ASSERT_EQ(credits.size(), qsizetype(filmography->credits.size()));
    for (const auto& value : credits) {
        const QJsonObject credit = value.toObject();
        SCOPED_TRACE(credit.value("title").toString().toStdString());
        QStringList keys;
        for (const auto& key : credit.value("keys").toArray())
            keys.append(key.toString());
        EXPECT_EQ(keys, titleKeys(credit.value("title").toString()));
        EXPECT_TRUE(credit.value("posterUrl").isString());
    }
    // Sherlock is found by id rather than by position, because the order of the credits is not
    // asserted.
    const auto sherlock = std::find_if(filmography->credits.begin(), filmography->credits.end(),
                                       [](const PersonCredit& c) { return c.tmdbId == 19885; });
    ASSERT_NE(sherlock, filmography->credits.end());
    EXPECT_EQ(sherlock->kind, ContentKind::SERIES);
    EXPECT_EQ(sherlock->year, 2010);
}

// An unknown id gets a 200 whose body parseFilmography rejects. Asking again must not reach TMDB,
// which shows the miss is cached like a hit.
TEST_F(MetadataFunctionTest, AnUnknownPersonIsNullAndThatMissIsCached)
{
    const JsonExchange first = get("person", {{"id", "77777"}});
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    EXPECT_FALSE(parseFilmography(first.body, 77777));
    const int requests = tmdb().count();
    get("person", {{"id", "77777"}});
    EXPECT_EQ(tmdb().count(), requests);
}

// Both feeds must be present, and every similar work must be a movie with at least one key. Asking
// for 603 as a series gives a present but empty similar list rather than an error.
TEST_F(MetadataFunctionTest, RelatedFeedsHoldWorksOfTheAskedKind)
{
    const JsonExchange answer = get("related", {{"kind", "movie"}, {"id", "603"}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const RelatedFeeds feeds = RelatedTitleRules::parse(answer.body, ContentKind::MOVIE);
    ASSERT_TRUE(feeds.similar && feeds.recommendations);
    ASSERT_FALSE(feeds.similar->empty());
    for (const auto& credit : *feeds.similar) {
        EXPECT_EQ(credit.kind, ContentKind::MOVIE);
        EXPECT_FALSE(credit.keys.isEmpty());
    }
    const JsonExchange unknown = get("related", {{"kind", "series"}, {"id", "603"}});
    ASSERT_EQ(unknown.status, 200);
    const RelatedFeeds none = RelatedTitleRules::parse(unknown.body, ContentKind::SERIES);
    EXPECT_TRUE(none.similar && none.similar->empty());
}

TEST_F(MetadataFunctionTest, PeopleSearchAnswersPeopleWithWhatTheyAreKnownFor)
{
    // The language "pt-BR" shows that a code with a region is accepted by the people search.
    const JsonExchange answer = get("people", {{"query", "Lane"}, {"language", "pt-BR"}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const QJsonArray people = answer.object().value("people").toArray();
    ASSERT_EQ(people.size(), 1);
    const QJsonObject lane = people[0].toObject();
    EXPECT_EQ(lane.value("id").toInteger(), 6384);
    EXPECT_EQ(lane.value("name").toString(), "Lane Rivers");
    EXPECT_EQ(lane.value("profileUrl").toString(), "https://image.tmdb.org/t/p/w185/profile-6384.jpg");
    EXPECT_EQ(lane.value("department").toString(), "Acting");
    // knownFor holds at most three entries, and the first one is a plain string rather than an
    // object.
    EXPECT_LE(lane.value("knownFor").toArray().size(), 3);
    EXPECT_TRUE(lane.value("knownFor").toArray().first().isString());
}
