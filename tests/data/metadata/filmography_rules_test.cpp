/*
 * Checks the pure rules behind filmographies and related titles. parseFilmography reads a person
 * and keeps only well-formed credits, and throws MetadataFormatError for answers that are not the
 * requested person. sortFilmography orders titles for display, and listTmdbId reads a provider's
 * id field. RelatedTitleRules parses feeds and builds at most two rows, isAcceptedImage admits one
 * shape of TMDB image URL, and PersonView::copyWith replaces only the fields it is given.
 */
#include "data/metadata/filmography.h"
#include "data/metadata/metadata_json.h"
#include "data/metadata/person_view.h"
#include "data/metadata/related_titles.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Only the first two of the seven entries survive parsing. An EPISODE kind, a string tmdbId, a
// missing title, missing keys and a non-object are each dropped. Inside kept credits, non-string
// departments and keys are dropped and so are empty keys, and the Sherlock poster with ../ fails
// the image check.
const char* const credits = R"([
    {"tmdbId": 603, "kind": "MOVIE", "title": "The Matrix", "year": 1999, "role": "Neo",
     "departments": ["Acting", 1], "posterUrl": "https://image.tmdb.org/t/p/w342/abc-1.jpg",
     "popularity": 80.5, "keys": ["the matrix", "", 7]},
    {"tmdbId": 19885, "kind": "SERIES", "title": "Sherlock", "episodes": 2, "keys": ["sherlock"], "departments": ["Acting"],
     "posterUrl": "https://image.tmdb.org/t/p/w342/../x.jpg"},
    {"tmdbId": 1, "kind": "EPISODE", "title": "x", "keys": []},
    {"tmdbId": "2", "kind": "MOVIE", "title": "x", "keys": []},
    {"tmdbId": 3, "kind": "MOVIE", "keys": []},
    {"tmdbId": 4, "kind": "MOVIE", "title": "x"},
    "not a credit"
])";

// guest sets episodes to 2, as the Sherlock credit that counts as a guest appearance has.
FilmographyTitle title(const QString& id, std::optional<int> year, double popularity, bool guest = false)
{
    FilmographyTitle t;
    t.item.id = id;
    t.credit.year = year;
    t.credit.popularity = popularity;
    t.credit.departments = {u"Acting"_s};
    if (guest)
        t.credit.episodes = 2;
    return t;
}

QString ids(const std::vector<FilmographyTitle>& titles)
{
    QStringList out;
    for (const auto& t : titles)
        out.append(t.item.id);
    return out.join(u' ');
}

} // namespace

TEST(Filmography, ReadsThePersonAndItsCredits)
{
    const QByteArray body = R"({"person": {"id": 6384, "name": "Lane Rivers", "department": "Acting",
        "profileUrl": "https://image.tmdb.org/t/p/w185/lane.jpg", "credits": )" + QByteArray(credits) + "}}";
    // The expected id is passed in and checked against the answer's person id; a different id is
    // refused further down.
    const auto filmography = parseFilmography(body, 6384);
    ASSERT_TRUE(filmography);
    EXPECT_EQ(filmography->person.name, u"Lane Rivers"_s);
    EXPECT_EQ(filmography->person.profileUrl, u"https://image.tmdb.org/t/p/w185/lane.jpg"_s);
    ASSERT_EQ(filmography->credits.size(), 2u);
    const PersonCredit& matrix = filmography->credits[0];
    EXPECT_EQ(matrix.departments, QStringList{u"Acting"_s});
    EXPECT_EQ(matrix.keys, QStringList{u"the matrix"_s});
    EXPECT_EQ(matrix.popularity, 80.5);
    EXPECT_EQ(matrix.posterUrl, u"https://image.tmdb.org/t/p/w342/abc-1.jpg"_s);
    const PersonCredit& sherlock = filmography->credits[1];
    EXPECT_EQ(sherlock.kind, ContentKind::SERIES);
    // The ../ poster is dropped without losing the credit, and a missing role reads as empty.
    EXPECT_EQ(sherlock.posterUrl, std::nullopt);
    EXPECT_EQ(sherlock.role, u""_s);
    // Two episodes of a series make a guest appearance; the movie credit without episodes is not
    // one.
    EXPECT_TRUE(sherlock.isGuestAppearance());
    EXPECT_FALSE(matrix.isGuestAppearance());
}

TEST(Filmography, CreditsBesideThePersonAreReadToo)
{
    // Credits may sit beside person at the top level. A credits value that is an object instead of
    // an array gives no credits.
    const QByteArray body = R"({"person": {"id": 7, "name": "A"}, "credits": )" + QByteArray(credits) + "}";
    EXPECT_EQ(parseFilmography(body, 7)->credits.size(), 2u);
    const QByteArray none = R"({"person": {"id": 7, "name": "A", "credits": {}}})";
    EXPECT_TRUE(parseFilmography(none, 7)->credits.empty());
}

TEST(Filmography, AnswersThatAreNoPersonFail)
{
    // A null person is a plain miss. Each shape below throws instead: the message separates a
    // missing person object from one with the wrong id, a string id, no name or no object at all.
    EXPECT_EQ(parseFilmography(R"({"person": null})", 7), std::nullopt);
    const struct {
        QByteArray body;
        const char* failure;
    } cases[] = {
        {"[]", "Expected { person }"},
        {"{}", "Expected { person }"},
        {"<html>", "Expected { person }"},
        {R"({"person": {"id": 8, "name": "A"}})", "Unexpected person"},
        {R"({"person": {"id": "7", "name": "A"}})", "Unexpected person"},
        {R"({"person": {"id": 7}})", "Unexpected person"},
        {R"({"person": "A"})", "Unexpected person"},
    };
    for (const auto& c : cases) {
        try {
            parseFilmography(c.body, 7);
            ADD_FAILURE() << c.body.toStdString();
        } catch (const MetadataFormatError& error) {
            EXPECT_STREQ(error.what(), c.failure) << c.body.toStdString();
        }
    }
}

TEST(Filmography, DisplayOrder)
{
    // Main credits come before guest ones whatever their year or popularity. Within each group
    // newer years come first and ties go to the more popular title. Equal ones keep input order,
    // and an unknown year goes last among the main credits.
    const auto sorted = sortFilmography({title(u"old"_s, 1990, 5), title(u"guest-new"_s, 2024, 99, true),
                                         title(u"unknown"_s, {}, 50), title(u"new"_s, 2020, 1),
                                         title(u"new-popular"_s, 2020, 9), title(u"guest-old"_s, 2000, 1, true),
                                         title(u"new-popular-2"_s, 2020, 9)});
    EXPECT_EQ(ids(sorted), u"new-popular new-popular-2 new old unknown guest-new guest-old"_s);
}

TEST(Filmography, TmdbIdOfAProviderField)
{
    const struct {
        QString text;
        std::optional<qint64> id;
    } cases[] = {{u"603"_s, 603},     {u" 603 "_s, 603}, {u"0"_s, std::nullopt},  {u"1234567890"_s, std::nullopt},
                 {u"123456789"_s, 123456789}, {u"60a"_s, std::nullopt}, {u"-5"_s, std::nullopt}, {u""_s, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(listTmdbId(c.text), c.id) << c.text.toStdString();
}

TEST(RelatedTitles, ParsesFeedsOfTheKind)
{
    // Parsed for MOVIE, similar keeps only the one movie credit of the shared array. A null feed
    // reads as absent, and a top-level array throws.
    const auto feeds = RelatedTitleRules::parse(
        R"({"similar": )" + QByteArray(credits) + R"(, "recommendations": null})", ContentKind::MOVIE);
    ASSERT_TRUE(feeds.similar);
    EXPECT_EQ(feeds.similar->size(), 1u);
    EXPECT_EQ(feeds.recommendations, std::nullopt);
    EXPECT_THROW(RelatedTitleRules::parse("[]", ContentKind::MOVIE), MetadataFormatError);
}

TEST(RelatedTitles, RowsHoldTwelveAndNoTitleTwice)
{
    RelatedFeeds feeds;
    feeds.similar.emplace();
    feeds.recommendations.emplace();
    std::vector<FilmographyTitle> matches;
    for (int i = 1; i <= 20; ++i) {
        PersonCredit credit;
        credit.tmdbId = i;
        feeds.similar->push_back(credit);
        FilmographyTitle match;
        match.item.id = u"m%1"_s.arg(i);
        match.credit = credit;
        matches.push_back(match);
    }
    // recommended: one already shown as similar, one shown nowhere yet, one without a match
    for (const int id : {3, 15, 99}) {
        PersonCredit credit;
        credit.tmdbId = id;
        feeds.recommendations->push_back(credit);
    }
    // Similar matches all 20 credits but its row stops at 12. The second row keeps only m15,
    // because 3 already shows as similar and 99 has no match.
    const auto rows = RelatedTitleRules::rows(feeds, matches);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, u"similar-titles"_s);
    EXPECT_EQ(rows[0].titles.size(), 12u);
    EXPECT_EQ(rows[1].id, u"you-may-also-like"_s);
    EXPECT_EQ(ids(rows[1].titles), u"m15"_s);
    feeds.recommendations = std::nullopt;
    matches.clear();
    // With no recommendations feed and no matches no row is built, not even an empty similar one.
    EXPECT_TRUE(RelatedTitleRules::rows(feeds, matches).empty());
}

TEST(MetadataImages, OnlyTmdbImagesOfTheAcceptedShape)
{
    const struct {
        QString url;
        bool accepted;
    } cases[] = {
        {u"https://image.tmdb.org/t/p/w342/abc-1_x.jpg"_s, true},
        {u"https://image.tmdb.org/t/p/original/abc.png"_s, true},
        {u"http://image.tmdb.org/t/p/w342/abc.jpg"_s, false},
        {u"https://image.tmdb.org.evil.example/t/p/w342/abc.jpg"_s, false},
        {u"https://image.tmdb.org/t/p/w342/a/b.jpg"_s, false},
        {u"https://image.tmdb.org/t/p/w342/abc.jpg?x=1"_s, false},
        {u"https://image.tmdb.org/t/p//abc.jpg"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(metadata_json::isAcceptedImage(c.url), c.accepted) << c.url.toStdString();
}

TEST(PersonView, CopiesReplaceOnlyWhatIsGivenAndClearErrorWins)
{
    PersonView view;
    view.person = {6384, u"Lane Rivers"_s, u"Neo"_s, std::nullopt};
    view.playlistId = u"p1"_s;
    // Fields left out of the designated initializer keep the source's values, so person carries
    // over.
    const PersonView failed = view.copyWith({.busy = false, .error = std::optional(u"TMDB is down"_s)});
    EXPECT_EQ(failed.error, u"TMDB is down"_s);
    EXPECT_EQ(failed.person, view.person);
    // clearError beats an error given in the same call and leaves none.
    const PersonView loading = failed.copyWith({.busy = true, .error = std::optional(u"again"_s), .clearError = true});
    EXPECT_TRUE(loading.busy);
    EXPECT_EQ(loading.error, std::nullopt);
    // Fields not named, such as titles and playlistId, pass through unchanged.
    const PersonView loaded = loading.copyWith({.filmography = std::optional(Filmography{}), .busy = false});
    EXPECT_TRUE(loaded.filmography);
    EXPECT_EQ(loaded.titles, std::nullopt);
    EXPECT_EQ(loaded.playlistId, u"p1"_s);
}
