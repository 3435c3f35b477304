// The sync_keys table: one row per account, created once, read only by its owner.

#include "backend/backend_fixture.h"

using SyncKeysTest = BackendTest;

namespace {
// Builds the Authorization header that the REST endpoints use to pick the row owner.
HeaderList bearer(const StackSession& session)
{
    return {{"Authorization", "Bearer " + session.accessToken}};
}
} // namespace

// A key row can be inserted once per account. A second insert conflicts (409) and leaves the first
// values in place. Other accounts read an empty list, and an anonymous read is refused.
TEST_F(SyncKeysTest, CreatedOnceThenConflictsAndOnlyTheOwnerReadsIt)
{
    const StackSession owner = signIn(newEmail());
    const StackSession other = signIn(newEmail());
    const QString path = "/rest/v1/sync_keys?select=salt,iterations,verifier";
    EXPECT_EQ(client.send("GET", path, {}, bearer(owner)).body, "[]");

    const QByteArray keys = R"({"salt":"c2FsdA==","iterations":150000,"verifier":"V1"})";
    HeaderList minimal = bearer(owner);
    // With return=minimal, a successful insert answers 201 with no body.
    minimal.append(qMakePair(QByteArray("Prefer"), QByteArray("return=minimal")));
    EXPECT_EQ(client.send("POST", "/rest/v1/sync_keys", keys, minimal).status, 201);
    const JsonExchange again = client.send("POST", "/rest/v1/sync_keys",
                                           R"({"salt":"b3RoZXI=","iterations":1000,"verifier":"V2"})", minimal);
    EXPECT_EQ(again.status, 409) << again.body.toStdString();

    const JsonExchange read = client.send("GET", path, {}, bearer(owner));
    ASSERT_EQ(read.status, 200);
    // Compared as parsed JSON arrays, so member order and spacing in the reply do not matter. The
    // stored values must be the first insert's, not the second's.
    EXPECT_EQ(read.json.array(), QJsonDocument::fromJson(QByteArray("[") + keys + "]").array());
    EXPECT_EQ(client.send("GET", path, {}, bearer(other)).body, "[]");
    // Without a user there is nothing to read.
    EXPECT_EQ(client.send("GET", path).status, 401);
}

// The intruder names the victim's user_id. Any 4xx refusal passes, but the victim must still have
// no key row.
TEST_F(SyncKeysTest, NobodyWritesKeysForAnotherAccount)
{
    const StackSession victim = signIn(newEmail());
    const StackSession intruder = signIn(newEmail());
    const QByteArray forVictim = QJsonDocument(QJsonObject{{"user_id", victim.userId}, {"salt", "c2FsdA=="},
                                                           {"iterations", 1}, {"verifier", "mine"}}).toJson();
    const JsonExchange refused = client.send("POST", "/rest/v1/sync_keys", forVictim, bearer(intruder));
    EXPECT_GE(refused.status, 400);
    EXPECT_LT(refused.status, 500);
    EXPECT_EQ(client.send("GET", "/rest/v1/sync_keys", {}, bearer(victim)).body, "[]");

    const struct {
        const char* name;
        QByteArray body;
    } bad[] = {{"unknown column", R"({"salt":"a","iterations":1,"verifier":"v","admin":true})"},
               {"wrong type", R"({"salt":"a","iterations":"many","verifier":"v"})"},
               {"missing member", R"({"salt":"a","iterations":1})"},
               {"not an object", R"([1,2])"}};
    // Each malformed body must be a 400 with a non-empty message. The cases are an extra column, a
    // non-integer count, a missing verifier and an array.
    for (const auto& body : bad) {
        const JsonExchange reply = client.send("POST", "/rest/v1/sync_keys", body.body, bearer(intruder));
        EXPECT_EQ(reply.status, 400) << body.name << ": " << reply.body.toStdString();
        EXPECT_FALSE(reply.message().isEmpty()) << body.name;
    }
}
