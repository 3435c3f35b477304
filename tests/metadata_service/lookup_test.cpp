// /v1/lookup: a provider title to one TMDB record, in the shape the app's parser accepts.

#include "metadata_function_fixture.h"

#include "data/metadata/media_metadata.h"

namespace {

// Each row lists its parameters in order with "kind" first, because the test reads parameters[0]
// as the kind. The row also holds the expected TMDB id, or none for a miss.
struct LookupCase {
    const char* why;
    QList<QPair<QString, QString>> parameters;
    std::optional<qint64> found;  // none: the answer is {"media": null}
    // This is the expected "source" field of the answer: "provider-id" when the given tmdbId was
    // used directly and "search" when the title was matched. It is null for rows that expect a
    // miss.
    const char* source;
};

} // namespace

TEST_F(MetadataFunctionTest, LookupsFindTheRecordOnlyWhenTheMatchIsConfident)
{
    // The table covers both ways to a match and the ways to none. A valid tmdbId beats a
    // contradicting title, for example 949 for "Something else", and an id with no record falls
    // back to the title. A year one off still matches, so "Heat 1996" finds 949. A distant year, a
    // single shared word, or two namesakes without a year give null.
    const QList<LookupCase> cases{
        {"the provider's id wins over the title", {{"kind", "movie"}, {"title", "Something else"}, {"tmdbId", "949"}}, 949,
         "provider-id"},
        {"a provider id of no record falls back to the title", {{"kind", "movie"}, {"title", "Inception"}, {"tmdbId", "999999"}},
         27205, "search"},
        {"title and year", {{"kind", "movie"}, {"title", "Heat (1995)"}}, 949, "search"},
        {"a noisy provider title", {{"kind", "movie"}, {"title", "[FR] The Matrix (1999) 4K"}}, 603, "search"},
        {"a year one off still matches", {{"kind", "movie"}, {"title", "Heat 1996"}}, 949, "search"},
        {"namesakes told apart by the year", {{"kind", "movie"}, {"title", "Crash (2004)"}}, 1640, "search"},
        {"namesakes without a year match neither", {{"kind", "movie"}, {"title", "Crash"}}, std::nullopt, nullptr},
        {"a year far from the record's", {{"kind", "movie"}, {"title", "The Matrix (1985)"}}, std::nullopt, nullptr},
        {"a title sharing only a word", {{"kind", "movie"}, {"title", "Matrix Of Leadership"}}, std::nullopt, nullptr},
        {"a series with a season marker", {{"kind", "series"}, {"title", "UK: Sherlock - S01"}}, 19885, "search"},
        {"a movie title is no series", {{"kind", "series"}, {"title", "Heat (1995)"}}, std::nullopt, nullptr},
        {"unknown title", {{"kind", "movie"}, {"title", "No Such Film (2001)"}}, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const JsonExchange answer = get("lookup", c.parameters);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        // The kind comes from the first parameter, so every case must list "kind" first or it
        // would be parsed as a series.
        const ContentKind kind = c.parameters[0].second == "movie" ? ContentKind::MOVIE : ContentKind::SERIES;
        const auto media = parseLookup(answer.body, kind);
        // A miss still comes back as 200. Only parseLookup returning nothing marks it as a miss.
        if (!c.found) {
            EXPECT_FALSE(media) << answer.body.toStdString();
            continue;
        }
        ASSERT_TRUE(media) << answer.body.toStdString();
        EXPECT_EQ(media->tmdbId, *c.found);
        // verified is expected on every match, whether the record was found by id or by search.
        EXPECT_TRUE(media->verified);
        EXPECT_EQ(answer.object().value("source").toString(), QString::fromLatin1(c.source));
    }
}

// This checks the fields the detail screen reads: title, overview, a w500 poster URL, the release
// date, and a first cast member with id, role and profile picture.
TEST_F(MetadataFunctionTest, AFoundTitleCarriesWhatTheDetailScreenShows)
{
    const JsonExchange answer = get("lookup", {{"kind", "movie"}, {"title", "The Matrix"}, {"tmdbId", "603"}});
    const auto media = parseLookup(answer.body, ContentKind::MOVIE);
    ASSERT_TRUE(media) << answer.body.toStdString();
    EXPECT_EQ(media->title, "The Matrix");
    EXPECT_FALSE(media->overview.isEmpty());
    EXPECT_EQ(media->posterUrl.value_or(""), "https://image.tmdb.org/t/p/w500/poster-603.jpg");
    EXPECT_EQ(media->releaseDate.value_or(""), "1999-03-31");
    ASSERT_GE(media->cast.size(), 2u);
    EXPECT_EQ(media->cast[0].id, 6384);
    EXPECT_EQ(media->cast[0].role, "Neo");
    EXPECT_TRUE(media->cast[0].profileUrl.has_value());
    // the Vimeo video is passed over for the YouTube trailer
    EXPECT_TRUE(media->trailerUrl.has_value()) << answer.body.toStdString();
}

// The language must change the returned text: French gives the title "Matrix" for 603, using the
// translation the fixture registered. It must also be forwarded to TMDB as its own language query
// value.
TEST_F(MetadataFunctionTest, TheLanguageReachesTmdbAndTheAnswer)
{
    const JsonExchange french = get("lookup", {{"kind", "movie"}, {"title", "Matrix (1999)"}, {"language", "fr"}});
    const auto media = parseLookup(french.body, ContentKind::MOVIE);
    ASSERT_TRUE(media) << french.body.toStdString();
    EXPECT_EQ(media->tmdbId, 603);
    EXPECT_EQ(media->title, "Matrix");
    EXPECT_EQ(media->overview, "Un pirate informatique découvre la vérité.");
    // back() is the latest request TMDB received, which was sent by the lookup just above.
    const auto& last = tmdb().server().requests().back();
    EXPECT_EQ(last.queryValue("language"), "fr");

    // The second lookup repeats the check for a series in German, relying on the fixture's
    // translation for 1396.
    const JsonExchange german = get("lookup", {{"kind", "series"}, {"title", "Breaking Bad"}, {"language", "de"}});
    const auto series = parseLookup(german.body, ContentKind::SERIES);
    ASSERT_TRUE(series) << german.body.toStdString();
    EXPECT_EQ(series->overview, "Ein Chemielehrer wird zum Drogenkoch.");
}

// Italian keeps the cache entries of other tests out of the way. The request count taken after the
// first call must stay the same for the second call.
TEST_F(MetadataFunctionTest, ARepeatedLookupIsAnsweredFromTheCache)
{
    const QList<QPair<QString, QString>> parameters{{"kind", "movie"}, {"title", "The Matrix Reloaded (2003)"}, {"language", "it"}};
    const JsonExchange first = get("lookup", parameters);
    ASSERT_EQ(first.status, 200);
    const int requests = tmdb().count();
    // the same title written differently is the same cached question
    const JsonExchange again = get("lookup", {{"kind", "movie"}, {"title", "The Matrix Reloaded (2003) [HEVC]"}, {"language", "it"}});
    EXPECT_EQ(tmdb().count(), requests);
    EXPECT_EQ(again.object(), first.object());
    // another language is another question
    get("lookup", {{"kind", "movie"}, {"title", "The Matrix Reloaded (2003)"}, {"language", "es"}});
    // Only the language differs here, and that alone sends a new request to TMDB.
    EXPECT_GT(tmdb().count(), requests);
}
