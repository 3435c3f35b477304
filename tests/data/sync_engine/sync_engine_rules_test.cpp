// The engine against the scripted backend, where a test can hand it any page: bad rows of a pull,
// when pushes are scheduled, what the journal keeps while locked, and the sign-in form's rules.

#include "data/settings/preferences.h"
#include "data/storage/key_value_store.h"
#include "data/sync/sync_wire.h"
#include "support/event_loop.h"
#include "support/fake/fake_sync_backend.h"
#include "sync_devices.h"
#include "text/message_table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// Long enough for unlock, which refuses seven characters and accepts eight in TheSignInFormsRules.
const QString passphrase = QStringLiteral("correct horse battery");

// One device on a FakeSyncBackend, signed in and unlocked. backend is declared before device, so
// it is built first and destroyed last, and the device's destructor can still settle against it.
struct Scripted {
    Scripted(std::optional<qint64> wallStartMs = std::nullopt) : device(backend, wallStartMs)
    {
        device.signIn(email);
        device.unlock(passphrase);
    }
    // Read from the keys the backend stores for the account; scripted pages carry it.
    QString verifier() const { return backend.syncKeysOf(email)->value("verifier").toString(); }
    // The "since" of every pull so far.
    std::vector<qint64> pulledFrom() const
    {
        std::vector<qint64> cursors;
        for (const ServedRequest& request : backend.requestsTo(QStringLiteral("/rest/v1/rpc/sync_pull")))
            cursors.push_back(qint64(QJsonDocument::fromJson(request.body).object().value("since").toDouble()));
        return cursors;
    }
    // Answers pulls from these pages by their "since".
    void pages(std::map<qint64, QJsonObject> pages)
    {
        // Returning nullopt leaves the request to the backend's own handling, so pushes, and pulls
        // from other cursors, still work.
        backend.script([pages](const ServedRequest& request) -> std::optional<ServerReply> {
            if (request.path != QStringLiteral("/rest/v1/rpc/sync_pull"))
                return std::nullopt;
            const qint64 since = qint64(QJsonDocument::fromJson(request.body).object().value("since").toDouble());
            const auto page = pages.find(since);
            if (page == pages.end())
                return std::nullopt;
            return ServerReply::json(QJsonDocument(page->second).toJson(QJsonDocument::Compact));
        });
    }

    FakeSyncBackend backend;
    QString email = QStringLiteral("viewer@example.test");
    Device device;
};

QJsonObject profileRow(const QString& id, const QString& name, qint64 updatedAt)
{
    return {{"id", id}, {"name", name}, {"avatar", 2}, {"updated_at", double(updatedAt)}, {"deleted", false}};
}
} // namespace

TEST(SyncEngineRules, BadRowsOfAPullAreSkippedAndTheRestStillApplies)
{
    Scripted env;
    const Profile kids = env.device.addProfile(QStringLiteral("Kids"));
    // A known speed, so the malformed preferences row below can be seen to change nothing.
    env.device->playbackPreferences.save(kids.id, PlaybackPreferences{.speed = 2.0});
    env.device.sync();
    // where the next pull begins: after the rows this device pushed
    const qint64 start = env.backend.rowCountOf(env.email);

    // Every row here but the third profile is expected to be dropped: a string in place of a row,
    // a numeric id, an unsealed playlist payload, progress for an unknown profile, a string
    // updated_at, and a podcast favorite with a string deleted flag.
    const QJsonObject first{
        {"verifier", env.verifier()},
        {"cursor", double(start + 10)},
        {"more", true},
        {"profiles", QJsonArray{"not a row", QJsonObject{{"id", 5}}, profileRow(kids.id, "Kids renamed", nowMs() + 1000)}},
        {"playlists", QJsonArray{QJsonObject{{"id", "remote-list"}, {"fingerprint", "x"}, {"payload", "not sealed"},
                                             {"updated_at", 1.0}, {"deleted", false}}}},
        {"progress", QJsonArray{QJsonObject{{"profile_id", "nobody"}, {"playlist_id", "p"}, {"content_ref", "1"},
                                            {"kind", "MOVIE"}, {"position_ms", 5.0}, {"duration_ms", 9.0},
                                            {"updated_at", 1.0}}}},
        {"preferences", QJsonArray{QJsonObject{{"profile_id", kids.id}, {"data", "[]"}, {"updated_at", "soon"}}}},
        {"favorites", QJsonArray{QJsonObject{{"profile_id", kids.id}, {"playlist_id", "p"}, {"content_ref", "1"},
                                             {"kind", "PODCAST"}, {"created_at", 1.0}, {"updated_at", 1.0},
                                             {"deleted", "no"}}}},
    };
    // the next page goes backwards; its rows still count
    const QJsonObject second{{"verifier", env.verifier()},
                             {"cursor", double(start + 4)},
                             {"more", true},
                             {"profiles", QJsonArray{profileRow("guest-id", "Guest", 1)}}};
    // Keyed by since: the first page answers the pull from start, the second the pull from start +
    // 10.
    env.pages({{start, first}, {start + 10, second}});
    env.device.sync();

    // Despite the bad rows the engine stays ready. Guest from the backwards page and the renamed
    // Kids both land, while the playlist, preference and progress rows leave no trace.
    EXPECT_EQ(env.device.status().phase, SyncPhase::ready);
    EXPECT_EQ(env.device.status().error, S().errSyncReply);
    std::vector<QString> names;
    for (const Profile& profile : env.device->users.profiles())
        names.push_back(profile.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<QString>{"Guest", "Kids renamed"}));
    EXPECT_TRUE(runTask(env.device->playlists.playlists()).empty());
    EXPECT_EQ(env.device->playbackPreferences.read(kids.id).speed, 2.0);
    EXPECT_FALSE(env.device->database.progress("nobody", "p", "p:1", ContentKind::MOVIE));

    // the cursor never moved back: the next run asks from where the good page ended
    env.backend.script({});
    env.device.sync();
    // start + 10, not start + 4: the backwards cursor of the second page was not kept.
    EXPECT_EQ(env.pulledFrom().back(), start + 10);
    EXPECT_EQ(env.device.status().error, std::nullopt);
}

TEST(SyncEngineRules, ProgressWaitsThirtySecondsOtherChangesBringThePushForward)
{
    // A fixed wall start gives the test clock exact due times to compare.
    Scripted env(1'700'000'000'000);
    TestClock& clock = env.device.clock();
    const Profile kids = env.device.addProfile(QStringLiteral("Kids"));
    env.device.sync();
    // no push pending from here on
    env.device.engine().stop();
    const auto progress = [&](qint64 position) {
        runTask(env.device->users.saveProgress({kids.id, "p", "p:1", ContentKind::MOVIE, position, 600'000, nowMs()}));
    };
    const qint64 start = clock.now();
    progress(1000);
    // Progress alone waits 30,000 ms.
    EXPECT_EQ(env.device.engine().pushDueAt(), start + 30'000);
    clock.advance(1000);
    runTask(env.device->users.saveProfile(kids.id, QStringLiteral("Kids 2"), 1));
    // A profile edit at start + 1,000 brings the push forward to start + 2,500.
    EXPECT_EQ(env.device.engine().pushDueAt(), start + 2'500);
    clock.advance(500);
    progress(2000);
    // A progress save at start + 1,500 does not move the earlier due time back out to thirty
    // seconds.
    EXPECT_EQ(env.device.engine().pushDueAt(), start + 2'500);
    // the timer is real: the push happens and the outbox empties
    processEventsUntil([&] { return env.device.engine().outbox().empty(); }, 5000);
    env.device.settle();
    EXPECT_TRUE(env.device.engine().outbox().empty());
}

TEST(SyncEngineRules, ForegroundRunsOnlyWhenTheLastRunIsOverFifteenSecondsOld)
{
    Scripted env(1'700'000'000'000);
    env.device.sync();
    const auto pulls = [&] { return env.pulledFrom().size(); };
    const std::size_t before = pulls();
    // Exactly 15,000 ms since the last run is not enough.
    env.device.clock().advance(15'000);
    env.device.engine().onForeground();
    env.device.settle();
    EXPECT_EQ(pulls(), before);
    // At 15,001 ms one more pull happens, so the rule is strictly over fifteen seconds.
    env.device.clock().advance(1);
    env.device.engine().onForeground();
    env.device.settle();
    EXPECT_EQ(pulls(), before + 1);
}

TEST(SyncEngineRules, NothingIsJournalledWithoutKeysAndAnUnlockQueuesEverything)
{
    FakeSyncBackend backend;
    Device device(backend);
    // Started but signed out, so there are no keys yet.
    runTask(device.engine().start());
    const Profile kids = device.addProfile(QStringLiteral("Kids"));
    device->playbackPreferences.save(kids.id, PlaybackPreferences{.speed = 0.5});
    EXPECT_TRUE(device.engine().outbox().empty());

    device.signIn(QStringLiteral("viewer@example.test"));
    device.unlock(passphrase);
    ASSERT_EQ(device.status().phase, SyncPhase::ready);
    // the full upload pushed the profile and its preferences with time 0
    QJsonArray profiles;
    QJsonArray preferences;
    // Rows are gathered over every push, since the upload may spread them across requests.
    for (const ServedRequest& request : backend.requestsTo(QStringLiteral("/rest/v1/rpc/sync_push"))) {
        const QJsonObject changes = QJsonDocument::fromJson(request.body).object().value("changes").toObject();
        for (const QJsonValue row : changes.value("profiles").toArray())
            profiles.append(row);
        for (const QJsonValue row : changes.value("preferences").toArray())
            preferences.append(row);
    }
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles[0].toObject().value("id").toString(), kids.id);
    EXPECT_EQ(profiles[0].toObject().value("updated_at").toDouble(), 0);
    ASSERT_EQ(preferences.size(), 1);
    // The preference row's data is an object whose speed is the 0.5 set before sign-in.
    EXPECT_EQ(preferences[0].toObject().value("data").toObject().value("speed").toDouble(), 0.5);
}

TEST(SyncEngineRules, TheSignInFormsRules)
{
    FakeSyncBackend backend;
    Device device(backend);
    runTask(device.engine().start());
    SyncEngine& engine = device.engine();

    runTask(engine.sendCode(QStringLiteral("not an address")));
    EXPECT_EQ(device.status().error, S().errEmail);
    EXPECT_EQ(device.status().phase, SyncPhase::signedOut);
    // Surrounding spaces are trimmed and the address lowercased, as the stored email shows.
    runTask(engine.sendCode(QStringLiteral("  Viewer@Example.TEST ")));
    EXPECT_EQ(device.status().phase, SyncPhase::codeSent);
    EXPECT_EQ(device.status().email, QStringLiteral("viewer@example.test"));

    struct Case {
        QString code;
        std::optional<QString> error;
    };
    // The backend holds the code under the lowercased address.
    const QString code = backend.codeFor(QStringLiteral("viewer@example.test"));
    // Five digits, and a letter among digits, both give errCodeMissing. The real code split by a
    // space is accepted and clears the error.
    for (const Case& c : {Case{"12345", S().errCodeMissing}, Case{"12a456", S().errCodeMissing},
                          Case{code.left(3) + " " + code.mid(3), std::nullopt}}) {
        runTask(engine.verifyCode(c.code));
        EXPECT_EQ(device.status().error, c.error) << c.code.toStdString();
    }
    // After the accepted code the account is locked with no passphrase set yet.
    EXPECT_EQ(device.status().phase, SyncPhase::locked);
    EXPECT_EQ(device.status().passphraseExists, false);
    // Seven characters is one short of the accepted length; the eight of the next call are enough.
    runTask(engine.unlock(QStringLiteral("7 chars")));
    EXPECT_EQ(device.status().error, S().errPassphraseLength());
    device.unlock(QStringLiteral("eight ch"));
    EXPECT_EQ(device.status().phase, SyncPhase::ready);

    runTask(engine.signOut());
    EXPECT_EQ(device.status().phase, SyncPhase::signedOut);
    // Signing out removes the stored keys entry from the key-value store.
    EXPECT_EQ(device->keyValues.get(QStringLiteral("olva_sync:keys")), std::nullopt);
}

TEST(SyncEngineRules, AChangeMadeWhileItsPushIsOnTheWayStaysForTheNextPush)
{
    Scripted env;
    const Profile kids = env.device.addProfile(QStringLiteral("Kids"));
    env.device.sync();
    // A pending change at speed 1.25 for the next push.
    env.device->playbackPreferences.save(kids.id, PlaybackPreferences{.speed = 1.25});
    bool changed = false;
    // The script runs while the backend serves the first push, after the engine built its body and
    // before the acknowledgement. It still returns nullopt, so the push is handled normally.
    env.backend.script([&](const ServedRequest& request) -> std::optional<ServerReply> {
        if (request.path == QStringLiteral("/rest/v1/rpc/sync_push") && !changed) {
            changed = true;
            // a later millisecond: at an equal time the row coming back from the pull would win
            QThread::msleep(3);
            env.device->playbackPreferences.save(kids.id, PlaybackPreferences{.speed = 1.75});
        }
        return std::nullopt;
    });
    // syncNow alone, without Device::sync's settle, so the check below sees the state right after
    // this run.
    runTask(env.device.engine().syncNow());
    ASSERT_TRUE(changed);
    // The key stays in the outbox because its newer edit was not in the acknowledged push.
    EXPECT_TRUE(env.device.engine().outbox().contains(JournalKeys::preferences(kids.id)));
    env.backend.script({});
    env.device.sync();
    EXPECT_TRUE(env.device.engine().outbox().empty());
    const auto pushes = env.backend.requestsTo(QStringLiteral("/rest/v1/rpc/sync_push"));
    const QJsonObject last = QJsonDocument::fromJson(pushes.back().body).object().value("changes").toObject();
    // The follow-up push carries the 1.75 made during the first.
    EXPECT_EQ(last.value("preferences").toArray().at(0).toObject().value("data").toObject().value("speed").toDouble(), 1.75);
}

TEST(SyncEngineRules, TheOutboxKeepsItsOrderAndNewestTimesOverARestart)
{
    Scripted env;
    // Stopped before recording, and the backend refuses every RPC with 503, so the outbox survives
    // the start that restart performs.
    env.device.engine().stop();
    env.backend.script([](const ServedRequest& request) -> std::optional<ServerReply> {
        // the backend is away: nothing leaves the outbox
        if (request.path.startsWith(QStringLiteral("/rest/v1/rpc/")))
            return ServerReply::error(503);
        return std::nullopt;
    });
    SyncEngine& engine = env.device.engine();
    const std::vector<QString> keys{JournalKeys::sorting("z"), JournalKeys::profile("a"), JournalKeys::settings(),
                                    JournalKeys::favorite("a", "p", "p:\"quoted\" é", ContentKind::LIVE)};
    for (std::size_t i = 0; i < keys.size(); ++i)
        engine.record(keys[i], 100 + qint64(i));
    // An older time of 50 for the first key keeps its 100, and a newer 500 for the second replaces
    // its 101. Neither re-record changes the order.
    engine.record(keys[0], 50);
    engine.record(keys[1], 500);
    // restart reads the outbox back from storage into a new engine.
    env.device.restart();
    std::vector<QString> order;
    std::vector<qint64> times;
    for (const Outbox::Entry& entry : env.device.engine().outbox().entries()) {
        order.push_back(entry.key);
        times.push_back(entry.timestamp);
    }
    EXPECT_EQ(order, keys);
    EXPECT_EQ(times, (std::vector<qint64>{100, 500, 102, 103}));
}
