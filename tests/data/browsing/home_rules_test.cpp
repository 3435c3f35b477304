/*
 * Checks the in-memory home and series rules: which channel ids form a lineup for a home-row item,
 * how pending removals hide items per row, which episode a series continues with and which season
 * it opens on. Inputs are built with small helpers, with no database.
 */
#include "data/browsing/home_rules.h"

#include <gtest/gtest.h>

namespace {

CatalogItem item(const QString& id, const QString& playlist, ContentKind kind, std::optional<int> season = {})
{
    CatalogItem result;
    result.id = id;
    result.playlistId = playlist;
    result.kind = kind;
    result.seasonNumber = season;
    return result;
}

CatalogItem episode(const QString& id, std::optional<int> season)
{
    return item(id, "p", ContentKind::EPISODE, season);
}

PlaybackProgress progress(const QString& id, qint64 position, qint64 duration, qint64 updated)
{
    // Every progress row belongs to profile "me", playlist "p" and kind EPISODE.
    return PlaybackProgress{"me", "p", id, ContentKind::EPISODE, position, duration, updated};
}

QStringList idsOf(const std::vector<CatalogItem>& items)
{
    QStringList ids;
    for (const auto& i : items)
        ids.append(i.id);
    return ids;
}

} // namespace

// A favorite's lineup is the favorite live channels of its playlist, so the movie and the q
// channel are left out; an item that is not a favorite gets the recent row's channels.
TEST(HomeRules, LineupStaysInTheRowAndPlaylist)
{
    const std::vector<CatalogItem> favorites{
        item("p:live:1", "p", ContentKind::LIVE), item("p:movie:2", "p", ContentKind::MOVIE),
        item("q:live:3", "q", ContentKind::LIVE), item("p:live:4", "p", ContentKind::LIVE)};
    const std::vector<CatalogItem> recent{item("p:live:5", "p", ContentKind::LIVE),
                                          item("p:live:4", "p", ContentKind::LIVE)};
    EXPECT_EQ(HomeRules::lineup(favorites[0], favorites, recent), QStringList({"p:live:1", "p:live:4"}));
    // not a favorite: the recent row's channels
    EXPECT_EQ(HomeRules::lineup(recent[0], favorites, recent), QStringList({"p:live:5", "p:live:4"}));
}

// A removal from recent also hides the item in continue watching but not in favorites; a removal
// from favorites hides it only there.
TEST(HomeRules, PendingRemovalsHideByRow)
{
    const std::vector<CatalogItem> items{item("a", "p", ContentKind::MOVIE), item("b", "p", ContentKind::MOVIE)};
    const std::vector<PendingHomeRemoval> fromRecent{{"me", HomeRow::recent, items[0]}};
    const std::vector<PendingHomeRemoval> fromFavorites{{"me", HomeRow::favorites, items[1]}};
    EXPECT_EQ(idsOf(HomeRules::visible(items, HomeRow::continueWatching, fromRecent)), QStringList({"b"}));
    EXPECT_EQ(idsOf(HomeRules::visible(items, HomeRow::recent, fromRecent)), QStringList({"b"}));
    EXPECT_EQ(idsOf(HomeRules::visible(items, HomeRow::favorites, fromRecent)), QStringList({"a", "b"}));
    EXPECT_EQ(idsOf(HomeRules::visible(items, HomeRow::favorites, fromFavorites)), QStringList({"a"}));
    EXPECT_EQ(idsOf(HomeRules::visible(items, HomeRow::recent, fromFavorites)), QStringList({"a", "b"}));
}

// The continue episode is the latest watched one unless it is finished, in which case the next
// unfinished episode after it is taken, starting over from the first if those are finished. 950 of
// 1000 already counts as finished, and a duration of 0 never does.
TEST(SeriesRules, ContinueEpisode)
{
    const std::vector<CatalogItem> episodes{episode("e1", 1), episode("e2", 1), episode("e3", 2), episode("e4", 2)};
    struct Case {
        const char* what;
        std::vector<PlaybackProgress> progress;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"nothing watched", {}, "e1"},
        {"latest in progress", {progress("e3", 100, 1000, 5), progress("e1", 10, 1000, 3)}, "e3"},
        {"equal times: the first", {progress("e2", 10, 1000, 5), progress("e4", 10, 1000, 5)}, "e2"},
        {"finished: the next unfinished",
         {progress("e2", 950, 1000, 9), progress("e3", 990, 1000, 1)}, "e4"},
        {"later ones finished: first unfinished from the start",
         {progress("e3", 990, 1000, 9), progress("e4", 1000, 1000, 8), progress("e1", 999, 1000, 1)}, "e2"},
        {"all finished: the first",
         {progress("e1", 990, 1000, 1), progress("e2", 990, 1000, 2), progress("e3", 990, 1000, 3),
          progress("e4", 990, 1000, 4)},
         "e1"},
        {"no duration is never finished", {progress("e2", 500, 0, 9)}, "e2"},
        {"progress of other titles is ignored", {progress("x9", 10, 1000, 99)}, "e1"},
    };
    for (const auto& c : cases) {
        const auto found = SeriesRules::continueEpisode(episodes, c.progress);
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.expected) << c.what;
    }
    // With no episodes there is nothing to continue, whatever progress exists.
    EXPECT_FALSE(SeriesRules::continueEpisode({}, {progress("e1", 1, 2, 3)}));
}

// The opening season is that of an explicitly given episode, else of the latest watched one, else
// season 1; e1 has no season and counts as season 1, and an unknown id falls back to the progress.
TEST(SeriesRules, OpeningSeason)
{
    const std::vector<CatalogItem> twoSeasons{episode("e1", std::nullopt), episode("e2", 1), episode("e3", 2)};
    const std::vector<PlaybackProgress> watchedE3{progress("e3", 10, 1000, 1)};
    EXPECT_EQ(SeriesRules::openingSeason(twoSeasons, watchedE3, std::nullopt), 2);
    EXPECT_EQ(SeriesRules::openingSeason(twoSeasons, watchedE3, QString("e1")), 1);
    EXPECT_EQ(SeriesRules::openingSeason(twoSeasons, watchedE3, QString("missing")), 2);
    EXPECT_EQ(SeriesRules::openingSeason(twoSeasons, {}, std::nullopt), 1);
    // one season (an episode without a season counts as season 1) or none: no choice
    EXPECT_FALSE(SeriesRules::openingSeason({episode("a", std::nullopt), episode("b", 1)}, {}, std::nullopt));
    EXPECT_FALSE(SeriesRules::openingSeason({}, {}, std::nullopt));
}
