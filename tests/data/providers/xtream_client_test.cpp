/*
 * Exercises the provider client against a fake provider served over a local HTTP test server. It
 * covers account validation, library import, detail fetches, how bad replies become provider
 * errors, gzip, redirects, and whether editing a playlist lifts its host's pause. The fixture
 * builds one ProviderEnv and a FakeProvider whose generated catalog fixes the counts later
 * assertions rely on. Each test drives client coroutines to completion through runTask and
 * inspects the requests the server recorded. failureOf turns a step into the message of the
 * ProviderException it threw, or an empty string on success, and keeps that exception in last for
 * follow-up checks.
 */
#include "data/providers/provider_env.h"

#include "data/playlists/playlist_repository.h"
#include "data/providers/provider_errors.h"
#include "support/event_loop.h"
#include "support/fake/fake_provider.h"
#include "text/message_table.h"

#include <gtest/gtest.h>

namespace {

struct XtreamFixture : ::testing::Test {
    ProviderEnv env;
    // These sizes are what the assertions below count: 30 channels, 40 movies, 5 series and at
    // least 4 categories per library.
    FakeProvider provider{CatalogGenerator({.channels = 30, .movies = 40, .series = 5, .categories = 4})};
    Credentials login{provider.username, provider.password};

    // Only ProviderException is caught, so any other exception escapes and fails the test instead
    // of reading as a message.
    QString failureOf(std::function<QCoro::Task<void>()> step)
    {
        try {
            runTask(step());
            return {};
        } catch (const ProviderException& error) {
            // last is only written on failure, so after a successful step it still holds the
            // previous error; read it only right after a failing call.
            last = error;
            return error.message();
        }
    }
    std::optional<ProviderException> last;
};

} // namespace

TEST_F(XtreamFixture, ValidatesAccounts)
{
    EXPECT_EQ(failureOf([&] { return env.client.validate(provider.baseUrl(), login); }), "");
    // The login travels in the query string of player_api.php, as the recorded target shows.
    const auto& request = provider.server().requests().back();
    EXPECT_EQ(request.path, "/player_api.php");
    EXPECT_EQ(request.target, "/player_api.php?username=viewer&password=secret");

    // A wrong password reports an inactive account rather than rejected credentials.
    EXPECT_EQ(failureOf([&] { return env.client.validate(provider.baseUrl(), {"viewer", "wrong"}); }),
              S().errInactiveAccount);
    // Neither retryable nor provider-wide: the failure concerns this account alone.
    EXPECT_FALSE(last->retryable() || last->providerWide());
    // With the right credentials, a status other than the active one fails the same way.
    provider.accountStatus = "Banned";
    EXPECT_EQ(failureOf([&] { return env.client.validate(provider.baseUrl(), login); }), S().errInactiveAccount);
}

TEST_F(XtreamFixture, ImportsEveryLibraryWithStableIdentifiers)
{
    const CatalogGenerator& catalog = provider.catalog();
    for (const auto library : allLibraries) {
        SCOPED_TRACE(name(library).toStdString());
        // "pl" is the playlist id, which prefixes every item id checked below.
        const auto snapshot = runTask(env.client.library("pl", provider.baseUrl(), login, library));
        const int expected = library == Library::LIVE ? 30 : library == Library::MOVIES ? 40 : 5;
        EXPECT_EQ(int(snapshot.items.size()), expected);
        // At least, not exactly, 4: the mapping can append an uncategorized category when items
        // need one.
        EXPECT_GE(snapshot.categories.size(), 4u);
        for (const auto& item : snapshot.items) {
            EXPECT_TRUE(item.id.startsWith("pl:" + name(LibraryInfo::of(library).kind) + ":"));
            // Every item points at a category present in the same snapshot, so no category id
            // dangles.
            EXPECT_TRUE(std::any_of(snapshot.categories.begin(), snapshot.categories.end(),
                                    [&](const CategoryRow& c) { return c.id == item.categoryId; }));
        }
        // A second import must produce equal rows, so ids come from the provider's data and not
        // from import order.
        const auto again = runTask(env.client.library("pl", provider.baseUrl(), login, library));
        EXPECT_EQ(again.items, snapshot.items) << "a re-import yields the same rows";
        EXPECT_EQ(again.categories, snapshot.categories);
    }
    const auto movies = runTask(env.client.library("pl", provider.baseUrl(), login, Library::MOVIES));
    EXPECT_EQ(movies.items[0].title, catalog.movieName(0));
    // Three movie imports ran (two in the loop, one just above), and each fetched both lists
    // again, so nothing is cached between calls.
    EXPECT_EQ(provider.count("get_vod_categories"), 3);
    EXPECT_EQ(provider.count("get_vod_streams"), 3);
}

TEST_F(XtreamFixture, FetchesMovieAndSeriesDetails)
{
    const auto series = runTask(env.client.library("pl", provider.baseUrl(), login, Library::SERIES)).items.at(1);
    const auto details = runTask(env.client.details(provider.baseUrl(), login, series));
    ASSERT_TRUE(details.episodes);
    // The generated series carries 2 × 3 = 6 episodes.
    EXPECT_EQ(details.episodes->size(), 2u * 3u);
    EXPECT_TRUE(details.tmdbId);
    // Series details are requested by series_id, which must equal the row's remoteId.
    EXPECT_EQ(provider.server().requests().back().queryValue("series_id"), series.remoteId);

    const auto movie = runTask(env.client.library("pl", provider.baseUrl(), login, Library::MOVIES)).items.at(0);
    const auto movieDetails = runTask(env.client.details(provider.baseUrl(), login, movie));
    // Movie details leave episodes unset, so stored episodes are not replaced.
    EXPECT_FALSE(movieDetails.episodes);
    EXPECT_FALSE(movieDetails.description.isEmpty());
    EXPECT_EQ(provider.server().requests().back().queryValue("vod_id"), movie.remoteId);

    // channels and episodes need no request
    const auto served = provider.server().requests().size();
    // A copy of the movie row relabelled as a channel; its stored description must come back
    // untouched, with no new request.
    ItemRow channel = movie;
    channel.kind = ContentKind::LIVE;
    channel.description = "kept";
    EXPECT_EQ(runTask(env.client.details(provider.baseUrl(), login, channel)).description, "kept");
    EXPECT_EQ(provider.server().requests().size(), served);
}

TEST_F(XtreamFixture, BadAnswersEndInTheProviderMessage)
{
    // The prefix opens an array, then 300 repeats of 1 << 20 = 1,048,576 spaces follow, about 300
    // MiB that never closes; the import must refuse it as unsupported.
    const auto huge = [] {
        // 300 MB that never closes its array
        auto reply = ServerReply::json(QByteArray(1 << 20, ' '));
        reply.prefix = R"([{"stream_id":1,"name":"first"},)";
        reply.repeat = 300;
        return reply;
    };
    // One row per bad reply: what the server sends, the message the import must end with, and
    // whether it counts as retryable.
    const struct {
        const char* name;
        std::function<ServerReply()> reply;
        QString message;
        bool retryable;
    } cases[] = {
        {"malformed JSON", [] { return ServerReply::json(R"([{"stream_id":1,"name":)"); }, S().errUnsupportedResponse, false},
        {"truncated body", [] { auto r = ServerReply::json(R"([{"stream_id":1,"name":"x"}])"); r.truncateAfter = 10; return r; }, S().errConnect, true},
        {"HTML page with status 200", [] { return ServerReply::html("<html><body>Maintenance</body></html>"); }, S().errUnsupportedResponse, false},
        {"empty body", [] { return ServerReply::json(""); }, S().errUnsupportedResponse, false},
        {"object instead of array", [] { return ServerReply::json(R"({"error":"nope"})"); }, S().errUnsupportedResponse, false},
        {"nulls instead of objects", [] { return ServerReply::json("[null,null]"); }, S().errUnsupportedResponse, false},
        {"gzip without content encoding", [] { auto r = ServerReply::json(R"([{"stream_id":1,"name":"x"}])"); r.gzip = ServerReply::Gzip::unlabelled; return r; }, S().errUnsupportedResponse, false},
        {"missing names", [] { return ServerReply::json(R"([{"stream_id":"1"}])"); }, S().errIncompleteCatalog, false},
        {"401", [] { return ServerReply::error(401); }, S().errCredentialsRejected, false},
        {"huge body", huge, S().errUnsupportedResponse, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh environment per case keeps state from one failed import out of the next case's
        // result.
        ProviderEnv fresh;
        // Clearing scripts leaves only this case's reply scripted for get_live_streams.
        provider.clearScripts();
        provider.script("get_live_streams", c.reply());
        try {
            runTask(fresh.client.library("pl", provider.baseUrl(), login, Library::LIVE));
            // Reaching this line means the bad reply was imported, which fails the case.
            ADD_FAILURE() << "imported";
        } catch (const ProviderException& error) {
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.retryable(), c.retryable);
        }
    }
}

TEST_F(XtreamFixture, GzipWithContentEncodingIsRead)
{
    // The real live catalog served gzip-compressed with a content encoding header must decode to
    // all 30 channels.
    auto reply = ServerReply::json(provider.catalog().streams(Library::LIVE));
    reply.gzip = ServerReply::Gzip::encoded;
    provider.script("get_live_streams", reply);
    EXPECT_EQ(runTask(env.client.library("pl", provider.baseUrl(), login, Library::LIVE)).items.size(), 30u);
}

TEST_F(XtreamFixture, RedirectsToAnotherServerAreRefused)
{
    HttpTestServer other([](const ServedRequest&) { return ServerReply::json(R"({"user_info":{"auth":1,"status":"Active"}})"); },
                         QHostAddress("127.0.0.2"));
    provider.script("player_api.php", [&](const ServedRequest& request) {
        // The redirect carries the full query, credentials included, to the other host.
        return ServerReply::redirect(other.baseUrl() + "player_api.php?" + request.query.toString());
    });
    EXPECT_EQ(failureOf([&] { return env.client.validate(provider.baseUrl(), login); }), S().errCrossServer);
    // A cross-server redirect is reported as provider-wide, not tied to this account.
    EXPECT_TRUE(last->providerWide());
    EXPECT_TRUE(other.requests().empty()) << "the login never went to the other server";

    provider.clearScripts();
    // A redirect back to the same path loops; the client gives up with a connection error.
    provider.script("player_api.php", ServerReply::redirect("/player_api.php"));
    ProviderEnv fresh;
    try {
        runTask(fresh.client.validate(provider.baseUrl(), login));
        FAIL() << "a redirect loop validated";
    } catch (const ProviderException& error) {
        EXPECT_EQ(error.message(), S().errConnect);
    }
}

TEST_F(XtreamFixture, AddingOrEditingAPlaylistLiftsItsHostsPause)
{
    // Sets the provider host's cooldown 86,400,000 ms (24 hours) ahead of the environment's clock.
    const auto pauseHost = [&] {
        env.throttle.update("127.0.0.1", [&](ProviderThrottleState state) {
            state.cooldownUntil = env.clock.now() + 86'400'000;
            return state;
        });
    };
    PlaylistInput input;
    input.name = "Provider";
    input.url = provider.baseUrl();
    input.username = login.username;
    input.password = login.password;
    // The test server speaks plain HTTP, so the playlist must allow it.
    input.allowHttp = true;

    pauseHost();
    // Adding succeeds despite the pause: the playlist is validated and imported with no stored
    // error.
    const QString id = runTask(env->playlists.add(input));
    EXPECT_EQ(env->database.playlist(id)->error, std::nullopt) << "validated and imported at once";

    pauseHost();
    input.name = "Renamed";
    // The edit leaves the password empty; the pause must still be lifted.
    input.password.clear();
    runTask(env->playlists.update(id, input));
    // Zero cooldown means the host is no longer paused.
    EXPECT_EQ(env.throttle.read("127.0.0.1").cooldownUntil, 0);
    EXPECT_EQ(failureOf([&] { return env.client.validate(provider.baseUrl(), login); }), "");
}
