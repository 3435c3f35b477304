/*
 * Tests how lookup answers from the metadata service become MediaMetadata. The "source" field
 * decides whether a result counts as verified. Badly typed list entries are dropped without
 * failing the whole answer, and the parsed value reads back unchanged through toJson, toJsonText
 * and tmdb::decode. Trailer links survive only as plain YouTube watch links. Answers of the wrong
 * shape or kind throw MetadataFormatError with a fixed message, and a null media means not found.
 */
#include "data/metadata/media_metadata.h"
#include "data/metadata/metadata_json.h"
#include "support/printers.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a lookup body around one fixed movie whose genres and cast mix well-typed and badly typed
// entries; kind and trailer are spliced in as raw text, so each case changes one field only.
QByteArray answer(const QString& source, const QString& kind = u"MOVIE"_s, const QString& trailer = {})
{
    QString media = uR"({"tmdbId": 603, "kind": ")"_s + kind
        + uR"(", "title": "The Matrix", "overview": "", "genres": ["Action", 3, "Sci-Fi"], "rating": 8.2,
             "runtimeMinutes": 136, "cast": [{"id": 1, "name": "A", "role": "Neo"}, {"id": "2", "name": "B"},
             {"id": 3, "name": "C", "role": 4}], "trailerUrl": ")"_s
        + trailer + u"\"}"_s;
    QString body = uR"({"media": )"_s + media;
    // A null source leaves the "source" key out entirely, while an empty QString writes "source":
    // "". The verified table tests these as two separate cases.
    if (!source.isNull())
        body += uR"(, "source": ")"_s + source + u"\""_s;
    return (body + u"}"_s).toUtf8();
}

} // namespace

TEST(MediaMetadata, SourceDecidesVerified)
{
    // Only provider-id, imdb-id and search make a result verified; an unknown, empty or absent
    // source does not.
    const struct {
        QString source;
        bool verified;
    } cases[] = {{u"provider-id"_s, true}, {u"imdb-id"_s, true}, {u"search"_s, true},
                 {u"guess"_s, false},      {u""_s, false},        {QString(), false}};
    for (const auto& c : cases) {
        const auto media = parseLookup(answer(c.source), ContentKind::MOVIE);
        ASSERT_TRUE(media);
        EXPECT_EQ(media->verified, c.verified) << c.source.toStdString();
    }
}

TEST(MediaMetadata, DecodesWhatIsWellTypedAndSkipsTheRest)
{
    // "search" is used because it is a verified source, so this test isolates field decoding from
    // the verified rule.
    const auto media = parseLookup(answer(u"search"_s), ContentKind::MOVIE);
    ASSERT_TRUE(media);
    // The number 3 in the genres array is skipped, not turned into text, and the order of the
    // remaining strings is kept.
    EXPECT_EQ(media->genres, (QStringList{u"Action"_s, u"Sci-Fi"_s}));
    // Three cast entries go in, one with a string id and one with a numeric role. Two come out,
    // and the second has an empty role instead of none.
    ASSERT_EQ(media->cast.size(), 2u);
    EXPECT_EQ(media->cast[0].role, u"Neo"_s);
    EXPECT_EQ(media->cast[1].role, u""_s);
    EXPECT_EQ(media->runtimeMinutes, 136);
    EXPECT_EQ(media->posterUrl, std::nullopt);
    // what is stored reads back as the same metadata
    EXPECT_EQ(tmdb::decode(media->toJson()), media);
    // The stored form has a fixed count of 15 keys even though optionals such as posterUrl are
    // unset here, so adding a stored field changes this number.
    EXPECT_EQ(media->toJson().keys().size(), 15);
    EXPECT_EQ(tmdb::decode(QJsonDocument::fromJson(media->toJsonText()).object()), media);
    // The first 61 characters cover the opening keys in order with no spaces, which pins both key
    // order and the compact encoding.
    EXPECT_EQ(media->toJsonText().left(61).toStdString(),
              R"({"tmdbId":603,"kind":"MOVIE","title":"The Matrix","overview":)");
    // An unset optional is written as an explicit null rather than left out, as profileUrl shows.
    EXPECT_EQ(media->cast[0].toJsonText().toStdString(), R"({"id":1,"name":"A","role":"Neo","profileUrl":null})");
}

TEST(MediaMetadata, OnlyPlainYouTubeWatchLinksAreTrailers)
{
    const struct {
        QString url;
        bool kept;
    } cases[] = {
        {u"https://www.youtube.com/watch?v=vKQi3bBA1y8"_s, true},
        {u"https://www.youtube.com/watch?v=a_b-C"_s, true},
        {u"https://www.youtube.com/watch?v=vKQi3bBA1y8&t=10"_s, false},
        {u"https://www.youtube.com/watch?v="_s, false},
        {u"http://www.youtube.com/watch?v=vKQi3bBA1y8"_s, false},
        {u"https://youtube.evil.example/watch?v=vKQi3bBA1y8"_s, false},
        {u"https://www.youtube.com/watch?v=vKQi3bBA1y8\n"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tmdb::isTrailerUrl(c.url), c.kept) << c.url.toStdString();
    // A trailer link that fails the check is dropped to nullopt; the lookup itself still succeeds.
    const auto media = parseLookup(answer(u"search"_s, u"MOVIE"_s, u"https://www.youtube.com/watch?v=x&list=y"_s),
                                   ContentKind::MOVIE);
    EXPECT_EQ(media->trailerUrl, std::nullopt);
}

TEST(MediaMetadata, AnswersThatAreNotMediaFail)
{
    const struct {
        QByteArray body;
        ContentKind kind;
        const char* failure;
    } cases[] = {
        {"[]", ContentKind::MOVIE, "Expected { media }"},
        {"{}", ContentKind::MOVIE, "Expected { media }"},
        {"{\"media\": ", ContentKind::MOVIE, "Expected { media }"},
        {answer(u"search"_s, u"SERIES"_s), ContentKind::MOVIE, "Unexpected media"},
        {answer(u"search"_s, u"MOVIE"_s), ContentKind::SERIES, "Unexpected media"},
        {answer(u"search"_s, u"EPISODE"_s), ContentKind::SERIES, "Unexpected media"},
        {R"({"media": {"tmdbId": 1.5, "title": "x", "overview": "", "genres": []}})", ContentKind::SERIES,
         "Unexpected media"},
        {R"({"media": [1]})", ContentKind::MOVIE, "Unexpected media"},
    };
    for (const auto& c : cases) {
        // ADD_FAILURE is used instead of FAIL so the loop carries on to the remaining cases.
        try {
            parseLookup(c.body, c.kind);
            ADD_FAILURE() << c.body.toStdString();
        } catch (const MetadataFormatError& error) {
            EXPECT_STREQ(error.what(), c.failure) << c.body.toStdString();
        }
    }
    // A null media is the service's "not found" and gives nullopt rather than an exception, unlike
    // an absent media key, which throws.
    EXPECT_EQ(parseLookup(R"({"media": null})", ContentKind::MOVIE), std::nullopt);
}

// The page path depends on the kind: "movie" for a default-constructed MediaMetadata, "tv" for
// SERIES, followed by tmdbId.
TEST(MediaMetadata, SourcePageOfTheTitle)
{
    MediaMetadata movie;
    movie.tmdbId = 603;
    EXPECT_EQ(tmdb::metadataSourceUrl(movie), u"https://www.themoviedb.org/movie/603"_s);
    movie.kind = ContentKind::SERIES;
    EXPECT_EQ(tmdb::metadataSourceUrl(movie), u"https://www.themoviedb.org/tv/603"_s);
}
