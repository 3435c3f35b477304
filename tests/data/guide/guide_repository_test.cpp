/*
 * Drives GuideRepository end to end against a scripted fake provider and a test database. The
 * fixture writes a playlist and its live channels directly, and by default answers every
 * /xmltv.php request with a now and a next programme for each live channel's guide key as stored
 * at that moment. Each test runs guide.sync or refreshStale to completion with runTask, then reads
 * the programmes table, the guide status and the provider's request counts. Time comes from
 * env.clock, which the tests move with advance and set to cross retry and refresh intervals.
 */
#include "data/crypto/credential_cipher.h"
#include "data/guide/guide_repository.h"
#include "data/guide/guide_rules.h"
#include "data/m3u/m3u_client.h"
#include "data/m3u/m3u_snapshot_store.h"
#include "core/models.h"
#include "data/storage/rows.h"
#include "data/guide/xmltv_client.h"
#include "data/providers/provider_env.h"
#include "guide_documents.h"
#include "support/event_loop.h"
#include "support/fake/fake_provider.h"
#include "text/message_table.h"

#include <gtest/gtest.h>

namespace {
struct GuideRepositoryTest : ::testing::Test {
    ProviderEnv env;
    FakeProvider provider;
    // These references reach into env, which is declared first and so is built before them; moving
    // them above env would bind them to an unbuilt object.
    FileKeyCredentialCipher& cipher = env.services->cipher;
    M3uClient& m3u = env.services->m3u;
    GuideRepository& guide = env.services->guide;

    AppDatabase& db() { return *env.database; }
    // guideFor reads this clock when it runs, so guides built after advance or set are centred on
    // the new time.
    qint64 now() const { return env.clock.now(); }

    // A playlist whose live channels are stored without guide ids, as older imports left them.
    void addPlaylist(const QString& id, PlaylistType type, const QString& source, int channels = 3)
    {
        PlaylistRow row;
        row.id = id;
        row.name = id;
        row.type = type;
        // an Xtream playlist's source is its server, the fake provider unless given
        row.baseUrl = type != PlaylistType::xtream ? QString() : source.isEmpty() ? provider.baseUrl() : source;
        // An M3U playlist keeps its source in the second credential field with the first empty;
        // both kinds are stored encrypted through the services' cipher.
        const Credentials login = type == PlaylistType::xtream ? Credentials{provider.username, provider.password}
                                                                : Credentials{QString(), source};
        row.credentials = runTask(cipher.encrypt(login));
        db().putPlaylist(row);
        for (int i = 0; i < channels; ++i) {
            ItemRow channel;
            // Remote ids come from CatalogGenerator::channelId and item ids from catalogId, the
            // same formulas the tests use to look channels up again.
            channel.remoteId = QString::number(CatalogGenerator::channelId(i));
            channel.id = catalogId(id, ContentKind::LIVE, channel.remoteId);
            channel.playlistId = id;
            channel.library = Library::LIVE;
            channel.kind = ContentKind::LIVE;
            channel.title = QStringLiteral("Channel %1").arg(i);
            channel.sortOrder = i;
            db().putItem(channel);
        }
    }

    std::vector<Programme> storedProgrammes(const QString& id)
    {
        // Ordered by channel and start so two reads of an unchanged table compare equal.
        return db().connection().query("SELECT * FROM programmes WHERE playlistId = ? ORDER BY channelId, startsAt",
                                       programmeRow, id);
    }

    QByteArray guideFor(const QStringList& channels, const QString& title)
    {
        QString body;
        for (const QString& channel : channels) {
            // Per channel, one programme started an hour ago and ends in an hour, the other runs
            // the hour after; titles end in " now" and " next", which the M3U cases compare
            // against.
            body += programmeAt(channel, now() - hourMs, now() + hourMs, title + QStringLiteral(" now"));
            body += programmeAt(channel, now() + hourMs, now() + 2 * hourMs, title + QStringLiteral(" next"));
        }
        return tvDocument(body).toUtf8();
    }

    // The provider's guide covers every stored live channel by its guide key at the time of the request.
    void serveGuideForStoredChannels()
    {
        provider.script(QStringLiteral("/xmltv.php"), [this](const ServedRequest&) {
            // Keys are read when the request arrives, not when the script is set, so channels
            // whose guide ids the sync filled just before downloading are covered.
            const auto keys = db().connection().query(
                "SELECT * FROM items WHERE library = 'LIVE'",
                [](const SqlRow& row) { return epgChannelKey(itemModel(itemRow(row))); });
            return ServerReply::text(guideFor(QStringList(keys.begin(), keys.end()), QStringLiteral("Show")),
                                     "application/xml");
        });
    }

    void SetUp() override { serveGuideForStoredChannels(); }

    // The next guide request gets this answer; later ones the guide of the stored channels again.
    void answerGuideOnce(const ServerReply& reply)
    {
        // The default script is dropped first so the one-shot reply answers the next request, then
        // set again so later requests fall back to it.
        provider.clearScripts();
        provider.script(QStringLiteral("/xmltv.php"), reply, 1);
        serveGuideForStoredChannels();
    }

    // force is passed straight through; the rules tests show a forced sync is always due.
    void sync(const QString& id, bool force = false) { runTask(guide.sync(id, force)); }
};

TEST_F(GuideRepositoryTest, StoresAnXtreamGuideAndFindsNowAndNext)
{
    addPlaylist(QStringLiteral("x"), PlaylistType::xtream, {});
    StoreSet announced;
    // Announcements are gathered while syncing, and events are processed until programmes shows up
    // rather than assuming it arrived with the finished task.
    const auto unsubscribe = db().changes().subscribe([&](StoreSet stores) { announced.insert(stores); });
    sync(QStringLiteral("x"));
    processEventsUntil([&] { return announced.contains(Store::programmes); });
    unsubscribe();
    // Four stores change: the live items gain guide ids, programmes and the status row are
    // written, and the mapping flag lands in meta.
    EXPECT_EQ(announced, (StoreSet{Store::items, Store::programmes, Store::guideStatus, Store::meta}));

    const auto status = runTask(guide.status(QStringLiteral("x")));
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->syncing);
    EXPECT_FALSE(status->error);
    // On success the attempt and the sync share one timestamp.
    EXPECT_EQ(status->lastSync, status->attemptedAt);

    // the channels got their guide ids from the provider before the guide was read
    EXPECT_EQ(db().getMeta(guideMappingKey(QStringLiteral("x"))), QStringLiteral("yes"));
    const auto programmes = runTask(guide.programmes(QStringLiteral("x")));
    for (int i = 0; i < 3; ++i) {
        const auto item = db().item(catalogId(QStringLiteral("x"), ContentKind::LIVE,
                                              QString::number(CatalogGenerator::channelId(i))));
        ASSERT_TRUE(item);
        const QString key = epgChannelKey(itemModel(*item));
        ASSERT_TRUE(programmes.count(key)) << key.toStdString();
        EXPECT_TRUE(GuideRules::current(programmes.at(key), now()));
        EXPECT_TRUE(GuideRules::next(programmes.at(key), now()));
    }
    // get_live_streams is the request behind the guide-id back-fill, so one call means one
    // back-fill.
    EXPECT_EQ(provider.count(QStringLiteral("get_live_streams")), 1);

    // the guide ids are filled once only
    sync(QStringLiteral("x"), true);
    EXPECT_EQ(provider.count(QStringLiteral("get_live_streams")), 1);
    // The forced sync downloads the guide again but skips the back-fill, as the mapping flag is
    // already set.
    EXPECT_EQ(provider.count(QStringLiteral("/xmltv.php")), 2);
}

TEST_F(GuideRepositoryTest, AFailedRefreshKeepsTheCachedGuide)
{
    addPlaylist(QStringLiteral("x"), PlaylistType::xtream, {});
    sync(QStringLiteral("x"));
    const auto before = runTask(guide.status(QStringLiteral("x")));
    const auto cached = storedProgrammes(QStringLiteral("x"));
    ASSERT_FALSE(cached.empty());

    // An HTTP error, a cut-off document, a document declaring an entity and a non-XML body must
    // each count as a failed refresh.
    const ServerReply failures[] = {ServerReply::error(500),
                                    ServerReply::text("<tv><programme channel=\"1\">", "application/xml"),
                                    ServerReply::text("<!DOCTYPE tv [<!ENTITY a \"b\">]><tv/>", "application/xml"),
                                    ServerReply::text("not a guide", "text/plain")};
    for (const ServerReply& failure : failures) {
        // A minute passes before each attempt so the new attemptedAt is strictly later than the
        // first one.
        env.clock.advance(60'000);
        answerGuideOnce(failure);
        sync(QStringLiteral("x"), true);
        const auto after = runTask(guide.status(QStringLiteral("x")));
        ASSERT_TRUE(after);
        // The error becomes the fallback text while lastSync and the stored programmes stay as
        // they were.
        EXPECT_EQ(after->error, S().errGuideFallback.str());
        EXPECT_EQ(after->lastSync, before->lastSync);
        EXPECT_GT(*after->attemptedAt, *before->attemptedAt);
        EXPECT_FALSE(after->syncing);
        EXPECT_EQ(storedProgrammes(QStringLiteral("x")), cached);
    }
}

TEST_F(GuideRepositoryTest, RetriesAFailedGuideAfterAnHour)
{
    addPlaylist(QStringLiteral("x"), PlaylistType::xtream, {});
    // Only the first guide request gets a 404, so this sync fails and records its attempt time.
    answerGuideOnce(ServerReply::error(404));
    sync(QStringLiteral("x"));
    const qint64 failedAt = *runTask(guide.status(QStringLiteral("x")))->attemptedAt;

    // 59 minutes after the failure the guide is not due and nothing is requested; at exactly 60 it
    // is, the default script answers, and the error is cleared.
    env.clock.set(failedAt + 59 * 60'000);
    sync(QStringLiteral("x"));
    EXPECT_EQ(provider.count(QStringLiteral("/xmltv.php")), 1);
    env.clock.set(failedAt + 60 * 60'000);
    sync(QStringLiteral("x"));
    EXPECT_EQ(provider.count(QStringLiteral("/xmltv.php")), 2);
    EXPECT_FALSE(runTask(guide.status(QStringLiteral("x")))->error);
}

TEST_F(GuideRepositoryTest, APlaylistWithoutLiveChannelsNeverDownloads)
{
    // With no live channels the sync stops before any download and writes no status row at all.
    addPlaylist(QStringLiteral("x"), PlaylistType::xtream, {}, 0);
    sync(QStringLiteral("x"), true);
    EXPECT_EQ(provider.count(QStringLiteral("/xmltv.php")), 0);
    EXPECT_FALSE(runTask(guide.status(QStringLiteral("x"))));
}

TEST_F(GuideRepositoryTest, APlaylistDeletedDuringTheDownloadIsNotWritten)
{
    addPlaylist(QStringLiteral("x"), PlaylistType::xtream, {});
    provider.clearScripts();
    // The playlist and its status vanish while the guide is being served; the sync must then write
    // no programmes and not recreate the status.
    provider.script(QStringLiteral("/xmltv.php"), [&](const ServedRequest&) {
        db().connection().execute("DELETE FROM playlists WHERE id = ?", QStringLiteral("x"));
        db().connection().execute("DELETE FROM guideStatus WHERE playlistId = ?", QStringLiteral("x"));
        return ServerReply::text(guideFor({QStringLiteral("1")}, QStringLiteral("Show")), "application/xml");
    });
    sync(QStringLiteral("x"));
    EXPECT_TRUE(storedProgrammes(QStringLiteral("x")).empty());
    EXPECT_FALSE(runTask(guide.status(QStringLiteral("x"))));
}

// Deleting a playlist while its guide work waits on the provider: nothing may be written for it.
TEST_F(GuideRepositoryTest, GuideWorkForAPlaylistDeletedMeanwhileWritesNothing)
{
    // Removes the playlist row, its items, its status and its sealed M3U snapshot in meta, and
    // calls m3u.drop for the id.
    const auto deletePlaylist = [this](const QString& id) {
        db().connection().execute("DELETE FROM playlists WHERE id = ?", id);
        db().connection().execute("DELETE FROM items WHERE playlistId = ?", id);
        db().connection().execute("DELETE FROM guideStatus WHERE playlistId = ?", id);
        db().connection().execute("DELETE FROM meta WHERE key = ?", SealedM3uStore::snapshotKey(id));
        m3u.drop(id);
    };
    {
        SCOPED_TRACE("guide-id back-fill");
        const QString id = QStringLiteral("x");
        addPlaylist(id, PlaylistType::xtream, {});
        // Deleting during the guide-id back-fill must leave no mapping flag, no guide download and
        // no status.
        provider.script(QStringLiteral("get_live_streams"), [&](const ServedRequest&) {
            deletePlaylist(id);
            return ServerReply::text("[]", "application/json");
        });
        sync(id);
        EXPECT_FALSE(db().getMeta(guideMappingKey(id)));
        EXPECT_EQ(provider.count(QStringLiteral("/xmltv.php")), 0);
        EXPECT_FALSE(runTask(guide.status(id)));
    }
    {
        SCOPED_TRACE("M3U playlist downloaded again for its guide URLs");
        const QString id = QStringLiteral("m");
        const QString path = QStringLiteral("/m/playlist.m3u");
        // The M3U file is fetched again for its guide URLs and the playlist is deleted during that
        // fetch; no snapshot and no status may be stored afterwards.
        provider.script(path, [&](const ServedRequest&) {
            deletePlaylist(id);
            return ServerReply::text("#EXTM3U\n#EXTINF:-1 tvg-id=\"1\",One\nhttp://127.0.0.1:1/live/1.ts\n",
                                     "audio/x-mpegurl");
        });
        // chopped(1) drops the last character of the base URL before the path, which starts with a
        // slash, is added.
        addPlaylist(id, PlaylistType::m3uUrl, provider.baseUrl().chopped(1) + path, 1);
        sync(id);
        EXPECT_EQ(provider.count(path), 1);
        EXPECT_FALSE(db().getMeta(SealedM3uStore::snapshotKey(id)));
        EXPECT_FALSE(runTask(guide.status(id)));
    }
}

TEST_F(GuideRepositoryTest, OneGuideImportAtATime)
{
    FakeProvider other;
    addPlaylist(QStringLiteral("a"), PlaylistType::xtream, {});
    // Playlist b points at a second fake server reached through the localhost name, so the two
    // imports share no server.
    addPlaylist(QStringLiteral("b"), PlaylistType::xtream, other.baseUrl(QStringLiteral("localhost")));
    ServerReply slow = ServerReply::text(guideFor({"1"}, "A"), "application/xml");
    // a's guide arrives after 300 ms, long enough for b's request to overlap if imports ran side
    // by side.
    slow.delayMs = 300;
    provider.clearScripts();
    provider.script(QStringLiteral("/xmltv.php"), slow);
    std::optional<bool> firstStillSyncing;
    other.script(QStringLiteral("/xmltv.php"), [&](const ServedRequest&) {
        // b's server records whether a was still marked syncing when b's request arrived; false
        // means a had finished first.
        firstStillSyncing = db().guideStatus(QStringLiteral("a"))->syncing;
        return ServerReply::text(guideFor({"1"}, "B"), "application/xml");
    });
    // both start at once; the second waits for the first although its server is another one
    auto first = guide.sync(QStringLiteral("a"));
    auto second = guide.sync(QStringLiteral("b"));
    runTask(std::move(first));
    runTask(std::move(second));
    ASSERT_TRUE(firstStillSyncing);
    EXPECT_FALSE(*firstStillSyncing);
    EXPECT_FALSE(runTask(guide.status(QStringLiteral("b")))->error);
}

struct M3uCase {
    const char* name;
    std::vector<ServerReply> guides; // the playlist announces one URL per reply
    QStringList storedTitles;        // titles stored for channel "1"
    // Whether the guide status should end with an error.
    bool failed;
};

TEST_F(GuideRepositoryTest, M3uGuides)
{
    // One reply is gzip data with a generic type and no content encoding, the other gzip sent with
    // a content encoding; both must be unpacked.
    ServerReply gzipped = ServerReply::text(guideFor({"1"}, "Zipped"), "application/octet-stream");
    gzipped.gzip = ServerReply::Gzip::unlabelled;
    ServerReply encoded = ServerReply::text(guideFor({"1"}, "Encoded"), "application/xml");
    encoded.gzip = ServerReply::Gzip::encoded;
    const M3uCase cases[] = {
        {"plain", {ServerReply::text(guideFor({"1"}, "Plain"), "application/xml")}, {"Plain now", "Plain next"}, false},
        {"gzip without content encoding", {gzipped}, {"Zipped now", "Zipped next"}, false},
        {"gzip content encoding", {encoded}, {"Encoded now", "Encoded next"}, false},
        {"first fails, second works",
         {ServerReply::error(404), ServerReply::text(guideFor({"1"}, "Second"), "application/xml")},
         {"Second now", "Second next"},
         false},
        {"only the first two are read",
         {ServerReply::text(guideFor({"1"}, "One"), "application/xml"),
          ServerReply::text(guideFor({"2"}, "Two"), "application/xml"),
          ServerReply::text(guideFor({"1"}, "Three"), "application/xml")},
         {"One now", "One next"},
         false},
        {"both fail", {ServerReply::error(404), ServerReply::error(500)}, {"Cached"}, true},
    };
    // Each case gets its own id, m1 to m6, so its paths, playlist and stored rows stay apart from
    // the other cases.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("m%1").arg(++round);
        QStringList urls;
        for (size_t i = 0; i < c.guides.size(); ++i) {
            const QString path = QStringLiteral("/%1/guide%2.xml").arg(id).arg(i);
            provider.script(path, c.guides[i]);
            urls << provider.baseUrl().chopped(1) + path;
        }
        const QString playlistPath = QStringLiteral("/%1/playlist.m3u").arg(id);
        // The playlist lists all guide URLs comma-separated in url-tvg, plus one channel whose
        // tvg-id is "1".
        provider.script(playlistPath,
                        ServerReply::text("#EXTM3U url-tvg=\"" + urls.join(',').toUtf8() +
                                              "\"\n#EXTINF:-1 tvg-id=\"1\" group-title=\"News\",One\n"
                                              "http://127.0.0.1:1/live/1.ts\n",
                                          "audio/x-mpegurl"));
        addPlaylist(id, PlaylistType::m3uUrl, provider.baseUrl().chopped(1) + playlistPath, 1);
        // a guide stored earlier stays when every guide fails
        db().connection().execute("INSERT INTO programmes (playlistId, channelId, startsAt, endsAt, title, "
                                  "description) VALUES (?, '1', ?, ?, 'Cached', '')",
                                  id, now() - hourMs, now() + hourMs);
        env.clock.advance(60'000);
        // A working guide replaces the cached row, which is why only "Cached" remains when every
        // URL fails.
        sync(id);
        QStringList titles;
        for (const Programme& programme : storedProgrammes(id))
            if (programme.channelId == QStringLiteral("1"))
                titles << programme.title;
        EXPECT_EQ(titles, c.storedTitles);
        EXPECT_EQ(runTask(guide.status(id))->error.has_value(), c.failed);
    }
    // The fifth case's third URL is never requested: reading stops after two, and channel "1"
    // keeps the first guide's titles.
    EXPECT_EQ(provider.count(QStringLiteral("/m5/guide2.xml")), 0);
}

TEST_F(GuideRepositoryTest, StaleRefreshResetsInterruptedSyncsOnce)
{
    addPlaylist(QStringLiteral("a"), PlaylistType::xtream, {});
    addPlaylist(QStringLiteral("b"), PlaylistType::xtream, {}, 0);
    // b has no channels but carries a syncing mark with an attempt and no result.
    db().putGuideStatus(GuideStatus{QStringLiteral("b"), std::nullopt, now(), true, std::nullopt});
    // The first stale refresh clears b's mark and downloads only a's guide, since b has nothing to
    // fetch.
    runTask(guide.refreshStale());
    EXPECT_FALSE(runTask(guide.status(QStringLiteral("b")))->syncing);
    EXPECT_FALSE(runTask(guide.status(QStringLiteral("a")))->error);
    EXPECT_EQ(provider.count(QStringLiteral("/xmltv.php")), 1);

    // later stale refreshes leave marks alone: only an earlier process can have left them
    db().putGuideStatus(GuideStatus{QStringLiteral("b"), std::nullopt, now(), true, std::nullopt});
    // a synced moments ago and is not due, so no new request is made.
    runTask(guide.refreshStale());
    EXPECT_TRUE(runTask(guide.status(QStringLiteral("b")))->syncing);
    EXPECT_EQ(provider.count(QStringLiteral("/xmltv.php")), 1);
}
}
