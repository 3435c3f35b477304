// sync_push and sync_pull as devices use them: verifier, last writer wins, soft deletes, merges.

#include "backend/backend_fixture.h"

using SyncPushPullTest = BackendTest;

namespace {
// Every row of an area across all pages from the start.
QJsonArray pullAll(BackendTest& test, const std::function<JsonExchange(qint64)>& pull, const QString& area)
{
    QJsonArray rows;
    qint64 cursor = 0;
    // Follows the cursor from 0 until a reply says there is no more. The 100-page cap stops a
    // server that never clears "more" from looping forever.
    for (int page = 0; page < 100; ++page) {
        const JsonExchange reply = pull(cursor);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        for (const auto& row : reply.object().value(area).toArray())
            rows.append(row);
        cursor = reply.object().value("cursor").toInteger();
        if (!reply.object().value("more").toBool())
            break;
    }
    return rows;
}
} // namespace

// A push must carry the account's current verifier. Any other value is refused with the message
// sync_key_changed.
TEST_F(SyncPushPullTest, APushWithAnotherVerifierIsRefusedAsKeyChanged)
{
    const StackSession session = account("verifier-1");
    const JsonExchange stale = push(session, progressBatch({progressRow("m1", 10, 100)}), "verifier-0");
    EXPECT_EQ(stale.status, 400);
    EXPECT_EQ(stale.message(), "sync_key_changed");

    // After a reset the account has no verifier at all: every push is refused the same way.
    ASSERT_EQ(client.rpc("sync_reset", {}, session.accessToken).status, 204);
    // After a reset there is no stored verifier, so even the fixture's default verifier no longer
    // matches.
    EXPECT_EQ(push(session, progressBatch({progressRow("m1", 10, 100)})).message(), "sync_key_changed");

    const JsonExchange pulled = pull(session);
    EXPECT_TRUE(pulled.object().value("verifier").isNull());
    EXPECT_TRUE(pulled.object().value("progress").toArray().isEmpty());
}

// Conflicts are settled per record by updated_at. For "a", 1999 loses to the stored 2000 and 100
// stays. For "b", 2001 beats 2000 and 300 is kept. For "c", an equal time of 5 with new content
// replaces the old, giving 7.
TEST_F(SyncPushPullTest, TheLaterUpdatedAtWinsPerRecord)
{
    const StackSession session = account();
    ASSERT_EQ(push(session, progressBatch({progressRow("a", 100, 2000), progressRow("b", 100, 2000)})).status, 200);
    // A late push of an older "a" loses; a newer "b" wins; an equal time with other content wins too.
    ASSERT_EQ(push(session, progressBatch({progressRow("a", 50, 1999), progressRow("b", 300, 2001),
                                           progressRow("c", 1, 5)})).status, 200);
    ASSERT_EQ(push(session, progressBatch({progressRow("c", 7, 5)})).status, 200);
    ASSERT_EQ(push(session, {{"profiles", QJsonArray{profileRow("p1", "Ann", 10)}},
                             {"playlists", QJsonArray()}, {"settings", QJsonValue()}}).status, 200);
    // The profile with the older time 9 must not replace "Ann" at time 10.
    ASSERT_EQ(push(session, {{"profiles", QJsonArray{profileRow("p1", "Old", 9)}},
                             {"playlists", QJsonArray()}, {"settings", QJsonValue()}}).status, 200);

    QMap<QString, qint64> positions;
    for (const auto& row : pullAll(*this, [&](qint64 c) { return pull(session, c); }, "progress"))
        positions.insert(row.toObject().value("content_ref").toString(), row.toObject().value("position_ms").toInteger());
    EXPECT_EQ(positions, (QMap<QString, qint64>{{"a", 100}, {"b", 300}, {"c", 7}}));
    const QJsonArray profiles = pull(session).object().value("profiles").toArray();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles[0]["name"].toString(), "Ann");
}

// Deletes are stored as rows flagged deleted, not removed. This way a device pulling from its old
// cursor learns of them.
TEST_F(SyncPushPullTest, SoftDeletesTravelToTheOtherDevice)
{
    const StackSession session = account();
    ASSERT_EQ(push(session, {{"profiles", QJsonArray{profileRow("p1", "Ann", 10)}},
                             {"playlists", QJsonArray{playlistRow("l1", "F1", 10)}}, {"settings", QJsonValue()}}).status, 200);
    QJsonObject favorites = progressBatch({});
    favorites["favorites"] = QJsonArray{favoriteRow("s1", 10, false)};
    ASSERT_EQ(push(session, favorites).status, 200);
    // This cursor marks the state before the deletes. Pulling from it later must return only the
    // rows changed since.
    const qint64 cursor = pull(session).object().value("cursor").toInteger();

    ASSERT_EQ(push(session, {{"profiles", QJsonArray{profileRow("p1", "-", 20, true)}},
                             {"playlists", QJsonArray{playlistRow("l1", "-", 20, true)}}, {"settings", QJsonValue()}}).status, 200);
    favorites["favorites"] = QJsonArray{favoriteRow("s1", 20, true)};
    ASSERT_EQ(push(session, favorites).status, 200);

    const QJsonObject later = pull(session, cursor).object();
    ASSERT_EQ(later["profiles"].toArray().size(), 1);
    EXPECT_TRUE(later["profiles"][0]["deleted"].toBool());
    ASSERT_EQ(later["playlists"].toArray().size(), 1);
    EXPECT_TRUE(later["playlists"][0]["deleted"].toBool());
    ASSERT_EQ(later["favorites"].toArray().size(), 1);
    EXPECT_TRUE(later["favorites"][0]["deleted"].toBool());
}

// Two devices add a playlist with the same login and matching profiles under their own ids. The
// server keeps the first record and tells the second device which of its ids now map to which
// existing ids.
TEST_F(SyncPushPullTest, TheSameLoginFromTwoDevicesEndsAsOneRecordBothKnow)
{
    const StackSession session = account();
    const auto accountPush = [&](const QJsonArray& profiles, const QJsonArray& playlists) {
        // Settings point at the first playlist in the push, so they also refer to the id that gets
        // merged away.
        return push(session, {{"profiles", profiles}, {"playlists", playlists},
                              {"settings", QJsonObject{{"active_playlist_id", playlists[0]["id"]}, {"updated_at", 1}}}});
    };
    const JsonExchange first = accountPush({profileRow("p-phone", "Kids", 1)}, {playlistRow("l-phone", "same-login", 1)});
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.object()["playlists"].toObject(), QJsonObject());

    // The profile name " kids " must match "Kids" from the first push. The test shows the match
    // ignores case and surrounding spaces.
    const JsonExchange second = accountPush({profileRow("p-laptop", " kids ", 2)}, {playlistRow("l-laptop", "same-login", 2)});
    ASSERT_EQ(second.status, 200) << second.body.toStdString();
    // The merge reply maps each of the pushing device's ids to the id that survived, for example
    // "l-laptop" to "l-phone".
    EXPECT_EQ(second.object()["playlists"].toObject(), (QJsonObject{{"l-laptop", "l-phone"}}));
    EXPECT_EQ(second.object()["profiles"].toObject(), (QJsonObject{{"p-laptop", "p-phone"}}));

    const QJsonObject pulled = pull(session).object();
    ASSERT_EQ(pulled["playlists"].toArray().size(), 1);
    EXPECT_EQ(pulled["playlists"][0]["id"].toString(), "l-phone");
    EXPECT_EQ(pulled["profiles"].toArray().size(), 1);
    // A different login is its own record.
    EXPECT_EQ(accountPush({}, {playlistRow("l-other", "other-login", 3)}).object()["playlists"].toObject(), QJsonObject());
}

// Each round sends two pushes of the same new login at once, one from each device's network
// manager. Exactly one of them must be told about a merge. After five rounds there is one live
// playlist per login.
TEST_F(SyncPushPullTest, TwoDevicesAddingTheSameLoginAtTheSameMomentStillMakeOneRecord)
{
    const StackSession session = account();
    for (int round = 0; round < 5; ++round) {
        const QString fingerprint = QStringLiteral("login-%1").arg(round);
        QNetworkAccessManager phoneNetwork;
        QNetworkAccessManager laptopNetwork;
        const auto accountPush = [&](QNetworkAccessManager& network, const QString& id) {
            return pushAsync(network, session, {{"profiles", QJsonArray()}, {"settings", QJsonValue()},
                                                {"playlists", QJsonArray{playlistRow(id, fingerprint, 1)}}});
        };
        QNetworkReply* phone = accountPush(phoneNetwork, "phone-" + fingerprint);
        QNetworkReply* laptop = accountPush(laptopNetwork, "laptop-" + fingerprint);
        waitFor(phone);
        waitFor(laptop);
        const QJsonObject merges = QJsonDocument::fromJson(phone->readAll()).object()["playlists"].toObject();
        const QJsonObject laptopMerges = QJsonDocument::fromJson(laptop->readAll()).object()["playlists"].toObject();
        // Whichever push lands second carries the single mapping, so the two replies together hold
        // exactly one entry.
        EXPECT_EQ(merges.size() + laptopMerges.size(), 1) << "exactly one device learns the other's id";
    }
    int live = 0;
    for (const auto& row : pull(session).object()["playlists"].toArray())
        live += row.toObject().value("deleted").toBool() ? 0 : 1;
    EXPECT_EQ(live, 5);
}

// Each of 8 batches of 250 progress rows is pushed while a page is being pulled. Afterwards,
// paging to the end must have seen all 2000 rows, each exactly once.
TEST_F(SyncPushPullTest, PagesNeverSkipOrRepeatARowWhilePushesInterleave)
{
    const StackSession session = account();
    constexpr int batches = 8;
    constexpr int batchRows = 250;
    QSet<QString> seen;
    int repeats = 0;
    qint64 cursor = 0;
    // Reads one page from the current cursor. It counts any content_ref seen before as a repeat
    // and moves the cursor forward. It returns whether the server reports more pages.
    const auto readPage = [&] {
        const JsonExchange page = pull(session, cursor);
        EXPECT_EQ(page.status, 200);
        // A page never holds more than 500 progress rows.
        EXPECT_LE(page.object()["progress"].toArray().size(), 500);
        for (const auto& row : page.object()["progress"].toArray()) {
            const QString ref = row.toObject().value("content_ref").toString();
            if (seen.contains(ref))
                ++repeats;
            seen.insert(ref);
        }
        cursor = page.object()["cursor"].toInteger();
        return page.object()["more"].toBool();
    };
    // A second device pushes batches while this one pulls; each batch is in flight during a pull.
    for (int batch = 0; batch < batches; ++batch) {
        QJsonArray rows;
        for (int i = 0; i < batchRows; ++i)
            rows.append(progressRow(QStringLiteral("b%1-%2").arg(batch).arg(i), i, 1000 + i));
        QNetworkAccessManager network;
        QNetworkReply* inFlight = pushAsync(network, session, progressBatch(rows));
        readPage();
        waitFor(inFlight);
        EXPECT_EQ(inFlight->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        delete inFlight;
    }
    // Drains the rest once all pushes have finished.
    while (readPage()) {
    }
    EXPECT_EQ(repeats, 0);
    EXPECT_EQ(seen.size(), batches * batchRows);
}

// Both accounts write one row into each of the eight sync tables, on top of their key row. After
// one account resets, it has none left and the other still has all nine.
TEST_F(SyncPushPullTest, ResetLeavesNothingOfTheAccount)
{
    const StackSession session = account();
    const StackSession bystander = account();
    const QJsonObject everything{
        {"progress", QJsonArray{progressRow("m", 1, 1)}},
        {"favorites", QJsonArray{favoriteRow("s", 1, false)}},
        {"preferences", QJsonArray{QJsonObject{{"profile_id", "p"}, {"data", QJsonObject{{"speed", 1.5}}}, {"updated_at", 1}}}},
        {"sorting", QJsonArray{QJsonObject{{"profile_id", "p"}, {"data", "az"}, {"updated_at", 1}}}},
        {"profile_settings", QJsonArray{QJsonObject{{"profile_id", "p"}, {"data", QJsonObject()}, {"updated_at", 1}}}}};
    // The second push adds profiles, playlists and settings. It is separate from the first because
    // that batch carries the per-profile areas and no account lists.
    for (const auto& who : {session, bystander}) {
        ASSERT_EQ(push(who, everything).status, 200);
        ASSERT_EQ(push(who, {{"profiles", QJsonArray{profileRow("p", "P", 1)}}, {"playlists", QJsonArray{playlistRow("l", "F", 1)}},
                             {"settings", QJsonObject{{"active_playlist_id", "l"}, {"updated_at", 1}}}}).status, 200);
    }
    ASSERT_EQ(client.rpc("sync_reset", {}, session.accessToken).status, 204);

    const QByteArray countRows =
        "select (select count(*) from sync.profiles where user_id = $1) + (select count(*) from sync.playlists where user_id = $1)"
        " + (select count(*) from sync.settings where user_id = $1) + (select count(*) from sync.progress where user_id = $1)"
        " + (select count(*) from sync.favorites where user_id = $1) + (select count(*) from sync.preferences where user_id = $1)"
        " + (select count(*) from sync.sorting where user_id = $1) + (select count(*) from sync.profile_settings where user_id = $1)"
        " + (select count(*) from public.sync_keys where user_id = $1)";
    EXPECT_EQ(stack.sql(countRows, {session.userId.toUtf8()}).scalar(), "0");
    // The bystander's nine rows are one per sync table plus its key row.
    EXPECT_EQ(stack.sql(countRows, {bystander.userId.toUtf8()}).scalar(), "9");
}
