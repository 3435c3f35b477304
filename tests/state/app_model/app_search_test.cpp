/*
 * These tests check how the model runs title and people searches and how their answers reach the
 * search view. SearchEnv swaps the search hooks for fakes that record every query they receive and
 * answer from the environment's catalog. The one-letter answer is made slow so that a stale answer
 * can be seen being dropped. The last test uses the real service hooks to show that searches go
 * through end to end.
 */
#include "app_env.h"

#include "state/app_hooks.h"

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

namespace {

// Title search over the playlist's real movies; the answer to a one-letter query is slow, so it
// arrives after the answers to longer ones.
struct SearchEnv : AppEnv {
    // Both hooks capture this, so asked and peopleAsked fill in the order the model actually calls
    // them.
    SearchEnv()
    {
        hooks.search.titles = [this](QString playlistId, QString query) -> QCoro::Task<AppSearchResults> {
            asked.append(query);
            // A one-letter query waits 400 ms and any longer query waits 10 ms. Typing "m" then
            // "mov" therefore yields "mov"'s answer first and "m"'s answer about 390 ms later.
            const auto pause = std::chrono::milliseconds(query.size() == 1 ? 400 : 10);
            auto waiting = QCoro::sleepFor(pause);
            co_await std::move(waiting);
            AppSearchResults results;
            results.query = query;
            // Only movies on the requested playlist whose title matches the query are returned,
            // each with empty extra fields.
            for (const auto& movie : titles(Library::MOVIES))
                if (movie.playlistId == playlistId && titleMatches(movie.title, query))
                    results.movies.push_back({movie, {}, {}});
            co_return results;
        };
        // Answers every query with the same single person, so the tests can count calls and
        // results without depending on what was searched.
        hooks.search.people = [this](QString query, QString) -> QCoro::Task<std::vector<AppPersonResult>> {
            peopleAsked.append(query);
            co_return std::vector<AppPersonResult>{{1, u"Person 1"_s, {}, u"Acting"_s, {}}};
        };
    }
    QStringList asked;
    QStringList peopleAsked;
};

} // namespace

TEST(AppSearch, OnlyTheNewestQueryAnswersReachTheScreen)
{
    SearchEnv env;
    AppModel& app = env.startAtHome();
    app.showSearch();
    ASSERT_EQ(app.state().route, AppRoute::search);
    QStringList shown;
    // Records the query of whatever results are on screen at every change notification, which
    // exposes any stale answer that gets shown, even briefly.
    QObject::connect(&app, &AppModel::changed, [&] {
        if (app.state().searchView && app.state().searchView->results)
            shown.append(app.state().searchView->results->query);
    });

    app.setSearchQuery(u"m"_s);
    ASSERT_TRUE(env.waitFor([&] { return env.asked.size() == 1; }));
    // typed on while the first answer is still on its way; the next two keys come within the pause
    app.setSearchQuery(u"mo"_s);
    app.setSearchQuery(u"mov"_s);
    ASSERT_TRUE(env.waitFor([&] { return !shown.isEmpty(); }));
    // Runs the event loop for 500 ms, longer than the one-letter pause, so the stale "m" answer
    // has surely arrived before the checks run.
    processEventsUntil([] { return false; }, 500);
    EXPECT_EQ(env.asked, (QStringList{u"m"_s, u"mov"_s}));
    // Several notifications can repeat the same results. After removing duplicates, "mov" alone
    // must remain, showing that "m"'s late answer never reached the view.
    shown.removeDuplicates();
    EXPECT_EQ(shown, QStringList{u"mov"_s});
    EXPECT_EQ(app.state().searchView->results->query, u"mov"_s);
}

TEST(AppSearch, PeopleAreAskedForFromThreeCharactersAfterALongerPause)
{
    SearchEnv env;
    AppModel& app = env.startAtHome();
    app.showSearch();
    // Below three characters, no people search starts: peopleBusy is false and the people list is
    // present but empty.
    app.setSearchQuery(u"ab"_s);
    EXPECT_FALSE(app.state().searchView->peopleBusy);
    ASSERT_TRUE(app.state().searchView->people);
    EXPECT_TRUE(app.state().searchView->people->empty());
    // At three characters the model marks the people search busy at once, before the fake has
    // answered.
    app.setSearchQuery(u"abc"_s);
    EXPECT_TRUE(app.state().searchView->peopleBusy);
    ASSERT_TRUE(env.waitFor([&] { return !app.state().searchView->peopleBusy; }));
    EXPECT_EQ(env.peopleAsked, QStringList{u"abc"_s});
    EXPECT_EQ(app.state().searchView->people->size(), 1u);
    EXPECT_FALSE(app.state().searchView->peopleError);
}

TEST(AppSearch, APersonOpenedFromSearchGoesBackToSearchWithItsQuery)
{
    SearchEnv env;
    AppModel& app = env.startAtHome();
    app.showSearch();
    app.setSearchQuery(u"mov"_s);
    ASSERT_TRUE(env.waitFor([&] { return app.state().searchView->results.has_value(); }));
    // The search already has results before the person is opened, so going back must bring them
    // back unchanged.
    app.openSearchPerson({1, u"Person 1"_s, {}, u"Acting"_s, {}});
    EXPECT_EQ(app.state().route, AppRoute::person);
    ASSERT_TRUE(env.waitFor([&] { return app.state().personView && !app.state().personView->busy; }));
    app.back();
    EXPECT_EQ(app.state().route, AppRoute::search);
    EXPECT_EQ(app.state().searchView->query, u"mov"_s);
    EXPECT_TRUE(app.state().searchView->results.has_value());
    // Leaving the person clears its view, while the search view keeps its query and results.
    EXPECT_EQ(app.state().personView, std::nullopt);
}

TEST(AppSearch, TheContainersOwnSearchAndStatusReachTheModel)
{
    AppEnv env;
    // Replaces the fakes with the hooks built from the real services, so the search runs against
    // the environment's catalog and metadata.
    env.hooks = appServiceHooks(*env.services);
    AppModel& app = env.startAtHome();
    // sync is not configured in tests: the engine still reports its phase
    EXPECT_EQ(app.state().syncStatus.value(u"phase"_s).toString(), u"unavailable"_s);

    // Searching for the exact title of the first movie must return that movie's id among the hits.
    const CatalogItem movie = env.titles(Library::MOVIES).front();
    app.showSearch();
    app.setSearchQuery(movie.title);
    ASSERT_TRUE(env.waitFor([&] {
        const auto& view = app.state().searchView;
        return view && view->results && view->results->query == movie.title;
    }));
    const auto& movies = app.state().searchView->results->movies;
    EXPECT_TRUE(std::any_of(movies.begin(), movies.end(), [&](const AppSearchHit& hit) { return hit.item.id == movie.id; }));

    // The first person in the metadata catalog must come back first when searched for by name.
    const QString person = env.metadataService.catalog().people().front().name;
    app.setSearchQuery(person);
    ASSERT_TRUE(env.waitFor([&] {
        const auto& view = app.state().searchView;
        return view && view->people && !view->people->empty();
    }));
    EXPECT_EQ(app.state().searchView->people->front().name, person);
}
