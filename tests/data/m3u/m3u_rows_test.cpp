/*
 * Builds an M3uCatalog from parsed playlists and checks the rows it hands out. library gives
 * categories and items for a provider id and Library, and episodes lists a series' episodes from
 * the catalog snapshot. Row ids join the provider id, the library name and an m3uHash of a group
 * text or stream URL.
 */
#include "data/m3u/m3u_catalog.h"
#include "data/m3u/m3u_parser.h"
#include "data/providers/xtream_client.h"

#include <gtest/gtest.h>

namespace {

M3uCatalog catalogOf(const char* playlist) { return M3uCatalog::build(parseM3u(QString::fromUtf8(playlist))); }

} // namespace

TEST(M3uCatalogRows, LibraryRows)
{
    // Four entries: a grouped channel, an ungrouped channel whose logo URL carries a token, a film
    // with its year after a dash, and an episode in a Drama group.
    const M3uCatalog catalog = catalogOf(
        "#EXTINF:-1 tvg-id=\"one.uk\" tvg-logo=\"http://l/one.png\" group-title=\"News\",One\nhttp://h/live/1.ts\n"
        "#EXTINF:-1 tvg-logo=\"http://l/two.png?token=abc\",Two\nhttp://h/live/2\n"
        "#EXTINF:-1 tvg-id=\"film\" group-title=\"Films\",Film - 2019\nhttp://h/movie/3.mkv\n"
        "#EXTINF:-1 group-title=\"Drama\",Dark S01E01\nhttp://h/series/4.mp4\n");

    const LibrarySnapshot live = catalog.library(QStringLiteral("p1"), Library::LIVE);
    // News comes first and the ungrouped channel's Uncategorized category follows. The News
    // category id hashes the text "group", a newline and the group name.
    ASSERT_EQ(live.categories.size(), 2u);
    EXPECT_EQ(live.categories[0], (CategoryRow{QStringLiteral("p1:LIVE:category:") + m3uHash(QStringLiteral("group\nNews")),
                                              QStringLiteral("p1"), QStringLiteral("News"), Library::LIVE, 0}));
    EXPECT_EQ(live.categories[1].id, QStringLiteral("p1:LIVE:category:uncategorized"));
    EXPECT_EQ(live.categories[1].name, QStringLiteral("Uncategorized"));
    ASSERT_EQ(live.items.size(), 2u);
    const ItemRow& one = live.items[0];
    EXPECT_EQ(one.id, QStringLiteral("p1:LIVE:") + one.remoteId);
    EXPECT_EQ(one.remoteId, m3uHash(QStringLiteral("http://h/live/1.ts")));
    EXPECT_EQ(one.categoryId, live.categories[0].id);
    EXPECT_EQ(one.kind, ContentKind::LIVE);
    EXPECT_EQ(one.epgChannelId, QStringLiteral("one.uk"));
    EXPECT_EQ(one.artworkUrl, QStringLiteral("http://l/one.png"));
    EXPECT_EQ(one.extension, QStringLiteral("ts"));
    EXPECT_EQ(one.year, std::nullopt);
    EXPECT_EQ(live.items[1].artworkUrl, std::nullopt) << "artwork with a token in its query is not stored";
    EXPECT_EQ(live.items[1].categoryId, QStringLiteral("p1:LIVE:category:uncategorized"));
    // Items are numbered in playlist order within their library, so the second channel gets 1.
    EXPECT_EQ(live.items[1].sortOrder, 1);

    const LibrarySnapshot movies = catalog.library(QStringLiteral("p1"), Library::MOVIES);
    ASSERT_EQ(movies.items.size(), 1u);
    EXPECT_EQ(movies.items[0].kind, ContentKind::MOVIE);
    EXPECT_EQ(movies.items[0].epgChannelId, std::nullopt) << "guide ids only for channels";
    // The year 2019 is read from the trailing "- 2019" of the title.
    EXPECT_EQ(movies.items[0].year, 2019);
    EXPECT_EQ(movies.items[0].extension, QStringLiteral("mkv"));

    const LibrarySnapshot series = catalog.library(QStringLiteral("p1"), Library::SERIES);
    ASSERT_EQ(series.items.size(), 1u);
    EXPECT_EQ(series.items[0].id, QStringLiteral("p1:SERIES:") + series.items[0].remoteId);
    EXPECT_EQ(series.items[0].extension, QStringLiteral("mp4"));
}

TEST(M3uCatalogRows, EpisodesOfASeries)
{
    // S02E12345 has more than four episode digits, so it is no episode marker and only two
    // episodes belong to Dark. sortOrder is season × 10000 + episode: S01E01 gives 10001, and
    // season 3 episode 9999 gives 39999.
    const M3uCatalog catalog = catalogOf(
        "#EXTINF:-1 group-title=\"Drama\" tvg-logo=\"http://l/e1.jpg\",Dark S02E12345\nhttp://h/series/x.mp4\n"
        "#EXTINF:-1 group-title=\"Drama\",Dark S01E01 Secrets\nhttp://h/series/1.mkv\n"
        "#EXTINF:-1 group-title=\"Drama\",Dark Season 3 Episode 9999 Finale\nhttp://h/series/9.mp4\n");
    const ItemRow series = catalog.library(QStringLiteral("p1"), Library::SERIES).items.at(0);
    const std::vector<ItemRow> episodes = M3uCatalog::episodes(series, catalog.snapshot());
    ASSERT_EQ(episodes.size(), 2u);
    const ItemRow& first = episodes[0];
    EXPECT_EQ(first.id, QStringLiteral("p1:EPISODE:") + m3uHash(QStringLiteral("http://h/series/1.mkv")));
    EXPECT_EQ(first.kind, ContentKind::EPISODE);
    EXPECT_EQ(first.library, Library::SERIES);
    EXPECT_EQ(first.parentId, series.id);
    EXPECT_EQ(first.categoryId, series.categoryId);
    // The title is the text after the marker, and the subtitle spells out season and episode.
    EXPECT_EQ(first.title, QStringLiteral("Secrets"));
    EXPECT_EQ(first.subtitle, QStringLiteral("Season 1 · Episode 1"));
    EXPECT_EQ(first.sortOrder, 10001);
    EXPECT_EQ(first.extension, QStringLiteral("mkv"));
    EXPECT_EQ(episodes[1].sortOrder, 3 * 10000 + 9999);
    EXPECT_EQ(episodes[1].title, QStringLiteral("Finale"));

    // An unknown remoteId gives an empty list, not an error.
    ItemRow unknown = series;
    unknown.remoteId = QStringLiteral("missing");
    EXPECT_TRUE(M3uCatalog::episodes(unknown, catalog.snapshot()).empty());
}
