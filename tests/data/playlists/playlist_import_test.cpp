// Whole imports against the fake provider: progress, stored rows, failures, cancellation and
// what survives a re-import.

#include "core/background.h"
#include "core/clock.h"
#include "data/playlists/summary_rows.h"
#include "data/providers/provider_errors.h"
#include "playlist_env.h"
#include "support/test_clock.h"
#include "text/message_table.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>

namespace {
using Reports = std::vector<PlaylistImportProgress>;

// The stages and libraries of the reports, as "STAGE LIBRARY/completed count".
std::vector<std::string> outline(const Reports& reports)
{
    // Indexed by int(report.stage), so this order has to follow the order of ImportStage's values.
    static const char* stages[] = {"VALIDATING", "IMPORTING", "COMPLETE", "FAILED"};
    std::vector<std::string> lines;
    for (const auto& report : reports) {
        std::string line = stages[int(report.stage)];
        // Reports without a library, such as the first validating one, give just the stage and
        // count, as in "VALIDATING/0".
        if (report.library)
            line += ' ' + name(*report.library).toStdString();
        // The count is how many libraries were finished when the report was made: "IMPORTING
        // LIVE/1" is the report after the live channels were stored.
        line += '/' + std::to_string(report.completed.size());
        lines.push_back(line);
    }
    return lines;
}

// Each library is reported twice, once when it starts (with the earlier count) and once when it is
// stored; the last report names the series with all three libraries done.
const std::vector<std::string> wholeImport{"VALIDATING/0",       "IMPORTING LIVE/0",   "IMPORTING LIVE/1",
                                           "IMPORTING MOVIES/1", "IMPORTING MOVIES/2", "IMPORTING SERIES/2",
                                           "IMPORTING SERIES/3", "COMPLETE SERIES/3"};

// Sorted by id so that two reads of an unchanged catalog compare equal whatever order the rows are
// stored in.
std::vector<QString> ids(PlaylistEnv& env, const QString& playlistId)
{
    return env.database->connection().query("SELECT id FROM items WHERE playlistId = ? ORDER BY id",
                                            [](const SqlRow& row) { return row.text("id"); }, playlistId);
}

// The provider's list of a library with a change applied to every title.
QByteArray editedStreams(const PlaylistEnv& env, Library library, const std::function<bool(QJsonObject&)>& edit)
{
    // The catalog's list for the library is parsed, and each title goes through the edit.
    QJsonArray edited;
    for (const auto value : QJsonDocument::fromJson(env.provider.catalog().streams(library)).array()) {
        QJsonObject object = value.toObject();
        // A title whose edit returns false is left out, which is how these tests make a title
        // vanish from the provider.
        if (edit(object))
            edited.append(object);
    }
    // Compact JSON, ready to be a scripted ServerReply body.
    return QJsonDocument(edited).toJson(QJsonDocument::Compact);
}
} // namespace

TEST(PlaylistImport, EachTypeStoresItsCatalogWithProgressInOrder)
{
    PlaylistEnv env;
    const struct {
        const char* name;
        PlaylistInput input;
        // The Xtream catalog counts 12 live, 12 movie and 4 series titles; the M3U cases store
        // only the live and movie titles, though their progress still names the series library.
        qint64 titles;  // top-level titles
    } cases[] = {
        {"xtream", env.xtreamInput(), 12 + 12 + 4},
        {"m3u link", env.m3uLinkInput(), 12 + 12},
        {"m3u file", env.m3uFileInput(), 12 + 12},
    };
    for (const auto& c : cases) {
        Reports reports;
        const QString id = env.add(c.input, &reports);
        EXPECT_EQ(outline(reports), wholeImport) << c.name;
        // The validating report comes before the playlist has an id; only the later reports carry
        // it.
        EXPECT_FALSE(reports.front().playlistId) << c.name;
        EXPECT_EQ(reports.back().playlistId, id) << c.name;
        EXPECT_EQ(reports.back().itemCount, c.titles) << c.name;
        EXPECT_EQ(reports.back().name, c.input.name) << c.name;

        const auto row = env.row(id);
        EXPECT_EQ(row.type, c.input.type);
        EXPECT_TRUE(row.lastSync) << c.name;
        EXPECT_FALSE(row.syncing) << c.name;
        EXPECT_FALSE(row.error) << c.name;
        // parentId IS NULL keeps to the top-level titles, so episodes or other child rows are not
        // counted.
        EXPECT_EQ(env.count("SELECT COUNT(*) AS n FROM items WHERE playlistId = ? AND parentId IS NULL", id), c.titles)
            << c.name;
        EXPECT_GT(env.count("SELECT COUNT(*) AS n FROM categories WHERE playlistId = ?", id), 0) << c.name;
        // A finished import leaves both per-playlist markers set to "yes".
        EXPECT_EQ(env.database->getMeta(QStringLiteral("sort-fields-v1:") + id), QStringLiteral("yes")) << c.name;
        EXPECT_EQ(env.database->getMeta(QStringLiteral("guide-mapping-v3:") + id), QStringLiteral("yes")) << c.name;
        const auto live = runTask(env.playlists.librarySummaries(id, Library::LIVE));
        // Item ids are scoped to their playlist as "<playlistId>:…".
        for (const auto& item : *live)
            EXPECT_TRUE(item.id.startsWith(id + ':'));
    }
}

TEST(PlaylistImport, ProviderWideFailureStopsAndKeepsTheOlderCatalogDated)
{
    const struct {
        const char* name;
        ServerReply reply;
        QString message;
    } cases[] = {
        {"401", ServerReply::error(401), S().errCredentialsRejected},
        {"429", ServerReply::error(429, QByteArray("120")), QString()},
    };
    for (const auto& c : cases) {
        TestClock wall;
        PlaylistEnv env;
        const QString id = env.add(env.xtreamInput());
        const auto before = ids(env, id);
        const auto lastSync = env.row(id).lastSync;
        // The clock moves on, so a lastSync written by this sync would differ from the one saved
        // above.
        wall.advance(1000);

        // The movie list fails, so the live library is stored first and then the import stops.
        env.provider.script(QStringLiteral("get_vod_streams"), c.reply);
        Reports reports;
        try {
            runTask(env.playlists.sync(id, true, [&](const PlaylistImportProgress& p) { reports.push_back(p); }));
            // Reached only if the sync did not throw.
            ADD_FAILURE() << c.name;
        } catch (const ProviderException& e) {
            EXPECT_TRUE(e.providerWide()) << c.name;
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.message(), c.message) << c.name;
            }
            EXPECT_EQ(env.row(id).error, e.message()) << c.name;
        }
        // The one request is from the add: a provider-wide failure stops before the series are
        // asked for.
        EXPECT_EQ(env.provider.count(QStringLiteral("get_series_categories")), 1) << c.name << ": series not asked again";
        // The stored catalog and its date are those of the add.
        EXPECT_EQ(ids(env, id), before) << c.name;
        EXPECT_EQ(env.row(id).lastSync, lastSync) << c.name;
        EXPECT_FALSE(env.row(id).syncing) << c.name;
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().stage, ImportStage::FAILED) << c.name;
        // Only the live library finished before the failure.
        EXPECT_EQ(reports.back().completed, std::vector<Library>{Library::LIVE}) << c.name;
        if (std::string(c.name) == "429") {
            EXPECT_TRUE(reports.back().retryAt) << c.name;
        }
    }
}

TEST(PlaylistImport, OneLibraryFailingLetsTheOthersImport)
{
    PlaylistEnv env;
    // A 404 on the series list fails that library alone, not the whole provider.
    env.provider.script(QStringLiteral("get_series"), ServerReply::error(404));
    Reports reports;
    const QString id = env.add(env.xtreamInput(), &reports);

    // The row and the last report carry "<library name> refresh failed. " followed by the HTTP
    // message.
    const QString expected = S().libraryNames.SERIES.str() + QStringLiteral(" refresh failed. ") + S().errProviderHttp(404);
    const auto row = env.row(id);
    EXPECT_EQ(row.error, expected);
    // With one library failed the playlist gets no sync date and no sort marker.
    EXPECT_FALSE(row.lastSync);
    EXPECT_FALSE(env.database->getMeta(QStringLiteral("sort-fields-v1:") + id));
    EXPECT_EQ(reports.back().stage, ImportStage::FAILED);
    EXPECT_EQ(reports.back().error, expected);
    // Live and movies were stored although the series failed after them.
    EXPECT_EQ(reports.back().completed, (std::vector<Library>{Library::LIVE, Library::MOVIES}));
    EXPECT_EQ(runTask(env.playlists.librarySummaries(id, Library::MOVIES))->size(), 12u);
    EXPECT_TRUE(runTask(env.playlists.librarySummaries(id, Library::SERIES))->empty());
}

TEST(PlaylistImport, CancelDuringASlowLibraryEndsAtOnceAndKeepsThePreviousCatalog)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    const auto before = ids(env, id);
    // A stalled reply never answers, so the sync waits until it is cancelled.
    ServerReply stalled = ServerReply::json("[]");
    stalled.stall = true;
    env.provider.script(QStringLiteral("get_vod_streams"), stalled);

    std::optional<ProviderException> failure;
    bool done = false;
    // A named closure: the coroutine reads its captures through it.
    auto sync = [&]() -> QCoro::Task<void> {
        try {
            co_await env.playlists.sync(id);
        } catch (const ProviderException& e) {
            failure = e;
        }
        done = true;
    };
    // Calling the closure starts the coroutine; it runs as the event loop is pumped below.
    auto task = sync();
    // Two movie requests: one from the add and one from this sync, which is now stuck on the
    // stalled reply.
    ASSERT_TRUE(processEventsUntil([&] { return env.provider.count(QStringLiteral("get_vod_streams")) == 2; }));
    env.playlists.cancelSync(id);
    // The 1000 ms bound shows the cancel ends the sync without waiting for the stalled reply.
    EXPECT_TRUE(processEventsUntil([&] { return done; }, 1000));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->cancelled());
    EXPECT_EQ(failure->message(), S().errRefreshCancelled.str());
    EXPECT_EQ(env.row(id).error, S().errRefreshCancelled.str());
    EXPECT_FALSE(env.row(id).syncing);
    // The catalog from the add is still in place.
    EXPECT_EQ(ids(env, id), before);
}

TEST(PlaylistImport, CancelWhileQueuedFailsOnceTheLockComes)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    ServerReply slow = ServerReply::json(env.provider.catalog().streams(Library::MOVIES));
    // A 300 ms delay keeps the first sync busy in the movie fetch while the second waits its turn.
    slow.delayMs = 300;
    env.provider.script(QStringLiteral("get_vod_streams"), slow, 1);

    int finished = 0;
    std::vector<bool> cancelled;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await env.playlists.sync(id);
            cancelled.push_back(false);
        } catch (const ProviderException& e) {
            cancelled.push_back(e.cancelled());
        }
        ++finished;
    };
    // Two syncs of the same playlist: the second waits for the first to finish.
    auto first = run();
    auto second = run();
    // The add's request plus the first sync's; the second sync has not reached the provider yet.
    ASSERT_TRUE(processEventsUntil([&] { return env.provider.count(QStringLiteral("get_vod_streams")) == 2; }));
    // One cancel reaches both the running sync and the one still waiting.
    env.playlists.cancelSync(id);
    ASSERT_TRUE(processEventsUntil([&] { return finished == 2; }));
    // Both syncs end as cancelled, the queued one as soon as it gets its turn.
    EXPECT_EQ(cancelled, (std::vector<bool>{true, true}));
    EXPECT_EQ(env.provider.count(QStringLiteral("get_vod_streams")), 2) << "the queued import never reached the provider";
}

// An M3U import has every library in hand once the list is parsed, so the next library can be
// fetched already when a cancel lands while one is stored; the import must still stop there.
TEST(PlaylistImport, CancelAfterTheMoviesAreStoredStopsBeforeTheSeries)
{
    PlaylistEnv env;
    const struct {
        const char* name;
        PlaylistInput input;
    } cases[] = {
        {"xtream", env.xtreamInput()},
        {"m3u link", env.m3uLinkInput()},
        {"m3u file", env.m3uFileInput()},
    };
    for (const auto& c : cases) {
        const QString id = env.add(c.input);
        const auto before = env.row(id).lastSync;
        Reports reports;
        std::optional<ProviderException> failure;
        try {
            runTask(env.playlists.sync(id, true, [&](const PlaylistImportProgress& progress) {
                reports.push_back(progress);
                // Only the report made when the series library starts (two libraries done, still
                // importing) triggers the cancel.
                if (progress.completed.size() != 2 || progress.stage != ImportStage::IMPORTING)
                    return;
                // The series are fetched while the movies are stored; the cancel comes after.
                finishBackgroundWork();
                env.playlists.cancelSync(id);
            }));
        } catch (const ProviderException& e) {
            failure = e;
        }
        ASSERT_TRUE(failure) << c.name << ": the import ran to the end";
        EXPECT_TRUE(failure->cancelled()) << c.name;
        // The series never finished, so only live and movies count as completed.
        EXPECT_EQ(reports.back().completed, (std::vector<Library>{Library::LIVE, Library::MOVIES})) << c.name;
        EXPECT_EQ(env.row(id).error, S().errRefreshCancelled.str()) << c.name;
        EXPECT_FALSE(env.row(id).syncing) << c.name;
        // A cancelled sync keeps the earlier sync date.
        EXPECT_EQ(env.row(id).lastSync, before) << c.name;
    }
}

TEST(PlaylistImport, ASecondUnforcedSyncWaitsAndThenFindsTheCatalogFresh)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    runTask(env.playlists.clearSaved(id));
    int done = 0;
    auto sync = [&](bool force) -> QCoro::Task<void> {
        co_await env.playlists.sync(id, force);
        ++done;
    };
    auto first = sync(true);
    // The unforced sync starts while the forced one runs and so waits for it.
    auto second = sync(false);
    ASSERT_TRUE(processEventsUntil([&] { return done == 2; }));
    // Two live requests mean the unforced sync, after waiting, made no request of its own.
    EXPECT_EQ(env.provider.count(QStringLiteral("get_live_streams")), 2) << "the add and the forced sync only";
}

TEST(PlaylistImport, ReimportKeepsIdentifiersSoFavoritesAndProgressStillMatch)
{
    PlaylistEnv env;
    // Both an Xtream and an M3U link playlist must give the same ids on a second import.
    for (const auto& input : {env.xtreamInput(), env.m3uLinkInput()}) {
        const QString id = env.add(input);
        const auto before = ids(env, id);
        const auto movie = runTask(env.playlists.librarySummaries(id, Library::MOVIES))->front();
        // A favorite pointing at the first movie's id; it must still find its title after the
        // re-import.
        env.database->putFavorite(FavoriteRow{QStringLiteral("p"), id, movie.id, ContentKind::MOVIE, 1});
        runTask(env.playlists.sync(id));
        // Same ids, so nothing that refers to a title by id loses it.
        EXPECT_EQ(ids(env, id), before);
        EXPECT_TRUE(runTask(env.playlists.item(movie.id)));
        EXPECT_EQ(env.database->allFavorites().back().contentId, movie.id);
    }
}

TEST(PlaylistImport, DetailsSurviveAReimportWithoutADescriptionThatDropsOtherTitles)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    const auto movies = runTask(env.playlists.librarySummaries(id, Library::MOVIES));
    ASSERT_GE(movies->size(), 2u);
    const auto& movie = movies->front();
    // A forced detail load stores the description and marks the title's detail sync.
    runTask(env.playlists.loadDetails(itemModel(movie), true));
    const auto loaded = env.database->item(movie.id).value();
    ASSERT_TRUE(loaded.detailSync);
    ASSERT_FALSE(loaded.description.trimmed().isEmpty());
    auto expected = ids(env, id);
    // The last movie will be dropped from the provider's list, so its id is the only one expected
    // to go.
    std::erase(expected, movies->back().id);

    const QString gone = movies->back().remoteId;
    env.provider.script(QStringLiteral("get_vod_streams"),
                        ServerReply::json(editedStreams(env, Library::MOVIES, [&](QJsonObject& o) {
                            // Every title now comes with a blank plot, which must not overwrite a
                            // loaded description.
                            o.insert(QStringLiteral("plot"), QStringLiteral("  "));
                            // Keeps every movie but the last.
                            return o.value(QStringLiteral("stream_id")).toVariant().toString() != gone;
                        })));
    runTask(env.playlists.sync(id));
    const auto after = env.database->item(movie.id).value();
    // Description and detail sync date from the detail load stay as they were.
    EXPECT_EQ(after.description, loaded.description);
    EXPECT_EQ(after.detailSync, loaded.detailSync);
    EXPECT_EQ(ids(env, id), expected) << "exactly the dropped title is removed";
}

TEST(PlaylistImport, AReimportReplacesTheSummarySnapshotAndLeavesTheOldOneAsItWas)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    // Lets the import's change notices be handled, so they cannot drop the snapshot read next.
    runOneTurn(); // the import's own change notices
    const auto first = runTask(env.playlists.librarySummaries(id, Library::MOVIES));
    // Same pointer: the second read is served from the cached snapshot.
    EXPECT_EQ(runTask(env.playlists.librarySummaries(id, Library::MOVIES)).get(), first.get())
        << "nothing changed: not read again";
    // The catalog reader gives out that same cached snapshot.
    EXPECT_EQ(env.playlists.catalog().summaries(id, Library::MOVIES).get(), first.get());
    // A copy of the rows, to check later that the first snapshot was left as it was.
    const std::vector<ItemRow> before = *first;
    ASSERT_GE(before.size(), 2u);

    const QString gone = before.back().remoteId;
    env.provider.script(QStringLiteral("get_vod_streams"),
                        ServerReply::json(editedStreams(env, Library::MOVIES, [&](QJsonObject& o) {
                            return o.value(QStringLiteral("stream_id")).toVariant().toString() != gone;
                        })));
    runTask(env.playlists.sync(id));
    const auto second = runTask(env.playlists.librarySummaries(id, Library::MOVIES));
    // The re-import gives a new snapshot rather than changing the old one.
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->size(), before.size() - 1);
    // The old shared snapshot still holds the rows it had before the re-import.
    EXPECT_TRUE(*first == before) << "a snapshot handed out keeps its rows";
}

TEST(PlaylistImport, TheImportHandsOverEachLibrarysSnapshotAndOnlyOtherWritesDropIt)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    const CatalogReader& reader = env.playlists.catalog();
    // Reads the titles straight from the database, to compare with the cached snapshots.
    const auto stored = [&](Library library) { return readLibraryTitles(env.database->connection(), id, library); };
    std::map<Library, const std::vector<ItemRow>*> handedOut;
    for (const Library library : allLibraries) {
        const SummarySnapshot titles = reader.summaries(id, library);
        EXPECT_EQ(*titles, stored(library)) << name(library).toStdString();
        // Kept by address to check below that the import's own notices do not replace them.
        handedOut[library] = titles.get();
    }
    runOneTurn(); // the import's own change notices
    // After the notices are handled, each library still gives the snapshot the import handed over.
    for (const Library library : allLibraries)
        EXPECT_EQ(reader.summaries(id, library).get(), handedOut[library]) << name(library).toStdString();

    // a re-import that drops a movie: every library is read back again as stored
    const QString gone = stored(Library::MOVIES).back().remoteId;
    env.provider.script(QStringLiteral("get_vod_streams"),
                        ServerReply::json(editedStreams(env, Library::MOVIES, [&](QJsonObject& o) {
                            return o.value(QStringLiteral("stream_id")).toVariant().toString() != gone;
                        })));
    runTask(env.playlists.sync(id, true));
    for (const Library library : allLibraries)
        EXPECT_EQ(*reader.summaries(id, library), stored(library)) << name(library).toStdString();
    // Handles the re-import's own notices before the snapshot below is taken.
    runOneTurn();
    const auto afterReimport = reader.summaries(id, Library::MOVIES);

    // another writer of the titles (a title's details, the guide's channel ids) announces it only
    // on the change bus: the next read is a new one
    env.database->changes().notify({Store::items});
    runOneTurn();
    // The notice on the items store makes the next read a new snapshot.
    EXPECT_NE(reader.summaries(id, Library::MOVIES).get(), afterReimport.get());

    runTask(env.playlists.remove(id));
    for (const Library library : allLibraries)
        EXPECT_TRUE(reader.summaries(id, library)->empty()) << name(library).toStdString();
}

TEST(PlaylistImport, EpisodesOfVanishedSeriesAreRemoved)
{
    PlaylistEnv env;
    const QString id = env.add(env.xtreamInput());
    const auto series = runTask(env.playlists.librarySummaries(id, Library::SERIES));
    ASSERT_GE(series->size(), 2u);
    // Loading each show's details stores its episodes, so there are episodes to lose below.
    for (const auto& show : *series)
        runTask(env.playlists.loadDetails(itemModel(show), true));
    ASSERT_FALSE(runTask(env.playlists.episodes((*series)[0].id)).empty());
    ASSERT_FALSE(runTask(env.playlists.episodes((*series)[1].id)).empty());

    const QString gone = (*series)[0].remoteId;
    // The first show is dropped from the provider's series list.
    env.provider.script(QStringLiteral("get_series"), ServerReply::json(editedStreams(env, Library::SERIES, [&](QJsonObject& o) {
                            return o.value(QStringLiteral("series_id")).toVariant().toString() != gone;
                        })));
    runTask(env.playlists.sync(id));
    // The dropped show's episodes are gone while the other show's remain.
    EXPECT_TRUE(runTask(env.playlists.episodes((*series)[0].id)).empty());
    EXPECT_FALSE(runTask(env.playlists.episodes((*series)[1].id)).empty());
}

TEST(PlaylistImport, CredentialsAreStoredOnlySealed)
{
    PlaylistEnv env;
    // A distinctive password, so any stored copy of it is found by a plain text search.
    env.provider.password = QStringLiteral("pw-4f1d9c2e");
    env.add(env.xtreamInput());
    env.add(env.m3uLinkInput());
    env.add(env.m3uFileInput());
    auto& connection = env.database->connection();
    // Every table of the database is searched, not only those known to hold credentials.
    const auto tables = connection.query("SELECT name FROM sqlite_master WHERE type = 'table'",
                                         [](const SqlRow& row) { return row.text("name").toStdString(); });
    ASSERT_FALSE(tables.empty());
    for (const auto& table : tables) {
        const auto columns = connection.query("SELECT name FROM pragma_table_info(?)",
                                              [](const SqlRow& row) { return row.text("name").toStdString(); },
                                              QString::fromStdString(table));
        for (const auto& column : columns)
            EXPECT_EQ(env.count("SELECT COUNT(*) AS n FROM " + table + " WHERE instr(CAST(\"" + column + "\" AS TEXT), ?) > 0",
                                env.provider.password),
                      0)
                << table << '.' << column;
    }
    // TRUNCATE moves the log into the main file and empties it, so the raw bytes checked below are
    // in the main file.
    connection.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    for (const auto& name : {QStringLiteral("olva.db"), QStringLiteral("olva.db-wal")}) {
        QFile file(env.dir.filePath(name));
        // A file that cannot be opened, such as a log that is not there, is skipped.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The raw file bytes must not contain the password either.
        EXPECT_FALSE(file.readAll().contains(env.provider.password.toUtf8())) << name.toStdString();
    }
}

TEST(PlaylistImport, LocalStorageFailureBecomesTheLocalCatalogMessage)
{
    // A full disk fails whichever write the store makes first: a new title, a changed one, a category.
    const struct {
        const char* name;
        const char* trigger;
        std::function<bool(QJsonObject&)> edit; // applied to the provider's live channels
    } cases[] = {
        {"new title", "BEFORE INSERT ON items",
         [](QJsonObject& o) {
             // Adding 100000 to every id makes each channel new to the store, so the first write
             // is an insert.
             o.insert(QStringLiteral("stream_id"), o.value(QStringLiteral("stream_id")).toVariant().toLongLong() + 100000);
             return true;
         }},
        {"changed title", "BEFORE UPDATE ON items",
         [](QJsonObject& o) {
             // A renamed channel keeps its id, so the first write is an update of the title.
             o.insert(QStringLiteral("name"), o.value(QStringLiteral("name")).toString() + QStringLiteral(" HD"));
             return true;
         }},
        {"category", "BEFORE INSERT ON categories", [](QJsonObject&) { return true; }},
    };
    for (const auto& c : cases) {
        PlaylistEnv env;
        const QString id = env.add(env.xtreamInput());
        const auto stored = [&] {
            return env.database->connection().query(
                "SELECT id || ' ' || title AS t FROM items WHERE playlistId = ? ORDER BY id",
                [](const SqlRow& row) { return row.text("t"); }, id);
        };
        const auto before = stored();
        env.provider.script(QStringLiteral("get_live_streams"),
                            ServerReply::json(editedStreams(env, Library::LIVE, c.edit)));
        // Created after the add, so the first import is stored and only the sync's writes fail.
        env.database->connection().exec(std::string("CREATE TRIGGER full_disk ") + c.trigger +
                                        " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        try {
            runTask(env.playlists.sync(id));
            ADD_FAILURE() << c.name;
        } catch (const ProviderException& e) {
            // The SQLite error comes out as the local catalog message, not a provider one.
            EXPECT_EQ(e.message(), S().errLocalCatalog.str()) << c.name;
        }
        EXPECT_EQ(env.row(id).error, S().errLocalCatalog.str()) << c.name;
        // The failed library's rows, ids and titles both, are as before the sync.
        EXPECT_EQ(stored(), before) << c.name << ": the failed library's transaction rolled back";
    }
}

TEST(PlaylistRefresh, InterruptedImportsAreResetOnceAndStaleCatalogsImported)
{
    TestClock wall;
    PlaylistEnv env;
    const QString fresh = env.add(env.xtreamInput(QStringLiteral("Fresh")));
    const QString stale = env.add(env.xtreamInput(QStringLiteral("Stale")));
    const QString unmarked = env.add(env.xtreamInput(QStringLiteral("Unmarked")));
    // Marked as syncing, as if an import was interrupted, and dated exactly staleAfterMs ago.
    env.database->connection().execute("UPDATE playlists SET syncing = 1, lastSync = ? WHERE id = ?",
                                       wall.now() - PlaylistRepository::staleAfterMs, stale);
    // Without its sort marker this playlist is imported again though its date is fresh.
    env.database->connection().execute("DELETE FROM meta WHERE key = ?", QStringLiteral("sort-fields-v1:") + unmarked);
    const qint64 freshSync = env.row(fresh).lastSync.value();
    const QString file = env.add(env.m3uFileInput());
    // An add stores the file before its row: the process ended in between.
    env.database->putMeta(QStringLiteral("m3u-file:ghost"), QStringLiteral("sealed"), false);
    // Moves the clock on, so a re-import gets a date that differs from all earlier ones.
    wall.advance(1000);

    runTask(env.playlists.refreshStale());
    // The m3u-file entry with no playlist row is deleted; the real file playlist keeps its own.
    EXPECT_FALSE(env.database->getMeta(QStringLiteral("m3u-file:ghost"))) << "a leftover file is removed";
    EXPECT_TRUE(env.database->getMeta(QStringLiteral("m3u-file:") + file));
    // A fresh, marked playlist is not imported again.
    EXPECT_EQ(env.row(fresh).lastSync, freshSync);
    EXPECT_EQ(env.row(stale).lastSync, wall.now());
    EXPECT_EQ(env.row(unmarked).lastSync, wall.now()) << "imported again though fresh";
    // Every syncing flag is cleared, including the one set above.
    for (const auto& playlist : env.database->allPlaylists())
        EXPECT_FALSE(playlist.syncing);
}

TEST(PlaylistPlayback, StreamUrlsComeFromTheProviderType)
{
    PlaylistEnv env;
    const QString xtream = env.add(env.xtreamInput());
    const QString link = env.add(env.m3uLinkInput());
    const auto channel = itemModel(runTask(env.playlists.librarySummaries(xtream, Library::LIVE))->front());
    // An Xtream stream URL is built from the base URL, a live/ path, the channel's remoteId and
    // ".ts".
    EXPECT_EQ(runTask(env.playlists.resolvePlayback(channel)).streamUrl,
              env.provider.baseUrl() + QStringLiteral("live/viewer/secret/") + channel.remoteId + QStringLiteral(".ts"));
    const auto m3uChannel = itemModel(runTask(env.playlists.librarySummaries(link, Library::LIVE))->front());
    // An M3U channel plays the URL taken from the list, which points at the provider.
    EXPECT_TRUE(runTask(env.playlists.resolvePlayback(m3uChannel)).streamUrl.startsWith(env.provider.baseUrl()));

    auto removed = channel;
    // A playlist id with no stored playlist behind it.
    removed.playlistId = QStringLiteral("missing");
    try {
        runTask(env.playlists.resolvePlayback(removed));
        ADD_FAILURE();
    } catch (const ProviderException& e) {
        // Playback for a title whose playlist is gone fails with the removed-playlist message.
        EXPECT_EQ(e.message(), S().errPlaylistRemoved.str());
    }
}
