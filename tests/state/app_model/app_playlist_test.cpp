// The playlist actions over the real services: the add form and its import screen, retrying,
// cancelling, refreshing, deleting, and the foreground refresh of stale catalogs.

#include "app_env.h"

#include "data/downloads/download_repository.h"
#include "data/guide/guide_repository.h"
#include "data/sync/sync_journal.h"
#include "text/message_table.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The parts of an import's progress the first test compares; the defaulted equality lets the
// recorder drop a report equal to the one before it.
struct Report {
    ImportStage stage;
    std::optional<Library> library;
    std::vector<Library> completed;
    bool operator==(const Report&) const = default;
};

// The default name has spaces around it, and the tests expect the saved playlist and the import
// screen to show it trimmed to "Living room".
PlaylistDraft xtreamDraft(const FakeProvider& provider, const QString& name = u"  Living room  "_s)
{
    PlaylistDraft draft;
    draft.input = PlaylistInput{name, provider.baseUrl(), provider.username, provider.password, true,
                                PlaylistType::xtream, std::nullopt};
    return draft;
}

// The guide imports the model starts once an import ends finish inside the test that started them
// (the guide lock queues this behind them).
void finishGuides(AppEnv& env)
{
    // Each playlist's guide import is awaited and any exception it throws is swallowed, since only
    // waiting for it to end matters here.
    for (const Playlist& playlist : runTask(env.services->playlists.playlists())) {
        try {
            runTask(env.services->guide.sync(playlist.id));
        } catch (...) {
        }
    }
}

// Keeps each recorded key in order and ignores the number passed with it, so a test can compare
// exactly which keys were journalled.
struct RecordingJournal final : SyncJournal {
    void record(const QString& key, qint64) override { keys.append(key); }
    QStringList keys;
};

} // namespace

TEST(AppPlaylists, AddingShowsEveryImportStepAndEndsAtHomeWithTheCatalog)
{
    AppEnv env;
    // A profile exists but the model starts without one chosen, so the test selects it before
    // opening the add form.
    env.profileId = env.addProfile();
    AppModel& app = env.model();
    runTask(app.start());
    app.selectProfile(env.profileId);
    app.addPlaylistScreen();
    ASSERT_EQ(app.state().route, AppRoute::addPlaylist);

    std::vector<Report> reports;
    // Fires on every change, but only records a report when the import progress exists and differs
    // from the last one recorded, so repeated signals with the same progress add nothing.
    QObject::connect(&app, &AppModel::changed, [&] {
        const auto& progress = app.state().importProgress;
        if (!progress)
            return;
        const Report report{progress->stage, progress->library, progress->completed};
        if (reports.empty() || !(reports.back() == report))
            reports.push_back(report);
    });
    app.addPlaylist(xtreamDraft(env.provider));
    EXPECT_EQ(app.state().route, AppRoute::initialSync);
    EXPECT_EQ(app.importProgressVariant().value("name"), u"Living room"_s);
    // The whole import runs before this returns, so the wait is longer than the default.
    ASSERT_TRUE(env.waitFor([&] { return app.state().route == AppRoute::home && !app.state().busy; }, 20000));

    // Each library gives two reports: one when it starts importing and one when it is added to
    // completed, in the order live, movies, series, with complete keeping the last library.
    const std::vector<Report> expected{
        {ImportStage::VALIDATING, std::nullopt, {}},
        {ImportStage::IMPORTING, Library::LIVE, {}},
        {ImportStage::IMPORTING, Library::LIVE, {Library::LIVE}},
        {ImportStage::IMPORTING, Library::MOVIES, {Library::LIVE}},
        {ImportStage::IMPORTING, Library::MOVIES, {Library::LIVE, Library::MOVIES}},
        {ImportStage::IMPORTING, Library::SERIES, {Library::LIVE, Library::MOVIES}},
        {ImportStage::IMPORTING, Library::SERIES, {Library::LIVE, Library::MOVIES, Library::SERIES}},
        {ImportStage::COMPLETE, Library::SERIES, {Library::LIVE, Library::MOVIES, Library::SERIES}},
    };
    // The sizes are compared first, and the loop only walks the shorter list, so a missing or
    // extra report fails without indexing past either end.
    EXPECT_EQ(reports.size(), expected.size());
    for (size_t i = 0; i < std::min(reports.size(), expected.size()); ++i) {
        EXPECT_EQ(reports[i].stage, expected[i].stage) << i;
        EXPECT_EQ(reports[i].library, expected[i].library) << i;
        EXPECT_EQ(reports[i].completed, expected[i].completed) << i;
    }
    ASSERT_TRUE(env.waitFor([&] { return app.state().playlists.size() == 1; }));
    env.playlistId = app.state().playlists.front().id;
    EXPECT_EQ(app.state().playlists.front().name, u"Living room"_s);
    // The titles counted on the import screen are the sum of the three libraries that were
    // imported.
    EXPECT_EQ(app.importProgressVariant().value("titles").toInt(), int(env.titles(Library::LIVE).size()
                                                                           + env.titles(Library::MOVIES).size()
                                                                           + env.titles(Library::SERIES).size()));
    EXPECT_FALSE(env.titles(Library::MOVIES).empty());
    // A successful import resets the draft to its default value.
    EXPECT_EQ(app.state().playlistDraft, PlaylistDraft{});
    EXPECT_EQ(app.state().error, std::nullopt);
    finishGuides(env);
}

TEST(AppPlaylists, AFormThatFailsToValidateComesBackWithEverythingTyped)
{
    struct Case {
        const char* name;
        std::function<PlaylistDraft(AppEnv&)> draft;
        QString message;
    };
    // Each case fails at a different point: the address check, the provider's login, and reading
    // the M3U file.
    const Case cases[] = {
        {"an address that is not http or https",
         [](AppEnv& env) {
             PlaylistDraft draft = xtreamDraft(env.provider);
             draft.input.url = u"ftp://provider.test"_s;
             return draft;
         },
         S().errCompleteUrl},
        {"a login the provider refuses",
         [](AppEnv& env) {
             PlaylistDraft draft = xtreamDraft(env.provider);
             draft.input.password = u"wrong"_s;
             return draft;
         },
         S().errInactiveAccount},
        {"an M3U file that cannot be read",
         [](AppEnv&) {
             PlaylistDraft draft;
             // Only the name and type are set; every other field of the input keeps its default.
             draft.input = PlaylistInput{.name = u"Files"_s, .type = PlaylistType::m3uFile};
             draft.filePath = u"/nonexistent/list.m3u"_s;
             return draft;
         },
         S().errM3uFileMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh container for each case, so a playlist left by one case cannot hide the empty
        // list expected in the next.
        AppEnv env;
        AppModel& app = env.model();
        runTask(app.start());
        app.addPlaylistScreen();
        const PlaylistDraft typed = c.draft(env);
        app.addPlaylist(typed);
        ASSERT_TRUE(env.waitFor([&] { return !app.state().busy; }, 20000));
        EXPECT_EQ(app.state().route, AppRoute::addPlaylist);
        // The form comes back with exactly the draft that was sent, so nothing typed is lost.
        EXPECT_EQ(app.state().playlistDraft, typed);
        EXPECT_EQ(app.state().error, c.message);
        EXPECT_TRUE(app.state().playlists.empty());
        finishGuides(env);
    }
}

TEST(AppPlaylists, TheFormMapKeepsTypedValuesAndReadsAChosenFileWhenSent)
{
    AppEnv env;
    AppModel& app = env.model();
    runTask(app.start());
    QTemporaryDir dir;
    const QString path = dir.filePath(u"channels.m3u"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n#EXTINF:-1 group-title=\"News\",One\nhttp://127.0.0.1:9/one.ts\n");
    file.close();

    app.addPlaylistScreen();
    // The path is given as a file URL; the draft map shows it back as a local path with its file
    // name.
    app.updatePlaylistDraft(QVariantMap{{"type", "m3uFile"}, {"name", "Files"}, {"path", QUrl::fromLocalFile(path)}});
    EXPECT_EQ(app.playlistDraftVariant().value("fileName"), u"channels.m3u"_s);
    EXPECT_EQ(app.playlistDraftVariant().value("path"), path);
    // Sends the map the form reads, so the file is read when the draft is added rather than when
    // it is chosen.
    app.addPlaylist(app.playlistDraftVariant());
    ASSERT_TRUE(env.waitFor([&] { return !app.state().busy && app.state().route == AppRoute::home; }, 20000));
    ASSERT_TRUE(env.waitFor([&] { return app.state().playlists.size() == 1; }));
    EXPECT_EQ(app.state().playlists.front().type, PlaylistType::m3uFile);

    // The type switches to xtream, and every typed field is kept in the map as given.
    app.updatePlaylistDraft(QVariantMap{{"type", "xtream"}, {"name", "A"}, {"server", "https://tv.test:8080"},
                                        {"username", "u"}, {"password", "p"}, {"allowHttp", true}});
    const QVariantMap draft = app.playlistDraftVariant();
    EXPECT_EQ(draft.value("server"), u"https://tv.test:8080"_s);
    EXPECT_EQ(draft.value("username"), u"u"_s);
    EXPECT_EQ(draft.value("password"), u"p"_s);
    EXPECT_EQ(draft.value("allowHttp"), true);
    finishGuides(env);
}

TEST(AppPlaylists, RetryingAfterAFailedImportAndClearingThatFails)
{
    AppEnv env;
    AppModel& app = env.model();
    runTask(app.start());
    // The series request fails once with 404, so the first import ends FAILED on its screen while
    // a later one can succeed.
    env.provider.script(u"get_series"_s, ServerReply::error(404), 1);
    app.addPlaylist(xtreamDraft(env.provider));
    ASSERT_TRUE(env.waitFor([&] { return !app.state().busy; }, 20000));
    ASSERT_TRUE(app.state().importProgress);
    EXPECT_EQ(app.state().importProgress->stage, ImportStage::FAILED);
    EXPECT_EQ(app.state().route, AppRoute::initialSync) << "a failed import stays on its screen";
    ASSERT_TRUE(app.state().importProgress->playlistId);

    // a catalog that cannot be cleared
    env.services->database.connection().execute("DROP TABLE guideStatus");
    // A retry that clears first stops at the clearing and reports errClearCatalog, staying on the
    // import screen.
    app.retryImport(true);
    ASSERT_TRUE(env.waitFor([&] { return !app.state().busy; }, 20000));
    EXPECT_EQ(app.state().importProgress->stage, ImportStage::FAILED);
    EXPECT_EQ(app.state().importProgress->error, S().errClearCatalog);
    EXPECT_EQ(app.state().route, AppRoute::initialSync);

    // a plain retry imports again and goes home
    app.retryImport(false);
    ASSERT_TRUE(env.waitFor([&] { return !app.state().busy; }, 20000));
    EXPECT_EQ(app.state().importProgress->stage, ImportStage::COMPLETE);
    EXPECT_EQ(app.state().route, AppRoute::home);
    finishGuides(env);
}

TEST(AppPlaylists, CancellingKeepsThePreviousCatalog)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    const size_t movies = env.titles(Library::MOVIES).size();
    ASSERT_GT(movies, 0u);

    // a refresh from the playlists screen, cancelled while the provider keeps it waiting
    ServerReply stalled;
    stalled.stall = true;
    // Only the next movie request is held by the provider.
    env.provider.script(u"get_vod_streams"_s, stalled, 1);
    app.refreshPlaylist(env.playlistId);
    // The import done at start already asked once, so a second request means the refresh is now
    // waiting on the stall.
    ASSERT_TRUE(env.waitFor([&] { return env.provider.count(u"get_vod_streams"_s) >= 2; }, 20000));
    app.cancelPlaylistRefresh(env.playlistId);
    ASSERT_TRUE(env.waitFor([&] {
        return !app.state().playlists.empty() && !app.state().playlists.front().syncing
            && app.state().playlists.front().error == S().errRefreshCancelled;
    }));
    EXPECT_EQ(env.titles(Library::MOVIES).size(), movies);
    // A cancelled refresh shows errRefreshCancelled on the playlist's card and leaves the banner
    // error unset.
    EXPECT_EQ(app.state().error, std::nullopt) << "a provider failure shows on the card, not in the banner";

    // the first import of a new playlist, cancelled from its screen while the model is busy
    env.provider.script(u"get_vod_streams"_s, stalled, 1);
    app.addPlaylist(xtreamDraft(env.provider, u"Second"_s));
    // The wait ends once the new import has reached movies, where the stall holds it, with the
    // model still busy.
    ASSERT_TRUE(env.waitFor([&] {
        return app.state().importProgress && app.state().importProgress->library == Library::MOVIES;
    }, 20000));
    ASSERT_TRUE(app.state().busy);
    app.cancelImport();
    ASSERT_TRUE(env.waitFor([&] { return !app.state().busy; }));
    EXPECT_EQ(app.state().importProgress->stage, ImportStage::FAILED);
    EXPECT_TRUE(app.state().importProgress->cancelled);
    EXPECT_EQ(app.state().route, AppRoute::initialSync);
    // Cancelling the new playlist's import leaves the first playlist's movies as they were.
    EXPECT_EQ(env.titles(Library::MOVIES).size(), movies) << "the other playlist's catalog is untouched";
}

TEST(AppPlaylists, ARefreshAndAClearedRefreshBothImportAgain)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    // The provider counts the requests it received; each full import asks for live streams once.
    const int before = env.provider.count(u"get_live_streams"_s);
    app.refreshPlaylist(env.playlistId);
    ASSERT_TRUE(env.waitFor([&] { return env.provider.count(u"get_live_streams"_s) == before + 1; }, 20000));
    ASSERT_TRUE(env.waitFor([&] { return !app.state().playlists.front().syncing; }, 20000));
    EXPECT_EQ(app.state().playlists.front().error, std::nullopt);

    app.clearAndRefreshPlaylist(env.playlistId);
    // The cleared refresh imports again, so the count grows by a second request and the movies are
    // back afterwards.
    ASSERT_TRUE(env.waitFor([&] { return env.provider.count(u"get_live_streams"_s) == before + 2; }, 20000));
    ASSERT_TRUE(env.waitFor([&] { return !app.state().playlists.front().syncing; }, 20000));
    EXPECT_FALSE(env.titles(Library::MOVIES).empty());
    EXPECT_EQ(app.state().error, std::nullopt);
    finishGuides(env);
}

TEST(AppPlaylists, DeletingTakesItsDownloadsFavoritesAndProgressAndClearsTheActiveChoiceQuietly)
{
    AppEnv env;
    AppModel& app = env.startAtHome();
    RecordingJournal journal;
    // The same journal is given to the playlist repository and the active-playlist repository, so
    // one key list shows what each of them records.
    env.services->playlists.setJournal(journal);
    env.services->activePlaylist.setJournal(journal);
    const CatalogItem movie = env.titles(Library::MOVIES).front();
    runTask(env.services->browsing.setFavorite(env.profileId, movie, true));
    runTask(env.services->users.saveProgress({env.profileId, env.playlistId, movie.id, movie.kind, 600'000, 3'600'000,
                                              TestClock::defaultStart}));
    runTask(env.services->downloads.enqueue({movie}));
    ASSERT_EQ(env.services->downloads.all().size(), 1u);
    // Setup may have journalled keys already, so the list is emptied and only what the deletion
    // records is checked.
    journal.keys.clear();

    app.deletePlaylist(env.playlistId);
    ASSERT_TRUE(env.waitFor([&] { return !app.state().busy && app.state().playlists.empty(); }, 20000));
    EXPECT_EQ(app.state().error, std::nullopt);
    EXPECT_TRUE(env.services->downloads.all().empty());
    EXPECT_TRUE(runTask(env.services->browsing.favoriteIds(env.profileId)).isEmpty());
    EXPECT_TRUE(runTask(env.services->users.progress()).empty());
    EXPECT_EQ(app.state().activePlaylistId, std::nullopt);
    EXPECT_EQ(env.services->activePlaylist.get(), std::nullopt);
    // the deletion is journalled, the cleared active choice is not
    EXPECT_EQ(journal.keys, QStringList{JournalKeys::playlist(env.playlistId)});
}

TEST(AppPlaylists, TwoForegroundRefreshesRunOneStaleRefreshAndBothReachTheSyncEngine)
{
    AppEnv env;
    int foregrounds = 0;
    // Counts each call of the foreground hook.
    env.hooks.foreground = [&] { ++foregrounds; };
    AppModel& app = env.startAtHome();
    // stale: never imported since it was cleared
    runTask(env.services->playlists.clearSaved(env.playlistId));
    const int before = env.provider.count(u"get_live_streams"_s);

    app.refreshStale();
    app.refreshStale();
    // Each call reaches the hook, but the second call, made while the first refresh is still
    // running, starts no second refresh.
    EXPECT_EQ(foregrounds, 2);
    EXPECT_TRUE(app.staleRefreshRunning());
    ASSERT_TRUE(env.waitFor([&] { return !app.staleRefreshRunning(); }, 20000));
    // A single extra live request shows that only one import ran.
    EXPECT_EQ(env.provider.count(u"get_live_streams"_s), before + 1);
    EXPECT_FALSE(env.titles(Library::MOVIES).empty());
    EXPECT_EQ(app.state().error, std::nullopt);
}
