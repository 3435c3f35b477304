/*
 * Checks the repository's history, continue-watching, favorites and neighbour-episode queries
 * against rows written straight to the database. Progress and favorite rows are often stored with
 * a profile, playlist, kind or id that matches no catalog title. The tests show that only rows
 * matching a stored title are listed, while the stored rows are kept. They also check that local
 * favorite changes are journalled and announced, and that remote ones keep their own time and are
 * not journalled.
 */
#include "browsing_fixture.h"

using BrowsingRepositoryTest = BrowsingTest;

TEST_F(BrowsingRepositoryTest, HistoryOnlyOrdersSeriesByTheirLatestEpisode)
{
    // B was added to the catalog after A, and one of A's episodes was watched last
    put({title(Library::SERIES, "p:SERIES:a", "Alpha", 1), title(Library::SERIES, "p:SERIES:b", "Bravo", 2),
         title(Library::SERIES, "p:SERIES:c", "Charlie", 3), title(Library::SERIES, "p:SERIES:d", "Delta", 4),
         episode("p:EPISODE:a1", "p:SERIES:a", 10001), episode("p:EPISODE:a2", "p:SERIES:a", 10002),
         episode("p:EPISODE:b1", "p:SERIES:b", 10001), episode("p:EPISODE:c1", "p:SERIES:c", 10001),
         episode("p:EPISODE:d1", "p:SERIES:d", 10001), episode("q:EPISODE:x", "p:SERIES:d", 10002, "q")});
    // Rows are rebuilt for watch, which takes the playlist, id and kind of the progress it stores
    // from the row.
    const auto a1 = episode("p:EPISODE:a1", "p:SERIES:a", 10001);
    const auto a2 = episode("p:EPISODE:a2", "p:SERIES:a", 10002);
    // A series is placed by its newest watched episode: a1 at 1000 and a2 at 5000 put Alpha at
    // 5000, ahead of Charlie at 4000 and Bravo at 3000.
    watch("me", a1, 60000, 0, 1000);
    watch("me", a2, 60000, 0, 5000);
    watch("me", episode("p:EPISODE:b1", "p:SERIES:b", 10001), 60000, 0, 3000);
    // the series row itself watched: it is its own top-level title
    watch("me", title(Library::SERIES, "p:SERIES:c", "Charlie", 3), 1, 0, 4000);
    // not counted: a position of 0, another profile, a progress row whose kind is not the item's,
    // an item of another playlist, a title that left the catalog
    watch("me", episode("p:EPISODE:d1", "p:SERIES:d", 10001), 0, 0, 9000);
    watch("other", episode("p:EPISODE:d1", "p:SERIES:d", 10001), 50, 0, 9000);
    database->putProgress({"me", "p", "p:EPISODE:d1", ContentKind::MOVIE, 50, 0, 9000});
    watch("me", episode("q:EPISODE:x", "p:SERIES:d", 10002, "q"), 50, 0, 9000);
    database->putProgress({"me", "p", "p:EPISODE:gone", ContentKind::EPISODE, 50, 0, 9000});

    // The sixth field asks for history; the category, the favorites flag and the order given here
    // are ignored, as the nameDesc call below shows.
    const auto request = [](const QString& query, TitleSort sort = TitleSort::name) {
        // category, favorites and order are not applied to history
        return BrowseRequest{"p", Library::SERIES, QString("p:cat:none"), query, "me", true, true, sort};
    };
    EXPECT_EQ(ids(browse(request(""))), QStringList({"p:SERIES:a", "p:SERIES:c", "p:SERIES:b"}));
    EXPECT_EQ(ids(browse(request("", TitleSort::nameDesc))), QStringList({"p:SERIES:a", "p:SERIES:c", "p:SERIES:b"}));
    // Only "Charlie" contains the query when case is ignored; "Bravo" has "ra", not "ar".
    EXPECT_EQ(ids(browse(request("AR"))), QStringList({"p:SERIES:c"}));
    // equal times: by id
    watch("me", episode("p:EPISODE:b1", "p:SERIES:b", 10001), 60000, 0, 5000);
    EXPECT_EQ(ids(browse(request(""))), QStringList({"p:SERIES:a", "p:SERIES:b", "p:SERIES:c"}));
}

// Which progress rows enter continue watching and history: continue leaves out positions at or
// past 95% of a known duration and positions under 30 seconds, e.g. 5,700,000 of 6,000,000 is
// exactly 95% and left out while 5,699,999 stays in.
TEST_F(BrowsingRepositoryTest, ContinueWatchingCutOffs)
{
    struct Case {
        QString id;
        ContentKind kind;
        qint64 position;
        qint64 duration;
        bool inContinue;
        bool inHistory;
    };
    const Case cases[] = {
        {"p:MOVIE:half", ContentKind::MOVIE, 3'000'000, 6'000'000, true, true},
        {"p:MOVIE:96", ContentKind::MOVIE, 5'760'000, 6'000'000, false, true},
        {"p:MOVIE:95", ContentKind::MOVIE, 5'700'000, 6'000'000, false, true},
        {"p:MOVIE:just-under", ContentKind::MOVIE, 5'699'999, 6'000'000, true, true},
        {"p:MOVIE:20s", ContentKind::MOVIE, 20'000, 6'000'000, false, true},
        {"p:MOVIE:30s", ContentKind::MOVIE, 30'000, 6'000'000, true, true},
        {"p:MOVIE:no-duration", ContentKind::MOVIE, 40'000, 0, true, true},
        {"p:MOVIE:negative-duration", ContentKind::MOVIE, 40'000, -5, true, true},
        {"p:MOVIE:unstarted", ContentKind::MOVIE, 0, 6'000'000, false, false},
        {"p:EPISODE:e", ContentKind::EPISODE, 100'000, 2'000'000, true, true},
        {"p:LIVE:ch", ContentKind::LIVE, 100'000, 0, false, true},
        {"p:SERIES:s", ContentKind::SERIES, 100'000, 0, false, false},
    };
    std::vector<ItemRow> rows;
    // Each case is watched one time unit earlier than the one before, so both expected lists
    // follow the order of the cases.
    qint64 time = 1000;
    QStringList continueIds;
    QStringList historyIds;
    for (const auto& c : cases) {
        // Movies and live channels go to their own libraries; episodes and the series row go to
        // SERIES.
        const Library library = c.kind == ContentKind::LIVE ? Library::LIVE
            : c.kind == ContentKind::MOVIE                  ? Library::MOVIES
                                                            : Library::SERIES;
        ItemRow row = title(library, c.id, c.id, 1);
        row.kind = c.kind;
        if (c.kind == ContentKind::EPISODE)
            row.parentId = "p:SERIES:s";
        rows.push_back(row);
        // newest first: the later a case is listed, the earlier it was watched
        watch("me", row, c.position, c.duration, time--);
        if (c.inContinue)
            continueIds.append(c.id);
        if (c.inHistory)
            historyIds.append(c.id);
    }
    // The catalog is written after the progress rows; the queries match them at read time, so this
    // order is allowed.
    put(rows);
    EXPECT_EQ(ids(runTask(browsing->history("me", true))), continueIds);
    EXPECT_EQ(ids(runTask(browsing->history("me", false))), historyIds);
    // Another profile with no progress rows gets an empty history.
    EXPECT_TRUE(runTask(browsing->history("other", false)).empty());
}

// History is cut at 50 items, and an episode whose artwork is missing or blank shows its series'
// artwork instead. With three episodes first, the movies fill the remaining 47 places.
TEST_F(BrowsingRepositoryTest, HistoryKeepsFiftyLiveTitlesAndGivesEpisodesTheirSeriesArt)
{
    ItemRow series = title(Library::SERIES, "p:SERIES:s", "Show", 1);
    series.artworkUrl = "https://img/show.jpg";
    ItemRow plain = episode("p:EPISODE:1", "p:SERIES:s", 10001);
    ItemRow blank = episode("p:EPISODE:2", "p:SERIES:s", 10002);
    // Whitespace-only artwork counts as missing.
    blank.artworkUrl = "  ";
    ItemRow own = episode("p:EPISODE:3", "p:SERIES:s", 10003);
    own.artworkUrl = "https://img/e3.jpg";
    std::vector<ItemRow> rows{series, plain, blank, own};
    for (int i = 0; i < 60; ++i)
        rows.push_back(title(Library::MOVIES, QString("p:MOVIE:%1").arg(i), "M", i));
    put(rows);
    watch("me", plain, 60000, 0, 3'000'000);
    watch("me", blank, 60000, 0, 2'999'999);
    watch("me", own, 60000, 0, 2'999'998);
    // a title that left the catalog is passed over, not counted
    database->putProgress({"me", "p", "p:MOVIE:gone", ContentKind::MOVIE, 60000, 0, 2'999'997});
    // Movie i is watched at 1060 - i, so movie 0 is the newest of the movies and movie 46 is the
    // 47th.
    for (int i = 0; i < 60; ++i)
        watch("me", rows[std::size_t(4 + i)], 60000, 0, 1000 + 60 - i);

    const auto items = runTask(browsing->history("me", false));
    ASSERT_EQ(items.size(), 50u);
    EXPECT_EQ(items[0].artworkUrl, "https://img/show.jpg");
    EXPECT_EQ(items[1].artworkUrl, "https://img/show.jpg");
    EXPECT_EQ(items[2].artworkUrl, "https://img/e3.jpg");
    EXPECT_EQ(items[3].id, "p:MOVIE:0");
    // Movie 46 being last shows the vanished title took no place; had it counted, the list would
    // end at movie 45.
    EXPECT_EQ(items[49].id, "p:MOVIE:46");
}

// A hundred favorites at times 1000 to 1099 are listed newest first; four newer rows that fail to
// match this profile, playlist, kind or catalog are not listed.
TEST_F(BrowsingRepositoryTest, FavoritesOfVanishedTitlesAreNeitherShownNorCounted)
{
    std::vector<ItemRow> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back(title(Library::MOVIES, QString("p:MOVIE:%1").arg(i, 3, 10, QChar('0')), "M", i));
    put(rows);
    for (int i = 0; i < 100; ++i)
        database->putFavorite({"me", "p", rows[std::size_t(i)].id, ContentKind::MOVIE, 1000 + i});
    // newer than every shown one: a vanished title, one stored under another playlist, one under another kind
    database->putFavorite({"me", "p", "p:MOVIE:gone", ContentKind::MOVIE, 5000});
    database->putFavorite({"me", "q", "p:MOVIE:000", ContentKind::MOVIE, 5001});
    database->putFavorite({"me", "p", "p:MOVIE:001", ContentKind::SERIES, 5002});
    database->putFavorite({"other", "p", "p:MOVIE:002", ContentKind::MOVIE, 5003});

    const auto shown = runTask(browsing->favorites("me"));
    ASSERT_EQ(shown.size(), 100u);
    EXPECT_EQ(shown.front().id, "p:MOVIE:099");
    EXPECT_EQ(shown.back().id, "p:MOVIE:000");
    // the stored rows stay: a re-import may bring the titles back
    EXPECT_EQ(database->allFavorites().size(), 104u);
    // The id set holds 101 entries: the playlist q and SERIES-kind rows repeat ids already
    // present, so only the vanished title's id adds one to the hundred.
    const auto ids = runTask(browsing->favoriteIds("me"));
    EXPECT_EQ(ids.size(), 101);
    EXPECT_TRUE(ids.contains("p:MOVIE:gone"));

    // Once the title returns, its favorite at 5000 is the newest and heads the list.
    put({title(Library::MOVIES, "p:MOVIE:gone", "Back again", 200)});
    EXPECT_EQ(runTask(browsing->favorites("me")).front().id, "p:MOVIE:gone");
}

// A favorite change is journalled for any title, but a row is stored only for a title the catalog
// knows.
TEST_F(BrowsingRepositoryTest, SettingAFavoriteJournalsEvenWhenTheTitleIsUnknown)
{
    put({title(Library::MOVIES, "p:MOVIE:1", "One", 1)});
    int announced = 0;
    const auto unsubscribe = database->changes().subscribe([&](StoreSet stores) {
        announced += stores.contains(Store::favorites);
    });
    const auto known = itemModel(title(Library::MOVIES, "p:MOVIE:1", "One", 1));
    const auto unknown = itemModel(title(Library::MOVIES, "p:MOVIE:404", "Gone", 2));

    runTask(browsing->setFavorite("me", unknown, true));
    EXPECT_TRUE(database->allFavorites().empty());
    runTask(browsing->setFavorite("me", known, true));
    // A stored favorite takes the fixture clock's time, and the later removal carries that time
    // plus the 10 advanced below.
    EXPECT_EQ(database->allFavorites(), std::vector<FavoriteRow>({{"me", "p", "p:MOVIE:1", ContentKind::MOVIE, clock.now()}}));
    clock.advance(10);
    runTask(browsing->setFavorite("me", known, false));
    EXPECT_TRUE(database->allFavorites().empty());
    // An entry names the favorite's profile, playlist, id and kind with a time, but not whether it
    // was set or cleared.
    EXPECT_EQ(journal.calls, QStringList({R"(["favorite","me","p","p:MOVIE:404","MOVIE"]@1700000000000)",
                                          R"(["favorite","me","p","p:MOVIE:1","MOVIE"]@1700000000000)",
                                          R"(["favorite","me","p","p:MOVIE:1","MOVIE"]@1700000000010)"}));
    // After one event-loop turn the favorites store has been announced once for the add and the
    // remove together.
    runOneTurn();
    EXPECT_EQ(announced, 1);
    unsubscribe();
}

// A remote favorite is stored with its own time even for a title not in the catalog yet, is listed
// only once that title exists, and is never journalled. A remote delete removes only the row
// matching its profile, playlist, id and kind.
TEST_F(BrowsingRepositoryTest, RemoteFavoritesKeepTheirTimeAndAreNotJournalled)
{
    put({title(Library::MOVIES, "p:MOVIE:1", "One", 1)});
    const FavoriteRow remote{"me", "p", "p:MOVIE:1", ContentKind::MOVIE, 42};
    runTask(browsing->applyRemoteFavorite(remote, false));
    // a title this device does not have yet is stored too, for when the catalog brings it
    runTask(browsing->applyRemoteFavorite({"me", "p", "p:MOVIE:later", ContentKind::MOVIE, 43}, false));
    EXPECT_EQ(database->allFavorites().size(), 2u);
    EXPECT_EQ(runTask(browsing->favorites("me")).size(), 1u);
    // a delete names the whole row: the same id under another kind stays
    runTask(browsing->applyRemoteFavorite({"me", "p", "p:MOVIE:1", ContentKind::SERIES, 0}, true));
    EXPECT_EQ(database->allFavorites().size(), 2u);
    runTask(browsing->applyRemoteFavorite(remote, true));
    EXPECT_EQ(database->allFavorites(), std::vector<FavoriteRow>({{"me", "p", "p:MOVIE:later", ContentKind::MOVIE, 43}}));
    EXPECT_TRUE(journal.calls.isEmpty());
}

// Neighbour episodes follow the stored sortOrder, then the id: z (10000), then a, b and c (all
// 10001), then n (10002). An episode of another series never appears as a neighbour.
TEST_F(BrowsingRepositoryTest, NeighbourEpisodesWithEqualSortOrderGoById)
{
    put({episode("p:EPISODE:b", "p:SERIES:s", 10001), episode("p:EPISODE:a", "p:SERIES:s", 10001),
         episode("p:EPISODE:c", "p:SERIES:s", 10001), episode("p:EPISODE:z", "p:SERIES:s", 10000),
         episode("p:EPISODE:n", "p:SERIES:s", 10002), episode("p:EPISODE:other", "p:SERIES:t", 10001)});
    struct Case {
        QString id;
        std::optional<QString> previous;
        std::optional<QString> next;
    };
    const Case cases[] = {
        {"p:EPISODE:z", {}, "p:EPISODE:a"},
        {"p:EPISODE:a", "p:EPISODE:z", "p:EPISODE:b"},
        {"p:EPISODE:b", "p:EPISODE:a", "p:EPISODE:c"},
        {"p:EPISODE:c", "p:EPISODE:b", "p:EPISODE:n"},
        {"p:EPISODE:n", "p:EPISODE:c", {}},
    };
    // Reduces an optional item to its id so expected and found neighbours compare directly.
    const auto idOf = [](const std::optional<CatalogItem>& item) -> std::optional<QString> {
        if (!item)
            return std::nullopt;
        return item->id;
    };
    for (const auto& c : cases) {
        // the item as the screen holds it: the stored sortOrder is what counts
        CatalogItem item = itemModel(episode(c.id, "p:SERIES:s", 0));
        EXPECT_EQ(idOf(runTask(browsing->previousEpisode(item))), c.previous) << c.id.toStdString();
        EXPECT_EQ(idOf(runTask(browsing->nextEpisode(item))), c.next) << c.id.toStdString();
    }
    // no parent, or an episode no longer stored
    EXPECT_FALSE(runTask(browsing->nextEpisode(itemModel(title(Library::MOVIES, "p:EPISODE:a", "A", 1)))));
    EXPECT_FALSE(runTask(browsing->nextEpisode(itemModel(episode("p:EPISODE:gone", "p:SERIES:s", 10001)))));
}
