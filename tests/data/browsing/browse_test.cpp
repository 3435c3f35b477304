/*
 * Checks the repository's browse query against filtering and sorting done by hand: category, title
 * query, favorites-only and each TitleSort order. It also checks the fallback to provider order
 * when an order cannot be served, and channel numbers on sorted live lists. A local helper
 * rebuilds the expected ids from the rows in provider order with the same matching and sorting
 * rules, so a whole session of changing requests can be compared step by step.
 */
#include "browsing_fixture.h"

#include <QSet>

namespace {

// The titles a request should show, worked out the plain way: filter in provider order, then sort.
QStringList expected(const std::vector<ItemRow>& providerOrder, const BrowseRequest& request, TitleSort order,
                     const QSet<QString>& favorites = {})
{
    // Filtering happens before sorting on a list kept in provider order, so any list the
    // repository builds differently must still come out equal to this one.
    std::vector<ItemRow> kept;
    for (const auto& row : providerOrder) {
        // An absent category lets every category through.
        if (request.categoryId && row.categoryId != *request.categoryId)
            continue;
        if (!titleMatches(row.title, request.query))
            continue;
        // Favorites come from the set passed in, which is empty by default, so a favorites-only
        // request with the default expects no titles.
        if (request.favoritesOnly && !favorites.contains(row.id))
            continue;
        kept.push_back(row);
    }
    QStringList ids;
    // The production sort is applied to the already filtered rows; ties therefore fall as
    // SortRules::titles breaks them.
    for (const auto& row : SortRules::titles(kept, order))
        ids.append(row.id);
    return ids;
}

} // namespace

using BrowseTest = BrowsingTest;

// Twelve movies whose titles differ by letter case, script and word position, with gaps in year
// and rating, are browsed through a sequence of requests that each must equal the hand-built
// result.
TEST_F(BrowseTest, EveryFilterAndOrderMatchesSortingTheFilteredList)
{
    // provider order is sortOrder; names repeat across letter case and scripts, values are missing here and there
    const QString names[] = {"The Moon", "the moon", "Thermal", "Other Moon", "\u0416\u0443\u043a the", "Theater",
                             "Mother",   "THE MOON", "Tea",     "\u00c9t\u00e9 the m", "the m", "Zebra"};
    std::vector<ItemRow> rows;
    for (int i = 0; i < int(std::size(names)); ++i) {
        // Ids are zero-padded so they sort as the index does, e.g. i = 3 gives "p:MOVIE:03".
        // sortOrder is 100 - i, so row 0 has 100 and row 11 has 89. Rows 0, 3, 6 and 9 go to
        // category a and the rest to b.
        ItemRow row = title(Library::MOVIES, QString("p:MOVIE:%1").arg(i, 2, 10, QChar('0')), names[i], 100 - i,
                            i % 3 == 0 ? "p:cat:a" : "p:cat:b");
        // Rows 1, 5 and 9 have no year. The others repeat years, e.g. i = 0 gives 1990 and i = 5
        // gives 1990 again, so ties are exercised.
        if (i % 4 != 1)
            row.year = 1990 + (i * 7) % 5;
        // Rows 2 and 7 have no rating. added is 1000 + i % 6, so rows 0 and 6 share 1000.
        if (i % 5 != 2)
            row.rating = double(i % 4) + 0.5;
        row.added = 1000 + (i % 6);
        rows.push_back(row);
    }
    put(rows);
    // Marks the sort fields of playlist p as imported; without this mark the year, rating and
    // added orders fall back to provider order, as the next test shows.
    database->putMeta("sort-fields-v1:p", "1");
    // Provider order follows ascending sortOrder, and sortOrder falls as the index rises, so it is
    // the rows reversed: row 11 first, row 0 last.
    std::vector<ItemRow> providerOrder(rows.rbegin(), rows.rend());
    // Favorites are set through the repository so browse sees them; the set below holds the same
    // four ids for the expected lists.
    for (const auto& favorite : {2, 5, 7, 10})
        runTask(browsing->setFavorite("me", itemModel(rows[std::size_t(favorite)]), true));
    const QSet<QString> favorites{rows[2].id, rows[5].id, rows[7].id, rows[10].id};

    // one browsing session: typing, deleting, switching category, order and favorites in between
    struct Step {
        std::optional<QString> category;
        QString query;
        TitleSort sort;
        bool favoritesOnly = false;
    };
    // The query grows and shrinks a character at a time between category, order and favorites
    // switches. "x" and "xy" match nothing, and the last step returns to the full list.
    const Step steps[] = {
        {{}, "", TitleSort::name},          {{}, "t", TitleSort::name},           {{}, "th", TitleSort::name},
        {{}, "the", TitleSort::name},       {{}, "the m", TitleSort::name},       {{}, "the", TitleSort::name},
        {{}, "the m", TitleSort::nameDesc}, {"p:cat:b", "the m", TitleSort::nameDesc},
        {"p:cat:b", "the mo", TitleSort::nameDesc}, {"p:cat:a", "the mo", TitleSort::nameDesc},
        {{}, "THE", TitleSort::year},       {{}, "the", TitleSort::rating},       {{}, "", TitleSort::added},
        {{}, "the", TitleSort::provider},   {{}, "the m", TitleSort::provider},   {{}, "the m", TitleSort::name, true},
        {{}, "the mo", TitleSort::name},    {{}, "", TitleSort::name, true},      {"p:cat:b", "", TitleSort::year, true},
        {{}, "x", TitleSort::name},         {{}, "xy", TitleSort::name},          {{}, "", TitleSort::name},
    };
    for (const auto& step : steps) {
        BrowseRequest request{"p", Library::MOVIES, step.category, step.query, "me", step.favoritesOnly, false,
                              step.sort};
        const auto result = browse(request);
        EXPECT_EQ(ids(result), expected(providerOrder, request, step.sort, favorites))
            << step.query.toStdString() << " / " << sortCode(step.sort).toStdString();
        // Movies never carry a channel number, whatever the order.
        for (int i = 0; i < result.size(); ++i)
            EXPECT_FALSE(result.item(i).channelNumber);
    }

    // a new catalog is browsed as it is now, not from the lists built for the old one
    rows[0].title = "Zz last";
    // Row 0 is renamed and written again, which also tells the reader the catalog changed; it
    // stays last in provider order because its sortOrder is unchanged.
    put({rows[0]});
    providerOrder.back() = rows[0];
    for (const QString query : {"", "z"}) {
        BrowseRequest again{"p", Library::MOVIES, {}, query, "me", false, false, TitleSort::name};
        EXPECT_EQ(ids(browse(again)), expected(providerOrder, again, TitleSort::name)) << query.toStdString();
    }
}

// Two movies whose provider order (B, then A) is the reverse of their name order, so a fallback is
// told apart from a real sort.
TEST_F(BrowseTest, AnOrderThePlaylistCannotSupportFallsBackToProviderOrder)
{
    put({title(Library::MOVIES, "p:MOVIE:b", "B", 1), title(Library::MOVIES, "p:MOVIE:a", "A", 2)});
    // no title has a year, and the fields were never marked as imported
    for (const auto order : {TitleSort::year, TitleSort::rating, TitleSort::added})
        EXPECT_EQ(ids(browse({"p", Library::MOVIES, {}, "", "me", false, false, order})),
                  QStringList({"p:MOVIE:b", "p:MOVIE:a"}));
    // an order a library does not offer: year for live channels
    put({title(Library::LIVE, "p:LIVE:b", "B", 1), title(Library::LIVE, "p:LIVE:a", "A", 2)});
    EXPECT_EQ(ids(browse({"p", Library::LIVE, {}, "", "me", false, false, TitleSort::year})),
              QStringList({"p:LIVE:b", "p:LIVE:a"}));
    EXPECT_EQ(ids(browse({"p", Library::MOVIES, {}, "", "me", false, false, TitleSort::name})),
              QStringList({"p:MOVIE:a", "p:MOVIE:b"}));
    // An empty playlist id gives an empty result even though titles exist under p.
    EXPECT_TRUE(browse({"", Library::MOVIES, {}, "", "me", false, false, TitleSort::name}).empty());
}

// Channel numbers of a sorted live list are the channels' positions in the filtered list in
// provider order, counted from 1. Under news, provider order is Delta, Echo, Charlie, so by name
// Charlie gets 3, Delta 1 and Echo 2.
TEST_F(BrowseTest, SortedChannelsKeepTheirNumbersWithinTheFilteredList)
{
    // provider order: Delta, Alpha, Echo, Bravo, Charlie; news and sport alternate
    put({title(Library::LIVE, "p:LIVE:d", "Delta", 1, "p:cat:news"), title(Library::LIVE, "p:LIVE:a", "Alpha", 2, "p:cat:sport"),
         title(Library::LIVE, "p:LIVE:e", "Echo", 3, "p:cat:news"), title(Library::LIVE, "p:LIVE:b", "Bravo", 4, "p:cat:sport"),
         title(Library::LIVE, "p:LIVE:c", "Charlie", 5, "p:cat:news")});
    struct Case {
        std::optional<QString> category;
        QString query;
        TitleSort sort;
        // Expected ids in display order, each with its channel number or none.
        std::vector<std::pair<QString, std::optional<int>>> shown;
    };
    const Case cases[] = {
        {{}, "", TitleSort::name, {{"p:LIVE:a", 2}, {"p:LIVE:b", 4}, {"p:LIVE:c", 5}, {"p:LIVE:d", 1}, {"p:LIVE:e", 3}}},
        {{}, "", TitleSort::nameDesc, {{"p:LIVE:e", 3}, {"p:LIVE:d", 1}, {"p:LIVE:c", 5}, {"p:LIVE:b", 4}, {"p:LIVE:a", 2}}},
        {"p:cat:news", "", TitleSort::name, {{"p:LIVE:c", 3}, {"p:LIVE:d", 1}, {"p:LIVE:e", 2}}},
        {"p:cat:sport", "", TitleSort::name, {{"p:LIVE:a", 1}, {"p:LIVE:b", 2}}},
        {{}, "ha", TitleSort::name, {{"p:LIVE:a", 1}, {"p:LIVE:c", 2}}},
        // provider order: the list position is the number, none is set
        {{}, "", TitleSort::provider, {{"p:LIVE:d", {}}, {"p:LIVE:a", {}}, {"p:LIVE:e", {}}, {"p:LIVE:b", {}}, {"p:LIVE:c", {}}}},
        {"p:cat:news", "", TitleSort::provider, {{"p:LIVE:d", {}}, {"p:LIVE:e", {}}, {"p:LIVE:c", {}}}},
    };
    for (const auto& c : cases) {
        const auto result = browse({"p", Library::LIVE, c.category, c.query, "me", false, false, c.sort});
        std::vector<std::pair<QString, std::optional<int>>> shown;
        for (const auto& item : result.items())
            shown.emplace_back(item.id, item.channelNumber);
        EXPECT_EQ(shown, c.shown) << c.category.value_or("all").toStdString() << " " << sortCode(c.sort).toStdString();
    }
}

// Only favorites stored under this profile, this playlist, the MOVIE kind and an id still in the
// catalog are listed; the others are skipped without being deleted.
TEST_F(BrowseTest, FavoritesOnlyShowsThisProfilesFavoritesOfThisPlaylistAndKind)
{
    put({title(Library::MOVIES, "p:MOVIE:1", "One", 1), title(Library::MOVIES, "p:MOVIE:2", "Two", 2),
         title(Library::MOVIES, "p:MOVIE:3", "Three", 3)});
    database->putFavorite({"me", "p", "p:MOVIE:1", ContentKind::MOVIE, 1});
    database->putFavorite({"other", "p", "p:MOVIE:2", ContentKind::MOVIE, 1});
    // the right id under another kind or another playlist is not this title's favorite
    database->putFavorite({"me", "p", "p:MOVIE:2", ContentKind::SERIES, 1});
    database->putFavorite({"me", "q", "p:MOVIE:3", ContentKind::MOVIE, 1});
    // a favorite of a title that left the catalog
    database->putFavorite({"me", "p", "p:MOVIE:gone", ContentKind::MOVIE, 1});
    EXPECT_EQ(ids(browse({"p", Library::MOVIES, {}, "", "me", true, false, TitleSort::provider})),
              QStringList({"p:MOVIE:1"}));
    EXPECT_EQ(ids(browse({"p", Library::MOVIES, {}, "", "other", true, false, TitleSort::name})),
              QStringList({"p:MOVIE:2"}));
    // All five stored favorite rows remain after browsing.
    EXPECT_EQ(database->allFavorites().size(), 5u);
}
