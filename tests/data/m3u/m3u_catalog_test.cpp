/*
 * Checks how a parsed M3U playlist becomes a catalog of live, movie and series entries, and how
 * the catalog's snapshot of stream URLs, episodes and guide URLs is written to JSON and read back.
 * Each test builds a catalog from inline playlist text through catalogOf, then checks the entries
 * and groups of each Library and the snapshot. The snapshot tests encode to text, decode it and
 * compare the result with the original. They also feed malformed texts to decode and expect
 * std::invalid_argument.
 */
#include "data/m3u/m3u_catalog.h"
#include "data/m3u/m3u_parser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Parses and builds in one step, so each test can state its playlist as a single string literal.
M3uCatalog catalogOf(const char* playlist) { return M3uCatalog::build(parseM3u(QString::fromUtf8(playlist))); }

// Keeps the entries' order, so a whole library's order is checked in one assertion.
QStringList names(const std::vector<M3uCatalogEntry>& entries)
{
    QStringList result;
    for (const auto& entry : entries)
        result << entry.name;
    return result;
}

} // namespace

TEST(M3uCatalog, IdsFollowTheUrlWithoutAChangingToken)
{
    // Lines one and four are the same full URL; the two b lines differ only in their token. The
    // expected names show the exact repeat collapses, while the b lines stay two titles.
    const M3uCatalog first = catalogOf("#EXTINF:-1,A\nhttp://h/movie/a.mp4?token=1\n"
                                       "#EXTINF:-1,B\nhttp://h/movie/b.mp4?token=1\n"
                                       "#EXTINF:-1,B again\nhttp://h/movie/b.mp4?token=2\n"
                                       "#EXTINF:-1,A repeated\nhttp://h/movie/a.mp4?token=1\n");
    const M3uCatalog second = catalogOf("#EXTINF:-1,A\nhttp://h/movie/a.mp4?token=9\n");
    const auto& movies = first.entries(Library::MOVIES);
    ASSERT_EQ(names(movies), QStringList({"A", "B", "B again"})) << "the identical URL is one title";
    // a.mp4 appears on two lines, so its base URL is not unique, and its id is the hash of the
    // full URL with its token.
    EXPECT_EQ(movies[0].id, m3uHash(QStringLiteral("http://h/movie/a.mp4?token=1")))
        << "two entries share the base URL: the full URL decides";
    EXPECT_NE(movies[1].id, movies[2].id);
    // Here a.mp4 is the only line with that base, so its id hashes the URL without the query. Its
    // id stays the same when only the token changes.
    EXPECT_EQ(second.entries(Library::MOVIES)[0].id, m3uHash(QStringLiteral("http://h/movie/a.mp4")))
        << "a lone entry keeps its id when only its token changes";
    // The streams map goes from id to the full URL as it was last read, token included.
    EXPECT_EQ(first.snapshot().streams.value(movies[2].id), QStringLiteral("http://h/movie/b.mp4?token=2"));
}

TEST(M3uCatalog, GroupsSeriesFromEpisodes)
{
    // Three Drama lines spell the show "Dark" and "DARK", span two seasons, and one has no file
    // extension. A fourth line is in Kids.
    const M3uCatalog catalog = catalogOf(
        "#EXTINF:-1 group-title=\"Drama\",Dark S01E01 Secrets\nhttp://h/series/1.mkv\n"
        "#EXTINF:-1 group-title=\"Drama\" tvg-logo=\"http://l/dark.jpg\",DARK S01E02\nhttp://h/series/2.mkv\n"
        "#EXTINF:-1 group-title=\"Drama\" tvg-logo=\"http://l/other.jpg\",Dark S02E01\nhttp://h/series/3\n"
        "#EXTINF:-1 group-title=\"Kids\",Dark S01E01\nhttp://h/series/4.mp4\n");
    const auto& series = catalog.entries(Library::SERIES);
    ASSERT_EQ(names(series), QStringList({"Dark", "Dark"})) << "one show in two groups is two series";
    // The id joins the word series, the group and the lowercased show name with newlines. "Dark"
    // and "DARK" in Drama therefore share one series.
    EXPECT_EQ(series[0].id, m3uHash(QStringLiteral("series\nDrama\ndark")));
    EXPECT_EQ(series[0].kind, ContentKind::SERIES);
    EXPECT_EQ(series[0].extension, QString());
    // The first Drama episode has no logo and the second has dark.jpg, so the series takes the
    // first logo present, not other.jpg.
    EXPECT_EQ(series[0].logo, QStringLiteral("http://l/dark.jpg")) << "the first episode logo that exists";
    EXPECT_EQ(series[1].logo, std::nullopt);
    EXPECT_EQ(catalog.groups(Library::SERIES), QStringList({"Drama", "Kids"}));
    EXPECT_TRUE(catalog.entries(Library::LIVE).empty());
    EXPECT_TRUE(catalog.entries(Library::MOVIES).empty());
    EXPECT_TRUE(catalog.groups(Library::LIVE).isEmpty());

    // Episodes are keyed by series id and keep playlist order within the series.
    const auto& episodes = catalog.snapshot().episodes.value(series[0].id);
    ASSERT_EQ(episodes.size(), 3u);
    // S01E01 gives season 1, episode 1, and the text after the marker becomes the title. The id
    // hashes the episode URL, and the extension comes from the path.
    EXPECT_EQ(episodes[0],
              (M3uEpisode{m3uHash(QStringLiteral("http://h/series/1.mkv")), QStringLiteral("Secrets"), 1, 1,
                          QStringLiteral("mkv"), std::nullopt}));
    EXPECT_EQ(episodes[1].title, QStringLiteral("DARK S01E02")) << "no title after the marker: the whole name";
    // The third Drama episode's URL has no extension, yet mp4 is expected, so an episode without
    // one falls back to mp4.
    EXPECT_EQ(episodes[2].extension, QStringLiteral("mp4"));
    EXPECT_EQ(episodes[2].season, 2);
}

TEST(M3uCatalog, LiveAndMovieLibraries)
{
    const M3uCatalog catalog = catalogOf(
        "#EXTM3U url-tvg=\"http://g/e.xml\"\n"
        "#EXTINF:-1 tvg-id=\"one\" group-title=\"News\",One\nhttp://h/live/1\n"
        "#EXTINF:-1,Two\nhttp://h/live/2.m3u8\n"
        "#EXTINF:-1 group-title=\"News\",Three\nhttp://h/live/3.ts\n"
        "#EXTINF:-1 group-title=\"Films\" tvg-logo=\"http://l/f.jpg\",Film\nhttp://h/movie/f\n");
    const auto& live = catalog.entries(Library::LIVE);
    ASSERT_EQ(names(live), QStringList({"One", "Two", "Three"}));
    EXPECT_EQ(live[0].extension, QStringLiteral("ts"));
    EXPECT_EQ(live[0].tvgId, QStringLiteral("one"));
    EXPECT_EQ(live[0].kind, ContentKind::LIVE);
    EXPECT_EQ(live[1].extension, QStringLiteral("m3u8"));
    // "Two" has no group-title, so an empty group name is listed.
    EXPECT_EQ(catalog.groups(Library::LIVE), QStringList({"News", ""}));
    const auto& movies = catalog.entries(Library::MOVIES);
    ASSERT_EQ(movies.size(), 1u);
    EXPECT_EQ(movies[0], (M3uCatalogEntry{m3uHash(QStringLiteral("http://h/movie/f")), QStringLiteral("Film"),
                                          QStringLiteral("Films"), QStringLiteral("http://l/f.jpg"), std::nullopt,
                                          QStringLiteral("mp4"), ContentKind::MOVIE}));
    EXPECT_EQ(catalog.snapshot().guideUrls, QStringList({"http://g/e.xml"}));
    // Four stream lines give four stream ids.
    EXPECT_EQ(catalog.snapshot().streams.size(), 4);
}

TEST(M3uSnapshot, EncodesAndDecodes)
{
    const M3uCatalog catalog = catalogOf(
        "#EXTM3U url-tvg=\"http://g/e.xml\"\n"
        "#EXTINF:-1,Quote \" and \\ back\nhttp://h/live/1?a=\"x\"\n" // not a stream line: dropped
        "#EXTINF:-1,Ünïcode ✓\nhttp://h/live/ü.ts?u=a&p=b\n"
        "#EXTINF:-1 tvg-logo=\"http://l/x.jpg\",Show S01E02 Title\nhttp://h/series/2.mkv\n");
    const M3uSnapshot& snapshot = catalog.snapshot();
    const QString text = snapshot.encode();
    // These checks pin the writer's own key order: version 1, then streams, then episodes after an
    // array.
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\"v\":1,\"streams\":{"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("],\"episodes\":{")));
    EXPECT_EQ(M3uSnapshot::decode(text), snapshot);
    // toString hides the snapshot's content.
    EXPECT_EQ(snapshot.toString(), QStringLiteral("M3uSnapshot([redacted])"));

    M3uSnapshot escaped;
    // Quotes, a backslash, a newline and a control character in a URL must survive encode and
    // decode.
    escaped.streams.insert(QStringLiteral("id"), QStringLiteral("http://h/\"quoted\"\\\n\x01"));
    EXPECT_EQ(M3uSnapshot::decode(escaped.encode()), escaped);

    // Written by another JSON writer (spacing, key order): read by the general reader alike.
    const QByteArray formatted = QJsonDocument::fromJson(text.toUtf8()).toJson(QJsonDocument::Indented);
    EXPECT_EQ(M3uSnapshot::decode(QString::fromUtf8(formatted)), snapshot);
    // Dropping the last character leaves the JSON unclosed.
    EXPECT_THROW(M3uSnapshot::decode(text.chopped(1)), std::invalid_argument) << "cut short";
    const QByteArray escapedFormatted = QJsonDocument::fromJson(escaped.encode().toUtf8()).toJson();
    EXPECT_EQ(M3uSnapshot::decode(QString::fromUtf8(escapedFormatted)), escaped);
}

TEST(M3uSnapshot, DecodeChecksTheShape)
{
    // Each text breaks one rule. In order: not JSON, not an object, no streams, a non-string URL,
    // episodes as an object, a string season, a fractional season, a numeric logo, and a missing
    // title.
    const char* bad[] = {
        "not json",
        "[]",
        R"({"v":1,"episodes":{}})",
        R"({"streams":{"a":1},"episodes":{}})",
        R"({"streams":{},"episodes":{"s":{}}})",
        R"({"streams":{},"episodes":{"s":[{"id":"e","title":"t","season":"1","episode":2,"extension":"mp4","logo":null}]}})",
        R"({"streams":{},"episodes":{"s":[{"id":"e","title":"t","season":1.5,"episode":2,"extension":"mp4","logo":null}]}})",
        R"({"streams":{},"episodes":{"s":[{"id":"e","title":"t","season":1,"episode":2,"extension":"mp4","logo":3}]}})",
        R"({"streams":{},"episodes":{"s":[{"id":"e","season":1,"episode":2,"extension":"mp4","logo":null}]}})",
    };
    for (const char* text : bad)
        EXPECT_THROW(M3uSnapshot::decode(QString::fromUtf8(text)), std::invalid_argument) << text;

    // Only streams and episodes are required; v and guideUrls may be absent.
    const M3uSnapshot minimal = M3uSnapshot::decode(QStringLiteral(R"({"streams":{"a":"http://h/a"},"episodes":{}})"));
    EXPECT_EQ(minimal.streams.value(QStringLiteral("a")), QStringLiteral("http://h/a"));
    EXPECT_TRUE(minimal.guideUrls.isEmpty()) << "a missing guideUrls is empty";
}

TEST(M3uSnapshot, EpisodeJsonRoundTrip)
{
    const M3uEpisode episode{QStringLiteral("e1"), QStringLiteral("Pilot"), 1, 2, QStringLiteral("mkv"), std::nullopt};
    const QJsonObject json = episode.toJson();
    // A missing logo is written as JSON null, not left out.
    EXPECT_EQ(json.value(QStringLiteral("logo")).type(), QJsonValue::Null);
    EXPECT_EQ(M3uEpisode::fromJson(json), episode);
}
