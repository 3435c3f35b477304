/*
 * Drives M3uClient against a real HTTP server, covering validation, library reads, shared and
 * abandoned downloads, error messages, size limits and snapshots kept in a sealed store across
 * restarts. The fixture connects each client to the environment's gate and transport and to a
 * SealedM3uStore in the test database. A download is counted as each request the server recorded.
 * Tests replace the reply function to shape answers. They drive coroutines with runTask, or with
 * processEventsUntil when several run at once.
 */
#include "core/background.h"
#include "data/crypto/credential_cipher.h"
#include "data/storage/database.h"
#include "data/m3u/m3u_catalog.h"
#include "data/m3u/m3u_client.h"
#include "data/m3u/m3u_rules.h"
#include "data/m3u/m3u_snapshot_store.h"
#include "data/providers/abort_signal.h"
#include "data/providers/provider_errors.h"
#include "data/providers/provider_env.h"
#include "support/event_loop.h"
#include "support/fake/http_server.h"
#include "text/message_table.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace {

// The playlist has one live line, one movie and two episodes of one series, so each library holds
// one item.
const QByteArray playlist = "#EXTM3U url-tvg=\"http://g/e.xml\"\n"
                            "#EXTINF:-1 group-title=\"News\",One\nhttp://h/live/u/p/1.ts\n"
                            "#EXTINF:-1 group-title=\"Films\",Film (2020)\nhttp://h/movie/u/p/2.mp4\n"
                            "#EXTINF:-1 group-title=\"Drama\",Dark S01E01 Secrets\nhttp://h/series/u/p/3.mkv\n"
                            "#EXTINF:-1 group-title=\"Drama\",Dark S01E02\nhttp://h/series/u/p/4.mkv\n";

// A client over a real server on 127.0.0.1, a real gate (its waits taken out by the clock) and a
// sealed store in a temporary database.
struct M3uClientTest : ::testing::Test {
    ProviderEnv env;
    AppDatabase* database = env.database;
    FileKeyCredentialCipher& cipher = env.services->cipher;
    SealedM3uStore store{*database, cipher};
    // The server calls through this member on every request, so a test can replace it before
    // making a client.
    std::function<ServerReply(const ServedRequest&)> reply = [](const ServedRequest&) {
        return ServerReply::text(playlist, "audio/x-mpegurl");
    };
    HttpTestServer server{[this](const ServedRequest& request) { return reply(request); }};

    // Every client shares the fixture's store, so snapshots saved by one client are read by a
    // later one.
    std::unique_ptr<M3uClient> makeClient(M3uClient::Limits limits = {})
    {
        auto client = std::make_unique<M3uClient>(env.gate(), env.services->transport, limits);
        client->setStore(&store);
        return client;
    }
    QString url() const { return server.baseUrl() + QStringLiteral("get.php?username=u&password=p"); }
    Credentials credentials() const { return m3uCredentials(url()); }
    // clearRequests on the server resets this count.
    int downloads() const { return int(server.requests().size()); }

    // Runs the task to the end and returns the ProviderException's message, or a marker text on
    // success, so failures compare as strings.
    QString failureOf(QCoro::Task<void> task)
    {
        try {
            runTask(std::move(task));
        } catch (const ProviderException& e) {
            return e.message();
        }
        return QStringLiteral("<no failure>");
    }
};

} // namespace

TEST_F(M3uClientTest, ValidationLeavesThePlaylistForTheImport)
{
    auto client = makeClient();
    // Validation downloads once, and the two library reads after it reuse that playlist: the count
    // below stays 1.
    runTask(client->validate(QString(), credentials(), QStringLiteral("p1")));
    const LibrarySnapshot live = runTask(client->library(QStringLiteral("p1"), QString(), credentials(), Library::LIVE));
    const LibrarySnapshot series = runTask(client->library(QStringLiteral("p1"), QString(), credentials(), Library::SERIES));
    EXPECT_EQ(downloads(), 1);
    ASSERT_EQ(live.items.size(), 1u);
    EXPECT_EQ(live.items[0].title, QStringLiteral("One"));
    ASSERT_EQ(series.items.size(), 1u);
    EXPECT_EQ(series.items[0].title, QStringLiteral("Dark"));

    client->forget(url(), QStringLiteral("p1"));
    runTask(client->validate(QString(), credentials(), QStringLiteral("p1")));
    EXPECT_EQ(downloads(), 2) << "a forgotten load downloads again";
}

TEST_F(M3uClientTest, ConcurrentCallersShareOneDownload)
{
    // The 200 ms delay keeps the first download open while the second caller arrives.
    reply = [](const ServedRequest&) {
        ServerReply slow = ServerReply::text(playlist, "audio/x-mpegurl");
        slow.delayMs = 200;
        return slow;
    };
    auto client = makeClient();
    std::optional<LibrarySnapshot> movies, live;
    const auto fetch = [](M3uClient* client, Credentials credentials, Library library,
                          std::optional<LibrarySnapshot>* out) -> QCoro::Task<void> {
        *out = co_await client->library(QStringLiteral("p1"), QString(), credentials, library);
    };
    // Both tasks start without being awaited; the loop below runs until both outputs are set.
    auto first = fetch(client.get(), credentials(), Library::MOVIES, &movies);
    auto second = fetch(client.get(), credentials(), Library::LIVE, &live);
    ASSERT_TRUE(processEventsUntil([&] { return movies && live; }));
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(movies->items.size(), 1u);
    EXPECT_EQ(live->items.size(), 1u);
}

// A caller who gives up leaves the download to those still waiting; the last one to give up ends it.
TEST_F(M3uClientTest, ASharedDownloadIsGivenUpOnlyByItsLastCaller)
{
    reply = [](const ServedRequest&) {
        ServerReply slow = ServerReply::text(playlist, "audio/x-mpegurl");
        slow.delayMs = 300;
        return slow;
    };
    // Each case sets whether the second caller has an abort handle, whether it uses it, and
    // whether the download should then complete.
    const struct {
        const char* name;
        bool secondCanAbort;
        bool secondAborts;
        bool downloaded;
    } cases[] = {
        {"the other caller waits on", true, false, true},
        {"the other caller cannot give up", false, false, true},
        {"both give up", true, true, false},
    };
    for (const auto& c : cases) {
        server.clearRequests();
        auto client = makeClient();
        struct Caller {
            AbortHandle abort;
            bool done = false;
            bool cancelled = false;
        };
        auto first = std::make_shared<Caller>(Caller{AbortSignal::create()});
        // An empty AbortHandle leaves the second caller no way to give up.
        auto second = std::make_shared<Caller>(Caller{c.secondCanAbort ? AbortSignal::create() : AbortHandle()});
        const auto validate = [](M3uClient* client, Credentials credentials,
                                 std::shared_ptr<Caller> caller) -> QCoro::Task<void> {
            try {
                auto loading = client->validate(QString(), credentials, QStringLiteral("p1"), caller->abort);
                co_await std::move(loading);
            } catch (const ProviderException& e) {
                caller->cancelled = e.cancelled();
            }
            caller->done = true;
        };
        auto one = validate(client.get(), credentials(), first);
        auto other = validate(client.get(), credentials(), second);
        // Waiting for an open request makes the aborts land while the shared download is in
        // flight.
        ASSERT_TRUE(processEventsUntil([&] { return server.inFlight() == 1; })) << c.name;
        first->abort->abort();
        if (c.secondAborts)
            second->abort->abort();
        ASSERT_TRUE(processEventsUntil([&] { return first->done && second->done; })) << c.name;
        EXPECT_EQ(downloads(), 1) << c.name;
        // While any caller still waits, the download completes for all, even the one who aborted.
        // Only when both give up are both cancelled.
        EXPECT_EQ(second->cancelled, !c.downloaded) << c.name;
        EXPECT_EQ(first->cancelled, !c.downloaded) << c.name << ": a caller who gave up still gets the shared result";
        // a download given up is not kept: the next caller asks again
        runTask(client->validate(QString(), credentials(), QStringLiteral("p1")));
        // A completed result is kept, so the count stays 1; after both gave up, the next call
        // downloads again and makes 2.
        EXPECT_EQ(downloads(), c.downloaded ? 1 : 2) << c.name;
    }
}

// A caller who comes while a download everyone gave up is still ending gets a download of its own.
TEST_F(M3uClientTest, ACallerAfterEveryoneGaveUpStartsAfresh)
{
    reply = [](const ServedRequest&) {
        ServerReply slow = ServerReply::text(playlist, "audio/x-mpegurl");
        slow.delayMs = 300;
        return slow;
    };
    auto client = makeClient();
    const auto abort = AbortSignal::create();
    // The abandoned task is held, not awaited, until the end.
    auto given = client->validate(QString(), credentials(), QStringLiteral("p1"), abort);
    ASSERT_TRUE(processEventsUntil([&] { return server.inFlight() == 1; }));
    abort->abort();
    // at once, before the abandoned exchange has even closed
    try {
        runTask(client->validate(QString(), credentials(), QStringLiteral("p1")));
    } catch (const ProviderException& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    // One request for the abandoned download and one fresh request.
    EXPECT_EQ(downloads(), 2);
    // The abandoned task may still end; if it throws, the only failure accepted is cancellation.
    try {
        runTask(std::move(given));
    } catch (const ProviderException& e) {
        EXPECT_TRUE(e.cancelled());
    }
}

TEST_F(M3uClientTest, AFailedLoadIsTriedAgain)
{
    int calls = 0;
    reply = [&](const ServedRequest&) {
        // The first request gets a 500 and later ones the playlist.
        return ++calls == 1 ? ServerReply::error(500) : ServerReply::text(playlist, "audio/x-mpegurl");
    };
    auto client = makeClient();
    EXPECT_EQ(failureOf(client->validate(QString(), credentials(), QStringLiteral("p1"))), S().errProviderHttp(500));
    env.clock.advance(31000); // the gate pauses the host after a server error
    runTask(client->validate(QString(), credentials(), QStringLiteral("p1")));
    // A failed load is not kept: the second validate asks the server again.
    EXPECT_EQ(calls, 2);
}

// A download others may share runs on by itself; when it fails after its client is gone it must
// not touch the client (the sanitizer run sees it if it does).
TEST_F(M3uClientTest, ALoadThatFailsAfterItsClientIsGoneLeavesTheClientAlone)
{
    reply = [](const ServedRequest&) {
        ServerReply failure = ServerReply::error(500);
        failure.delayMs = 100;
        return failure;
    };
    auto client = makeClient();
    auto validating = client->validate(QString(), credentials(), QStringLiteral("p1"));
    // The client is destroyed before its task has run.
    client.reset();
    // The task still finishes with the HTTP 500 message on its own.
    EXPECT_EQ(failureOf(std::move(validating)), S().errProviderHttp(500));
    EXPECT_EQ(downloads(), 1);
}

TEST_F(M3uClientTest, BadAnswersGiveTheirMessages)
{
    // Each of these answers must give errNotM3u: an HTML page, binary bytes, an empty body, a
    // playlist with only rtmp URLs, and a 204 reply.
    const std::pair<const char*, std::function<ServerReply(const ServedRequest&)>> cases[] = {
        {"html page", [](const ServedRequest&) { return ServerReply::html("<html><body>Welcome</body></html>"); }},
        {"binary", [](const ServedRequest&) { return ServerReply::text(QByteArray("\x00\xff\xfe\x01", 4).repeated(5000), "application/octet-stream"); }},
        {"empty", [](const ServedRequest&) { return ServerReply::text(QByteArray(), "audio/x-mpegurl"); }},
        {"unsupported schemes", [](const ServedRequest&) { return ServerReply::text("#EXTM3U\n#EXTINF:-1,A\nrtmp://h/a\n", "audio/x-mpegurl"); }},
        {"not followed", [](const ServedRequest&) { return ServerReply::text(QByteArray(), "text/plain", 204); }},
    };
    for (const auto& [label, handler] : cases) {
        reply = handler;
        auto client = makeClient();
        EXPECT_EQ(failureOf(client->validate(QString(), credentials(), QStringLiteral("p1"))), S().errNotM3u.str()) << label;
    }
    // Both 401 and 403 give errM3uRejected. The clock moves past the gate's pause between rounds
    // so the second status is requested at all.
    for (int status : {401, 403}) {
        reply = [status](const ServedRequest&) { return ServerReply::error(status); };
        EXPECT_EQ(failureOf(makeClient()->validate(QString(), credentials(), QStringLiteral("p1"))),
                  S().errM3uRejected.str());
        env.clock.advance(31000);
    }
}

TEST_F(M3uClientTest, AnOversizedPlaylistStopsAtTheLimit)
{
    reply = [](const ServedRequest&) {
        ServerReply huge = ServerReply::text(QByteArray("#EXTINF:-1,Filler\nhttp://h/live/1.ts\n").repeated(1000), "audio/x-mpegurl");
        huge.repeat = 1000000; // about 37 GB if it were read to the end
        return huge;
    };
    M3uClient::Limits limits;
    // The limit is 4,194,304 characters. One served block is 1000 copies of a 37-character entry,
    // 37,000 characters, so the limit is passed within the 114th block.
    limits.characters = 4 << 20;
    EXPECT_EQ(failureOf(makeClient(limits)->validate(QString(), credentials(), QStringLiteral("p1"))),
              S().errM3uTooLarge.str());
}

TEST_F(M3uClientTest, PlaybackAndEpisodesSurviveARestart)
{
    QString movieId;
    ItemRow seriesRow;
    {
        auto client = makeClient();
        // The movie id and the series row are taken from a client that is then destroyed.
        movieId = runTask(client->library(QStringLiteral("p1"), QString(), credentials(), Library::MOVIES)).items.at(0).remoteId;
        seriesRow = runTask(client->library(QStringLiteral("p1"), QString(), credentials(), Library::SERIES)).items.at(0);
        // saved waits until the snapshot is stored, so the restarted client can read it.
        runTask(client->saved(QStringLiteral("p1")));
    }
    // Requests so far are the baseline; everything after must come from the store.
    const int before = downloads();
    auto restarted = makeClient();
    EXPECT_EQ(runTask(restarted->streamUrl(QStringLiteral("p1"), credentials(), movieId)),
              QStringLiteral("http://h/movie/u/p/2.mp4"));
    const DetailSnapshot details = runTask(restarted->details(QString(), credentials(), seriesRow));
    ASSERT_TRUE(details.episodes.has_value());
    ASSERT_EQ(details.episodes->size(), 2u);
    EXPECT_EQ(details.episodes->at(0).title, QStringLiteral("Secrets"));
    EXPECT_EQ(details.episodes->at(0).subtitle, QStringLiteral("Season 1 · Episode 1"));
    // Season 1, episode 1 sorts as 10001.
    EXPECT_EQ(details.episodes->at(0).sortOrder, 10001);
    EXPECT_EQ(runTask(restarted->guideUrls(QStringLiteral("p1"), credentials())), QStringList({"http://g/e.xml"}));
    EXPECT_EQ(downloads(), before) << "nothing downloaded again";
    const auto play = [](M3uClient* client, Credentials credentials) -> QCoro::Task<void> {
        // This id is not in the stored streams, so the call fails with errM3uStreamMissing.
        co_await client->streamUrl(QStringLiteral("p1"), credentials, QStringLiteral("0000000000000000"));
    };
    EXPECT_EQ(failureOf(play(restarted.get(), credentials())), S().errM3uStreamMissing.str());
}

// Sealing waits until the test lets it go on.
struct HeldSealStore : SealedM3uStore {
    using SealedM3uStore::SealedM3uStore;
    // Set by the test; until then seal polls every 5 ms.
    bool released = false;
    QCoro::Task<QByteArray> seal(M3uSnapshot snapshot) override
    {
        while (!released) {
            auto wait = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(wait);
        }
        auto sealing = SealedM3uStore::seal(std::move(snapshot));
        co_return co_await std::move(sealing);
    }
};

TEST_F(M3uClientTest, ASnapshotStillBeingSealedIsNotStoredForADroppedPlaylist)
{
    // The client uses this held store in place of the fixture's.
    HeldSealStore held{*database, cipher};
    auto client = makeClient();
    client->setStore(&held);
    runTask(client->library(QStringLiteral("p1"), QString(), credentials(), Library::LIVE));
    // The playlist is dropped while the sealing step is held.
    client->drop(QStringLiteral("p1")); // the playlist is deleted while its snapshot is sealed
    held.released = true;
    // Runs the event loop for 100 ms, then drains background work and one more turn, so the held
    // seal can finish before the check.
    processEventsUntil([] { return false; }, 100);
    finishBackgroundWork();
    runOneTurn();
    EXPECT_FALSE(database->getMeta(QStringLiteral("m3u:p1")).has_value());

    // A later playlist is still stored, so the drop only affects p1.
    runTask(client->library(QStringLiteral("p2"), QString(), credentials(), Library::LIVE));
    runTask(client->saved(QStringLiteral("p2")));
    EXPECT_TRUE(database->getMeta(QStringLiteral("m3u:p2")).has_value());
}

TEST_F(M3uClientTest, AnUnreadableSnapshotDownloadsAgain)
{
    // A value that cannot be unsealed is treated as missing: the client downloads the playlist
    // instead of failing.
    database->putMeta(QStringLiteral("m3u:p1"), QStringLiteral("damaged"));
    auto client = makeClient();
    EXPECT_EQ(runTask(client->guideUrls(QStringLiteral("p1"), credentials())), QStringList({"http://g/e.xml"}));
    EXPECT_EQ(downloads(), 1);
}

TEST_F(M3uClientTest, FilePlaylistsReadTheirStoredText)
{
    // The credential names a file, so the client gets its text from importText or from the stored
    // m3u-file entry, never from the server.
    const Credentials file = m3uCredentials(QStringLiteral("channels.m3u"));
    auto client = makeClient();
    // importText rejects text that is not a playlist.
    EXPECT_THROW(runTask(client->importText(QStringLiteral("p1"), QStringLiteral("<html></html>"))), ProviderException);
    runTask(client->importText(QStringLiteral("p1"), QString::fromUtf8(playlist)));
    EXPECT_EQ(runTask(client->library(QStringLiteral("p1"), QString(), file, Library::MOVIES)).items.size(), 1u);

    auto restarted = makeClient();
    // A new client has no text for p2, so validation fails with errM3uFileMissing.
    EXPECT_EQ(failureOf(restarted->validate(QString(), file, QStringLiteral("p2"))), S().errM3uFileMissing.str());
    // Storing the playlist text, encrypted, under m3u-file:p2 lets the client read it.
    database->putMeta(QStringLiteral("m3u-file:p2"), runTask(cipher.encrypt(m3uCredentials(QString::fromUtf8(playlist)))));
    EXPECT_EQ(runTask(restarted->library(QStringLiteral("p2"), QString(), file, Library::LIVE)).items.size(), 1u);
    // File playlists make no requests.
    EXPECT_EQ(downloads(), 0);
}
