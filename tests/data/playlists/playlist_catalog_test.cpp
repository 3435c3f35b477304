// Queries, deletion and clearing over rows written straight into the database.

#include "data/storage/change_bus.h"
#include "data/browsing/sorting.h"
#include "data/sync/sync_journal.h"
#include "playlist_env.h"
#include "support/temp_data_dir.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {
// Two playlists seeded the same way, so each delete or clear check can show that A's rows go while
// B's stay.
const QString playlistA = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString playlistB = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002");

// Builds a top-level catalog row. The kind comes from the library and the id from catalogId over
// playlist, kind and remoteId. The title is "Title " plus the remoteId, so a summary can be
// matched back to its remote id.
ItemRow title(const QString& playlistId, Library library, const QString& remoteId, qint64 sortOrder,
              const QString& categoryId)
{
    ItemRow row;
    row.kind = LibraryInfo::of(library).kind;
    row.id = catalogId(playlistId, row.kind, remoteId);
    row.playlistId = playlistId;
    row.categoryId = categoryId;
    row.library = library;
    row.remoteId = remoteId;
    row.title = QStringLiteral("Title ") + remoteId;
    row.extension = QStringLiteral("mp4");
    row.sortOrder = sortOrder;
    return row;
}

// Starts from title() so the episode gets the series' playlist and category. It then switches the
// kind to EPISODE, derives the id again with that kind, and links to the series through parentId.
// The queries below leave rows with a parent out of summaries and category counts.
ItemRow episode(const ItemRow& series, const QString& remoteId, qint64 sortOrder, const QString& name)
{
    ItemRow row = title(series.playlistId, Library::SERIES, remoteId, sortOrder, series.categoryId);
    row.kind = ContentKind::EPISODE;
    row.id = catalogId(series.playlistId, ContentKind::EPISODE, remoteId);
    row.title = name;
    row.parentId = series.id;
    return row;
}

// For example, categoryId(playlistA, Library::MOVIES, 1) gives playlistA, a colon, the library's
// name, then ":category:1". So ids differ by playlist, library and position.
QString categoryId(const QString& playlistId, Library library, int n)
{
    return playlistId + ':' + name(library) + QStringLiteral(":category:") + QString::number(n);
}

// A playlist with a little of everything a playlist owns.
void seed(AppDatabase& db, const QString& id)
{
    // The credentials field is the literal "sealed". The clear test expects it to survive
    // unchanged, while the row's lastSync must come back empty.
    db.putPlaylist(PlaylistRow{id, QStringLiteral("P ") + id.left(1), QStringLiteral("http://p/"), QStringLiteral("sealed"),
                               1000, false, std::nullopt, PlaylistType::xtream});
    // Two categories per library at positions 0 and 1. Category 1 of SERIES never receives a
    // title, which the category-count test relies on.
    for (const auto library : allLibraries)
        for (int c = 0; c < 2; ++c)
            db.putCategory(CategoryRow{categoryId(id, library, c), id, QStringLiteral("Cat %1").arg(c), library, c});
    // The episodes go in second-first, with sortOrders 10002 then 10001. The episodes query
    // therefore has to sort them and cannot just return insertion order.
    const ItemRow series = title(id, Library::SERIES, QStringLiteral("9"), 0, categoryId(id, Library::SERIES, 0));
    db.putItem(series);
    db.putItem(episode(series, QStringLiteral("92"), 10002, QStringLiteral("Second")));
    db.putItem(episode(series, QStringLiteral("91"), 10001, QStringLiteral("First")));
    // The movies are also inserted out of order: "2" has sortOrder 1 and "1" has 0. Summaries must
    // return "1" first, and each movie sits in a different category.
    db.putItem(title(id, Library::MOVIES, QStringLiteral("2"), 1, categoryId(id, Library::MOVIES, 0)));
    db.putItem(title(id, Library::MOVIES, QStringLiteral("1"), 0, categoryId(id, Library::MOVIES, 1)));
    db.putItem(title(id, Library::LIVE, QStringLiteral("5"), 0, categoryId(id, Library::LIVE, 0)));
    // The favourite and the progress row both carry the playlist id. Deletion must remove them,
    // and clearing must keep them.
    db.putFavorite(FavoriteRow{QStringLiteral("profile"), id, catalogId(id, ContentKind::MOVIE, QStringLiteral("1")),
                               ContentKind::MOVIE, 5});
    db.putProgress(PlaybackProgress{QStringLiteral("profile"), id, catalogId(id, ContentKind::MOVIE, QStringLiteral("1")),
                                    ContentKind::MOVIE, 10, 100, 5});
    // A raw insert gives the programmes table one row for this playlist, since no put helper is
    // used for it.
    db.connection().execute("INSERT INTO programmes (playlistId, channelId, startsAt, endsAt, title, description) "
                            "VALUES (?, 'c', 1, 2, 't', '')",
                            id);
    db.putGuideStatus(GuideStatus{id, 1, 1, false, std::nullopt});
    // Every one of the six keys contains the playlist id, so metaOf counts six per seeded
    // playlist. Clearing drops the guide-mapping, sort-fields and m3u keys but keeps m3u-file and
    // tmdb-info.
    for (const QString& key :
         {QStringLiteral("tmdb-info:") + id + QStringLiteral(":movie:1"),
          QStringLiteral("provider-tmdb:") + catalogId(id, ContentKind::MOVIE, QStringLiteral("1")),
          QStringLiteral("guide-mapping-v3:") + id, QStringLiteral("sort-fields-v1:") + id, QStringLiteral("m3u:") + id,
          QStringLiteral("m3u-file:") + id})
        db.putMeta(key, QStringLiteral("yes"), false);
}

// The tables whose rows carry a playlistId. Deletion must empty each of them for A and leave each
// non-empty for B.
const std::vector<std::string> playlistTables{"progress", "favorites", "programmes", "categories", "items",
                                              "guideStatus"};

// Counts a table's rows for one playlist. The table name is pasted into the SQL, and only the id
// is bound.
qint64 rowsOf(PlaylistEnv& env, const std::string& table, const QString& id)
{
    return env.count("SELECT COUNT(*) AS n FROM " + table + " WHERE playlistId = ?", id);
}

// Matches any meta key that contains the id anywhere, not only as a suffix. This is why the
// provider-tmdb key, built from a catalog id, is counted too.
qint64 metaOf(PlaylistEnv& env, const QString& id)
{
    return env.count("SELECT COUNT(*) AS n FROM meta WHERE instr(key, ?) > 0", id);
}

// Keeps only the keys passed to record and drops the second argument. Tests can then check exactly
// which playlist changes were journalled.
class RecordingJournal : public SyncJournal {
public:
    void record(const QString& key, qint64) override { keys.push_back(key); }
    std::vector<QString> keys;
};

// Seeds both playlists before subscribing, so announced only collects store sets notified
// afterwards, each merged into one set.
struct SeededEnv : PlaylistEnv {
    SeededEnv()
    {
        seed(*database, playlistA);
        seed(*database, playlistB);
        playlists.setJournal(journal);
        stop = database->changes().subscribe([this](StoreSet stores) { announced.insert(stores); });
    }
    // Unsubscribes before the members go away, because the subscribed lambda captures this.
    ~SeededEnv() { stop(); }
    RecordingJournal journal;
    StoreSet announced;
    ChangeBus::Unsubscribe stop;
};
} // namespace

TEST(PlaylistDelete, RemovesEveryRowAndMetaKeyOfThePlaylistAndNothingOfAnother)
{
    SeededEnv env;
    std::vector<QString> hooked;
    env.playlists.setDeletionHook([&](QString id) -> QCoro::Task<void> {
        hooked.push_back(id);
        co_return;
    });
    const qint64 metaOfB = metaOf(env, playlistB);

    // Deletes A through the repository: the hook, the journal and the change notifications all
    // come from this call.
    runTask(env.playlists.remove(playlistA));
    // Gives the event loop a turn so pending change notifications reach announced before it is
    // checked.
    runOneTurn();

    EXPECT_FALSE(env.database->playlist(playlistA));
    EXPECT_TRUE(env.database->playlist(playlistB));
    for (const auto& table : playlistTables) {
        EXPECT_EQ(rowsOf(env, table, playlistA), 0) << table;
        EXPECT_GT(rowsOf(env, table, playlistB), 0) << table;
    }
    EXPECT_EQ(metaOf(env, playlistA), 0);
    EXPECT_EQ(metaOf(env, playlistB), metaOfB);
    // The deletion hook runs exactly once, with the deleted id only.
    EXPECT_EQ(hooked, std::vector<QString>{playlistA});
    EXPECT_EQ(env.journal.keys, std::vector<QString>{JournalKeys::playlist(playlistA)});
    // Deletion announces every store, unlike clearing below.
    EXPECT_EQ(env.announced, StoreSet(allStores));
}

TEST(PlaylistDelete, ARemoteDeletionIsNotJournalled)
{
    SeededEnv env;
    // The second argument false deletes the playlist without recording a journal key.
    runTask(env.playlists.remove(playlistA, false));
    EXPECT_FALSE(env.database->playlist(playlistA));
    EXPECT_TRUE(env.journal.keys.empty());
}

TEST(PlaylistClear, DropsCatalogAndGuideButKeepsPlaylistFavoritesProgressAndFile)
{
    SeededEnv env;
    runTask(env.playlists.clearSaved(playlistA));
    runOneTurn();

    const auto row = env.database->playlist(playlistA);
    ASSERT_TRUE(row);
    // Clearing resets lastSync but leaves the sealed credentials as they were.
    EXPECT_EQ(row->lastSync, std::nullopt);
    EXPECT_EQ(row->credentials, QStringLiteral("sealed"));
    for (const std::string table : {"programmes", "categories", "items", "guideStatus"}) {
        EXPECT_EQ(rowsOf(env, table, playlistA), 0) << table;
        EXPECT_GT(rowsOf(env, table, playlistB), 0) << table;
    }
    EXPECT_EQ(rowsOf(env, "favorites", playlistA), 1);
    EXPECT_EQ(rowsOf(env, "progress", playlistA), 1);
    // These keys hang on the catalog or guide, so they go. The m3u-file and tmdb-info keys below
    // are kept.
    for (const QString& gone : {QStringLiteral("guide-mapping-v3:"), QStringLiteral("sort-fields-v1:"), QStringLiteral("m3u:")})
        EXPECT_FALSE(env.database->getMeta(gone + playlistA)) << gone.toStdString();
    EXPECT_TRUE(env.database->getMeta(QStringLiteral("m3u-file:") + playlistA));
    EXPECT_TRUE(env.database->getMeta(QStringLiteral("tmdb-info:") + playlistA + QStringLiteral(":movie:1")));
    // B keeps all six keys it was seeded with.
    EXPECT_EQ(metaOf(env, playlistB), 6);
    // Clearing journals nothing, unlike deletion.
    EXPECT_TRUE(env.journal.keys.empty());
    // Favourites and progress are left untouched, so they are missing from the announced set.
    EXPECT_EQ(env.announced, (StoreSet{Store::playlists, Store::items, Store::categories, Store::meta, Store::programmes,
                                       Store::guideStatus}));
}

TEST(PlaylistQueries, EpisodesComeInSeasonAndEpisodeOrder)
{
    SeededEnv env;
    // Asks by the series' catalog id. Insertion order was Second then First, so getting First
    // first shows the query sorts.
    const auto episodes = runTask(env.playlists.episodes(catalogId(playlistA, ContentKind::SERIES, QStringLiteral("9"))));
    ASSERT_EQ(episodes.size(), 2u);
    EXPECT_EQ(episodes[0].title, QStringLiteral("First"));
    EXPECT_EQ(episodes[1].title, QStringLiteral("Second"));
    // An empty series id yields an empty list rather than an error.
    EXPECT_TRUE(runTask(env.playlists.episodes(QString())).empty());
}

TEST(PlaylistQueries, ItemReadsOneTitle)
{
    SeededEnv env;
    const QString id = catalogId(playlistA, ContentKind::MOVIE, QStringLiteral("2"));
    const auto found = runTask(env.playlists.item(id));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, id);
    EXPECT_EQ(found->kind, ContentKind::MOVIE);
    // An unknown id gives an empty optional.
    EXPECT_FALSE(runTask(env.playlists.item(QStringLiteral("missing"))));
}

TEST(PlaylistQueries, SummariesAreTopLevelInProviderOrderAndFollowChanges)
{
    SeededEnv env;
    auto movies = runTask(env.playlists.librarySummaries(playlistA, Library::MOVIES));
    // Movie "1" (sortOrder 0) comes before movie "2" (sortOrder 1), which is the reverse of
    // insertion.
    ASSERT_EQ(movies->size(), 2u);
    EXPECT_EQ((*movies)[0].remoteId, QStringLiteral("1"));
    EXPECT_EQ((*movies)[1].remoteId, QStringLiteral("2"));
    EXPECT_EQ(runTask(env.playlists.librarySummaries(playlistA, Library::SERIES))->size(), 1u) << "episodes left out";

    // Adding a title and notifying items, then giving the loop a turn, must make the next
    // summaries read include it (two become three).
    env.database->putItem(title(playlistA, Library::MOVIES, QStringLiteral("3"), 2, categoryId(playlistA, Library::MOVIES, 0)));
    env.database->changes().notify({Store::items});
    runOneTurn();
    EXPECT_EQ(runTask(env.playlists.librarySummaries(playlistA, Library::MOVIES))->size(), 3u);
}

TEST(PlaylistQueries, CategoriesCountTheirTitles)
{
    SeededEnv env;
    // Movie "2" is in category 0 and movie "1" in category 1, so each movie category counts one
    // title.
    const auto categories = runTask(env.playlists.categories(playlistA, Library::MOVIES));
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].category.id, categoryId(playlistA, Library::MOVIES, 0));
    EXPECT_EQ(categories[0].category.library, Library::MOVIES);
    EXPECT_EQ(categories[0].titleCount, 1);
    EXPECT_EQ(categories[1].titleCount, 1);
    const auto series = runTask(env.playlists.categories(playlistA, Library::SERIES));
    // Series category 0 holds the series and both episodes but counts only 1. Category 1 of SERIES
    // is empty.
    EXPECT_EQ(series[0].titleCount, 1) << "episodes are not counted";
    EXPECT_EQ(series[1].titleCount, 0);
    // An unknown playlist gives no categories, not an error.
    EXPECT_TRUE(runTask(env.playlists.categories(QStringLiteral("missing"), Library::MOVIES)).empty());
}

TEST(PlaylistQueries, SortAvailabilityTellsWhichValuesAnyTitleHas)
{
    struct Case {
        const char* name;
        std::optional<qint64> added;
        std::optional<qint64> year;
        std::optional<double> rating;
        bool marker;
        SortAvailability expected;
    };
    const std::vector<Case> cases{
        {"nothing", {}, {}, {}, false, {false, false, false, false}},
        {"added only", 5, {}, {}, true, {true, false, false, true}},
        {"year and rating", {}, 1999, 7.5, false, {false, true, true, false}},
        {"everything", 5, 1999, 7.5, true, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        PlaylistEnv env;
        seed(*env.database, playlistA);
        // Removing all meta also drops the seeded sort-fields marker, so only c.marker decides
        // whether it exists.
        env.database->connection().exec("DELETE FROM meta");
        // title() sets no added, year or rating, so this movie alone carries the case's values.
        ItemRow row = title(playlistA, Library::MOVIES, QStringLiteral("7"), 5, categoryId(playlistA, Library::MOVIES, 0));
        row.added = c.added;
        row.year = c.year;
        row.rating = c.rating;
        env.database->putItem(row);
        if (c.marker)
            env.database->putMeta(QStringLiteral("sort-fields-v1:") + playlistA, QStringLiteral("yes"), false);
        // The expected flags are compared as a whole; the cases set added and the marker together.
        EXPECT_EQ(runTask(env.playlists.sortAvailability(playlistA, Library::MOVIES)), c.expected) << c.name;
    }
}

TEST(PlaylistQueries, SummariesOfAnUpgradedFileHoldEveryFieldInProviderOrder)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("olva.db"));
    {
        // the file as the release before the provider-order index left it
        auto old = AppDatabase::open(path);
        old->connection().exec("DROP INDEX items_top");
        old->connection().exec("PRAGMA user_version = 6");
    }
    // Reopening must migrate the file back up to currentVersion before the reads below.
    auto db = AppDatabase::open(path);
    ASSERT_EQ(schemaVersion(db->connection()), AppDatabase::currentVersion);

    const QString movies = categoryId(playlistA, Library::MOVIES, 0);
    ItemRow full = title(playlistA, Library::MOVIES, QStringLiteral("full"), 5, categoryId(playlistA, Library::MOVIES, 1));
    // Sets every optional field, including accented and emoji text and an empty epgChannelId.
    // Reading it back must then reproduce the row exactly.
    full.subtitle = QStringLiteral("Sous-titre");
    full.description = QStringLiteral("Ein Film über \u00e9t\u00e9s 😀");
    full.artworkUrl = QStringLiteral("http://art/1.jpg");
    full.extension = QStringLiteral("mkv");
    full.detailSync = 77;
    full.epgChannelId = QStringLiteral("");
    full.added = 1'700'000'000;
    full.year = 1999;
    full.rating = 7.25;
    full.tmdbId = 603;
    full.genre = QStringLiteral("Action, Sci-Fi");
    full.cast = QStringLiteral("A, B");
    full.director = QStringLiteral("C");
    // equal sortOrder: the id decides, byte by byte as stored ("B" < "a" < "aaaa…:full" < "b" < "é")
    std::vector<ItemRow> stored{full};
    for (const char* id : {"b", "\u00e9", "a", "B"}) {
        ItemRow row = title(playlistA, Library::MOVIES, QString::fromUtf8(id), 5, movies);
        // The id is overwritten with a bare string so that, at an equal sortOrder of 5, order
        // falls to the raw id comparison.
        row.id = QString::fromUtf8(id);
        stored.push_back(row);
    }
    // A sortOrder of -3 sorts before all the 5s, so "first" leads the result.
    stored.push_back(title(playlistA, Library::MOVIES, QStringLiteral("first"), -3, movies));
    const ItemRow series = title(playlistA, Library::SERIES, QStringLiteral("9"), 0, categoryId(playlistA, Library::SERIES, 0));
    stored.push_back(series);
    // The episode's sortOrder 0 would place it early among the movies if child rows were not
    // excluded. It is also under SERIES.
    stored.push_back(episode(series, QStringLiteral("91"), 0, QStringLiteral("Pilot")));
    // This row uses a category id built for A but belongs to B, so only the playlistId filter
    // keeps it out.
    stored.push_back(title(playlistB, Library::MOVIES, QStringLiteral("other"), 0, movies));
    for (const auto& row : stored)
        db->putItem(row);

    const auto ids = [](const std::vector<ItemRow>& rows) {
        std::vector<QString> result;
        for (const auto& row : rows)
            result.push_back(row.id);
        return result;
    };
    CatalogReader reader(*db);
    const SummarySnapshot snapshot = reader.summaries(playlistA, Library::MOVIES);
    // Traced: "first" at -3, then the 5s by id: "B", "a", the full row's catalog id, "b", "é".
    // Episodes, the series and B's movie are absent.
    EXPECT_EQ(ids(*snapshot), (std::vector<QString>{catalogId(playlistA, ContentKind::MOVIE, QStringLiteral("first")),
                                                    QStringLiteral("B"), QStringLiteral("a"),
                                                    catalogId(playlistA, ContentKind::MOVIE, QStringLiteral("full")),
                                                    QStringLiteral("b"), QStringLiteral("\u00e9")}));
    // the rows are those a plain read of every column gives
    EXPECT_EQ(*snapshot, db->connection().query("SELECT * FROM items WHERE playlistId = ? AND library = 'MOVIES' AND "
                                                "parentId IS NULL ORDER BY sortOrder, id",
                                                itemRow, playlistA));
    const auto fullRead = std::find_if(snapshot->begin(), snapshot->end(), [&](const ItemRow& row) { return row.id == full.id; });
    ASSERT_NE(fullRead, snapshot->end());
    // Every field written on the full row comes back equal, including the non-ASCII text.
    EXPECT_EQ(*fullRead, full);
    const auto seriesRead = reader.summaries(playlistA, Library::SERIES);
    ASSERT_EQ(seriesRead->size(), 1u) << "episodes are not top-level titles";
    // The SERIES summary holds only the series row, equal to what was written.
    EXPECT_EQ(seriesRead->front(), series);
}
