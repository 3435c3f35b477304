/*
 * Checks the list models that the app model gives to views: the browse grid, the home rows, and
 * the category list with its sort sheet. Heard counts the resets, row removals and row insertions
 * a model emits. With it, the tests prove that reloads, favorite toggles and home removals update
 * rows in place instead of resetting the grid. cell and column look up role ids by name through
 * roleNames. Most tests start from AppEnv::startAtHome and wait with waitFor for loads on the
 * event loop, while one drives a BrowseListModel directly with results built by hand.
 */
#include "app_env.h"

#include "state/lists/app_lists.h"

#include <QAbstractItemModel>

using namespace Qt::StringLiterals;

namespace {

// What a view heard from a list model.
struct Heard {
    // Signals are counted only from construction on, so a Heard made after the first load ignores
    // that load's reset. For each removed or inserted range only the first row is kept.
    explicit Heard(QAbstractItemModel* model)
    {
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int) {
            removed.push_back(first);
        });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int) {
            inserted.push_back(first);
        });
    }
    // Counts modelReset signals; any nonzero count means a view would have rebuilt every tile.
    int resets = 0;
    std::vector<int> removed;
    std::vector<int> inserted;
};

QVariant cell(QAbstractItemModel* model, int row, const char* role)
{
    // roleNames().key returns 0, which is Qt::DisplayRole, for an unknown name, so a misspelled
    // role reads display data instead of failing.
    return model->data(model->index(row, 0), model->roleNames().key(role));
}

QStringList column(QAbstractItemModel* model, const char* role)
{
    QStringList values;
    // Reads column 0 of every row, since these list models have one column.
    for (int row = 0; row < model->rowCount(); ++row)
        values.append(cell(model, row, role).toString());
    return values;
}

} // namespace

TEST(AppLists, TheBrowseListReadsTheResultAndKeepsItsRowsWhileAFilterLoads)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    app.browseActivePlaylist();
    app.selectLibraryByName(u"MOVIES"_s);
    QAbstractItemModel* list = app.browseList();
    ASSERT_TRUE(env.waitFor([&] { return !app.browseLoading() && list->rowCount() > 0; }));
    // The grid's row count must match browseCount, and the first and last rows must carry the same
    // ids as browseItemAt.
    ASSERT_EQ(list->rowCount(), app.browseCount());
    for (const int row : {0, list->rowCount() - 1})
        EXPECT_EQ(cell(list, row, "itemId"), app.browseItemAt(row).value(u"id"_s));

    // Row 3 needs at least four movies, which the 36-movie fake catalog provides.
    const QString wanted = cell(list, 3, "title").toString();
    const int before = list->rowCount();
    app.search(wanted);
    // A smaller row count is the sign that the search result has replaced the full library.
    ASSERT_TRUE(env.waitFor([&] { return !app.browseLoading() && list->rowCount() < before; }));
    EXPECT_TRUE(column(list, "title").contains(wanted));

    app.selectLibraryByName(u"SERIES"_s);
    ASSERT_TRUE(env.waitFor([&] { return !app.browseLoading() && list->rowCount() > 0; }));
    EXPECT_EQ(cell(list, 0, "kind"), u"SERIES"_s);
}

TEST(AppLists, ALoadingResultKeepsTheRowsOfTheSameLibraryOnly)
{
    // All results share these three rows, and the positions vectors index into them to give the
    // order shown.
    auto titles = std::make_shared<std::vector<ItemRow>>();
    for (const char* title : {"Alpha", "Beta", "Gamma"}) {
        ItemRow row;
        row.id = QString::fromLatin1(title);
        row.title = QString::fromLatin1(title);
        titles->push_back(row);
    }
    const auto positions = [](std::vector<quint32> values) {
        return std::make_shared<const std::vector<quint32>>(std::move(values));
    };
    // Positions 0, 1 and 2 show the rows in their stored order.
    const BrowseResult all(titles, positions({0, 1, 2}));
    BrowseListModel list;
    Heard heard(&list);
    list.setResult(all, u"p/MOVIES"_s);
    EXPECT_EQ(list.rowCount(), 3);
    // typing: the next result is still loading
    list.setResult(std::nullopt, u"p/MOVIES"_s);
    EXPECT_EQ(list.rowCount(), 3);
    // the same rows again, as a reload after a notice brings them
    list.setResult(BrowseResult(titles, positions({0, 1, 2})), u"p/MOVIES"_s);
    // The count is still 1 from the first result: neither the loading result nor the identical
    // reload reset the model.
    EXPECT_EQ(heard.resets, 1);
    // Positions {2, 0} show Gamma then Alpha and drop Beta; the second row's number text is
    // expected as 002.
    list.setResult(BrowseResult(titles, positions({2, 0})), u"p/MOVIES"_s);
    EXPECT_EQ(list.data(list.index(0), BrowseListModel::TitleRole), u"Gamma"_s);
    EXPECT_EQ(list.data(list.index(1), BrowseListModel::NumberTextRole), u"002"_s);
    // another library is loading: nothing of this one stays on screen
    list.setResult(std::nullopt, u"p/SERIES"_s);
    // A loading result under another key, p/SERIES instead of p/MOVIES, empties the grid instead
    // of keeping the old rows.
    EXPECT_EQ(list.rowCount(), 0);
}

TEST(AppLists, FavoritesAndReloadsOfTheSameRowsNeverResetTheGrid)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    app.browseActivePlaylist();
    app.selectLibraryByName(u"MOVIES"_s);
    QAbstractItemModel* list = app.browseList();
    ASSERT_TRUE(env.waitFor([&] { return !app.browseLoading() && list->rowCount() > 2; }));
    // Attached after the first load, so only the toggle and the reload below are counted.
    Heard heard(list);

    // Toggling the favorite at row 2 must change that row's favorite role and leave row 1
    // unchanged.
    app.toggleFavoriteAt(2);
    ASSERT_TRUE(env.waitFor([&] { return cell(list, 2, "favorite").toBool(); }));
    EXPECT_FALSE(cell(list, 1, "favorite").toBool());
    // a catalog notice reloads the library; the same rows come back
    app.retryBrowse();
    ASSERT_TRUE(env.waitFor([&] { return !app.browseLoading(); }));
    env.settle();
    // Even after the reload and extra settle turns, no reset was emitted, because the same rows
    // came back.
    EXPECT_EQ(heard.resets, 0);
    // The favorite survives the reload on the same row.
    EXPECT_TRUE(cell(list, 2, "favorite").toBool());
}

TEST(AppLists, HomeRowsFollowProgressFavoritesAndRemovalsOneTileAtATime)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    QAbstractItemModel* continuing = app.continueList();
    QAbstractItemModel* favorites = app.favoriteList();
    QAbstractItemModel* recent = app.recentList();
    const auto movies = env.titles(Library::MOVIES);
    // A new profile starts with all three home rows empty.
    EXPECT_EQ(continuing->rowCount() + favorites->rowCount() + recent->rowCount(), 0);

    // 600'000 ms watched out of 2'400'000 ms gives the fraction 0.25 and the resume text 10:00,
    // which is 600 seconds.
    runTask(env.services->users.saveProgress(
        {env.profileId, env.playlistId, movies[0].id, movies[0].kind, 600'000, 2'400'000, TestClock::defaultStart}));
    ASSERT_TRUE(env.waitFor([&] { return continuing->rowCount() == 1; }));
    EXPECT_EQ(cell(continuing, 0, "itemId"), movies[0].id);
    EXPECT_DOUBLE_EQ(cell(continuing, 0, "fraction").toDouble(), 0.25);
    EXPECT_EQ(cell(continuing, 0, "resumeText"), u"10:00"_s);
    // The same saved progress also puts the title in the recent row.
    EXPECT_EQ(recent->rowCount(), 1);

    Heard heardFavorites(favorites);
    // Each favorite is awaited before the next, so every one arrives as its own insertion, three
    // in all.
    for (const int i : {1, 2, 3}) {
        runTask(env.services->browsing.setFavorite(env.profileId, movies[std::size_t(i)], true));
        ASSERT_TRUE(env.waitFor([&] { return favorites->rowCount() == i; }));
    }
    EXPECT_EQ(heardFavorites.inserted.size(), 3u);
    const QStringList shown = column(favorites, "itemId");

    // Hiding the middle tile emits a single rowsRemoved at row 1 and keeps the other two in order.
    app.removeFromHomeById(u"favorites"_s, shown[1]);
    EXPECT_EQ(column(favorites, "itemId"), (QStringList{shown[0], shown[2]}));
    EXPECT_EQ(heardFavorites.removed, std::vector<int>{1});
    // Undo puts the tile back at row 1 through an insertion, not a reset.
    app.undoHomeRemoval();
    EXPECT_EQ(column(favorites, "itemId"), shown);
    EXPECT_EQ(heardFavorites.inserted.back(), 1);
    EXPECT_EQ(heardFavorites.resets, 0);

    // removing from recent forgets the progress, so continue-watching hides the title as well
    app.removeFromHomeById(u"recent"_s, movies[0].id);
    EXPECT_EQ(recent->rowCount(), 0);
    EXPECT_EQ(continuing->rowCount(), 0);
    // finishHomeRemoval commits the hidden removal, and hiddenHomeRemovals empties once it lands;
    // the title stays gone from continue-watching while all three favorites remain.
    app.finishHomeRemoval();
    ASSERT_TRUE(env.waitFor([&] { return app.state().hiddenHomeRemovals.empty(); }));
    EXPECT_EQ(continuing->rowCount(), 0);
    EXPECT_EQ(favorites->rowCount(), 3);
}

TEST(AppLists, CategoriesFollowTheProfilesOrderAndTheSortSheetShowsWhatThePlaylistSupports)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    app.browseActivePlaylist();
    app.selectLibraryByName(u"MOVIES"_s);
    QAbstractItemModel* categories = app.categoryList();
    ASSERT_TRUE(env.waitFor([&] { return categories->rowCount() > 1; }));
    // Before any sort is saved, the categories come in the provider's order.
    const QStringList providerOrder = column(categories, "name");
    int total = 0;
    for (int row = 0; row < categories->rowCount(); ++row)
        total += cell(categories, row, "titleCount").toInt();
    EXPECT_GT(total, 0);
    // The badge is the first letter of the first category's trimmed name, in upper case.
    EXPECT_EQ(cell(categories, 0, "badge"), providerOrder.front().trimmed().left(1).toUpper());

    app.saveLibrarySort(u"name-desc"_s, QString());
    // named categories Z to A; the uncategorised bucket (the provider's last here) stays last
    QStringList descending = providerOrder.mid(0, providerOrder.size() - 1);
    // compareNames greater than 0 puts a ahead of b, which gives Z to A.
    std::sort(descending.begin(), descending.end(),
              [](const QString& a, const QString& b) { return SortRules::compareNames(a.trimmed(), b.trimmed()) > 0; });
    descending.append(providerOrder.last());
    EXPECT_EQ(column(categories, "name"), descending);

    QVariantMap sheet = app.sortSheetVariant();
    EXPECT_EQ(sheet.value(u"categoryOrder"_s), u"name-desc"_s);
    // The reset button is enabled because the saved category order differs from provider.
    EXPECT_TRUE(sheet.value(u"resetEnabled"_s).toBool());
    app.saveLibrarySort(u"provider"_s, u"name"_s);
    sheet = app.sortSheetVariant();
    // With categories kept in provider order and titles set to name, the sheet reports name as the
    // title order in effect.
    EXPECT_EQ(sheet.value(u"effectiveTitleOrder"_s), u"name"_s);
    app.saveLibrarySort(u"provider"_s, u"provider"_s);
    // With both orders back to provider, there is nothing to reset.
    EXPECT_FALSE(app.sortSheetVariant().value(u"resetEnabled"_s).toBool());
    // an unknown code changes nothing
    app.saveLibrarySort(u"sideways"_s, QString());
    EXPECT_EQ(app.sortSheetVariant().value(u"categoryOrder"_s), u"provider"_s);
}
