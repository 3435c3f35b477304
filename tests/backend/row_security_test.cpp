// One account never reads or changes another's rows, whatever it sends.

#include "backend/backend_fixture.h"

using RowSecurityTest = BackendTest;

// The intruder writes the owner's record ids with later update times (99 against 10). If rows were
// shared, last writer wins would replace "Ann" and position 100. The owner's pull at the end
// proves they were untouched.
TEST_F(RowSecurityTest, ASecondAccountSeesAndChangesNothingOfTheFirst)
{
    const StackSession owner = account("owner-verifier");
    const StackSession intruder = account("intruder-verifier");
    ASSERT_EQ(push(owner, {{"profiles", QJsonArray{profileRow("p1", "Ann", 10)}},
                           {"playlists", QJsonArray{playlistRow("l1", "F1", 10)}}, {"settings", QJsonValue()}},
                   "owner-verifier").status, 200);
    ASSERT_EQ(push(owner, progressBatch({progressRow("m1", 100, 10)}), "owner-verifier").status, 200);

    // The intruder pushes the owner's ids with newer times, pulls and resets.
    ASSERT_EQ(push(intruder, {{"profiles", QJsonArray{profileRow("p1", "Mallory", 99)}},
                              {"playlists", QJsonArray{playlistRow("l1", "F1", 99)}}, {"settings", QJsonValue()}},
                   "intruder-verifier").status, 200);
    ASSERT_EQ(push(intruder, progressBatch({progressRow("m1", 0, 99)}), "intruder-verifier").status, 200);
    // The owner's verifier does not open the owner's account to the intruder.
    EXPECT_EQ(push(intruder, progressBatch({}), "owner-verifier").message(), "sync_key_changed");
    const QJsonObject seen = pull(intruder).object();
    EXPECT_EQ(seen["verifier"].toString(), "intruder-verifier");
    EXPECT_EQ(seen["profiles"][0]["name"].toString(), "Mallory");
    // The intruder's pull holds only its own single progress row and none of the owner's.
    EXPECT_EQ(seen["progress"].toArray().size(), 1);
    // The reset empties only the intruder's account. The owner's pull below must still be whole.
    ASSERT_EQ(client.rpc("sync_reset", {}, intruder.accessToken).status, 204);

    const QJsonObject owned = pull(owner).object();
    EXPECT_EQ(owned["verifier"].toString(), "owner-verifier");
    ASSERT_EQ(owned["profiles"].toArray().size(), 1);
    EXPECT_EQ(owned["profiles"][0]["name"].toString(), "Ann");
    ASSERT_EQ(owned["progress"].toArray().size(), 1);
    EXPECT_EQ(owned["progress"][0]["position_ms"].toInteger(), 100);
}

// The same isolation, checked directly in SQL. Each statement runs with the intruder's role and
// user claims, so there is no server function in between.
TEST_F(RowSecurityTest, TheDatabaseItselfKeepsAccountsApart)
{
    const StackSession owner = account();
    const StackSession intruder = account();
    ASSERT_EQ(push(owner, progressBatch({progressRow("m1", 100, 10)})).status, 200);
    const QByteArray ownerId = owner.userId.toUtf8();
    const QString as = intruder.userId;

    // Statements an intruder's own SQL could try, run as the intruder's role and claims.
    EXPECT_EQ(stack.sqlAs(as, "select count(*) from sync.progress").scalar(), "0");
    // Each account has its own key row, and the intruder sees exactly one: its own.
    EXPECT_EQ(stack.sqlAs(as, "select count(*) from public.sync_keys").scalar(), "1");
    // Updates and deletes aimed at the owner's id do not error. Row filtering leaves them nothing
    // to touch, so zero rows are affected.
    EXPECT_EQ(stack.sqlAs(as, "update sync.progress set position_ms = 0 where user_id = $1", {ownerId}).affected, 0);
    EXPECT_EQ(stack.sqlAs(as, "delete from sync.progress where user_id = $1", {ownerId}).affected, 0);
    EXPECT_EQ(stack.sqlAs(as, "delete from public.sync_keys where user_id = $1", {ownerId}).affected, 0);
    // Each of these must raise PgError. The list covers inserting rows under the owner's id,
    // reading the pairings table at all, and calling pair_poll from SQL.
    const QByteArray refusedStatements[] = {
        "insert into sync.progress values ($1, 'p', 'l', 'x', 'MOVIE', 1, 1, 1, 1)",
        "insert into public.sync_keys (user_id, salt, iterations, verifier) values ($1, 's', 1, 'v')",
        "select count(*) from sync.pairings where $1::text is not null",
        "select public.pair_poll($1::text)",
    };
    for (const QByteArray& statement : refusedStatements)
        EXPECT_THROW(stack.sqlAs(as, statement, {ownerId}), PgError) << statement.toStdString();
    // Read without the intruder's role, the owner's row still holds position 100.
    EXPECT_EQ(stack.sql("select position_ms from sync.progress where user_id = $1", {ownerId}).scalar(), "100");
}

// Each RPC gets a well-formed body, so a 401 can only come from the missing signed-in user and not
// from bad input.
TEST_F(RowSecurityTest, WithoutASignedInUserNothingRuns)
{
    const struct {
        const char* name;
        QByteArray body;
    } calls[] = {{"sync_push", R"({"changes":{"verifier":"v"}})"},
                 {"sync_pull", R"({"since":0,"max_rows":500})"},
                 {"sync_reset", "{}"},
                 {"pair_poll", R"({"device_code":"x"})"}};
    for (const auto& call : calls) {
        const JsonExchange reply = client.send("POST", QStringLiteral("/rest/v1/rpc/%1").arg(call.name), call.body);
        EXPECT_EQ(reply.status, 401) << call.name << ": " << reply.body.toStdString();
    }
}
