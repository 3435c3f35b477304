// Pushes that are malformed, huge or hostile are refused whole, with a 4xx and a message.

#include "backend/backend_fixture.h"

using BadInputTest = BackendTest;

namespace {
QJsonObject withRow(const QString& area, const QJsonValue& row)
{
    // Starts from a batch with empty favorites and preferences arrays.
    QJsonObject changes = progressBatch({});
    // A valid row precedes the bad one in the same area, so a refused push must not store even the
    // valid row; the cursor check below proves this.
    changes[area] = QJsonArray{progressRow("kept-out", 1, 1), row};
    return changes;
}

QJsonObject without(QJsonObject row, const QString& member)
{
    // row is taken by value, so the caller's row stays unchanged and can seed many cases.
    row.remove(member);
    return row;
}

QJsonObject with(QJsonObject row, const QString& member, const QJsonValue& value)
{
    row[member] = value;
    return row;
}
} // namespace

TEST_F(BadInputTest, MalformedPushesAreRefusedAndStoreNothing)
{
    const StackSession session = account();
    // A valid row; each case changes one member or the shape of the batch. The "verifier a number"
    // case works because push keeps a verifier the changes already carry.
    const QJsonObject good = progressRow("m", 1, 1);
    const struct {
        const char* name;
        QJsonObject changes;
    } cases[] = {
        {"position as text", withRow("progress", with(good, "position_ms", "12"))},
        {"fractional time", withRow("progress", with(good, "updated_at", 1.5))},
        {"negative position", withRow("progress", with(good, "position_ms", -1))},
        {"missing content_ref", withRow("progress", without(good, "content_ref"))},
        {"extra member", withRow("progress", with(good, "user_id", "someone-else"))},
        {"row not an object", withRow("progress", QJsonValue("row"))},
        {"kind not a kind", withRow("progress", with(good, "kind", "movie; drop table x"))},
        {"deleted as number", {{"profiles", QJsonArray{with(profileRow("p", "P", 1), "deleted", 0)}}}},
        {"profile without name", {{"profiles", QJsonArray{without(profileRow("p", "P", 1), "name")}}}},
        {"playlists not an array", {{"playlists", QJsonObject{{"id", "l"}}}}},
        {"settings a number", {{"settings", 5}}},
        {"unknown area", {{"progress", QJsonArray()}, {"passwords", QJsonArray()}}},
        {"verifier a number", {{"verifier", 7}, {"progress", QJsonArray()}}},
        {"data missing", {{"preferences", QJsonArray{QJsonObject{{"profile_id", "p"}, {"updated_at", 1}}}}}},
        {"id too long", {{"profiles", QJsonArray{profileRow(QString(65, 'x'), "P", 1)}}}},
    };
    // A refusal must be a 4xx with a message, never a 5xx from a crash inside the server.
    for (const auto& bad : cases) {
        const JsonExchange reply = push(session, bad.changes);
        EXPECT_GE(reply.status, 400) << bad.name;
        EXPECT_LT(reply.status, 500) << bad.name << ": " << reply.body.toStdString();
        EXPECT_FALSE(reply.message().isEmpty()) << bad.name;
    }
    const QJsonObject pulled = pull(session).object();
    // Cursor 0 means the account has no stored row at all, including the valid "kept-out" rows
    // sent with each bad one.
    EXPECT_EQ(pulled["cursor"].toInteger(), 0) << "nothing of a refused push may be stored";

    const struct {
        const char* name;
        QJsonObject args;
    } badPulls[] = {{"since as text", {{"since", "abc"}, {"max_rows", 500}}},
                    {"negative since", {{"since", -1}, {"max_rows", 500}}},
                    {"unknown argument", {{"since", 0}, {"evil", 1}}}};
    // Bad pull arguments must likewise give a 4xx, not a server error.
    for (const auto& bad : badPulls) {
        const JsonExchange reply = client.rpc("sync_pull", bad.args, session.accessToken);
        EXPECT_GE(reply.status, 400) << bad.name;
        EXPECT_LT(reply.status, 500) << bad.name << ": " << reply.body.toStdString();
    }
}

TEST_F(BadInputTest, HugePushesAreRefused)
{
    const StackSession session = account();
    // Cases are one row with a content_ref of 10 MiB (10 485 760 characters), one with 3 MiB, and
    // 100 000 empty rows, so both body size and row count are limits.
    const struct {
        const char* name;
        int rows;
        int padding;
    } cases[] = {{"10 MB body", 1, 10 * 1024 * 1024}, {"3 MB of changes", 1, 3 * 1024 * 1024}, {"100 000 rows", 100000, 0}};
    for (const auto& huge : cases) {
        QJsonArray rows;
        for (int i = 0; i < huge.rows; ++i)
            rows.append(huge.padding ? QJsonValue(progressRow(QString(huge.padding, 'x'), 1, 1)) : QJsonValue(QJsonObject()));
        const JsonExchange reply = push(session, progressBatch(rows));
        EXPECT_GE(reply.status, 400) << huge.name;
        // The body is cut to 300 bytes so a failure message stays readable.
        EXPECT_LT(reply.status, 500) << huge.name << ": " << reply.body.left(300).toStdString();
        EXPECT_FALSE(reply.message().isEmpty()) << huge.name;
    }
    EXPECT_EQ(pull(session).object()["cursor"].toInteger(), 0);
}

TEST_F(BadInputTest, SqlTextInEveryFieldIsStoredAsText)
{
    const StackSession session = account();
    // The text holds a quote, a closing parenthesis, a semicolon, a comment marker, a double quote
    // and a backslash.
    const QString hostile = "x'); delete from sync.progress; --\"\\";
    const QJsonObject profile = profileRow(hostile, hostile, 1);
    const QJsonObject playlist{{"id", hostile}, {"fingerprint", hostile}, {"payload", hostile},
                               {"updated_at", 1}, {"deleted", false}};
    const QJsonObject progress{{"profile_id", hostile}, {"playlist_id", hostile}, {"content_ref", hostile},
                               {"kind", "MOVIE"}, {"position_ms", 1}, {"duration_ms", 2}, {"updated_at", 3}};
    const QJsonObject preference{{"profile_id", hostile}, {"data", hostile}, {"updated_at", 1}};
    // The first push carries profiles, playlists and settings, and the second carries progress and
    // preferences.
    ASSERT_EQ(push(session, {{"profiles", QJsonArray{profile}}, {"playlists", QJsonArray{playlist}},
                             {"settings", QJsonObject{{"active_playlist_id", hostile}, {"updated_at", 1}}}}).status, 200);
    QJsonObject batch = progressBatch({progress});
    batch["preferences"] = QJsonArray{preference};
    ASSERT_EQ(push(session, batch).status, 200);

    const QJsonObject pulled = pull(session).object();
    // Each pulled row must equal the pushed one member for member, so the hostile text was stored
    // as plain text.
    EXPECT_EQ(pulled["profiles"][0].toObject(), profile);
    EXPECT_EQ(pulled["playlists"][0].toObject(), playlist);
    EXPECT_EQ(pulled["progress"][0].toObject(), progress);
    EXPECT_EQ(pulled["preferences"][0].toObject(), preference);
    EXPECT_EQ(pulled["settings"]["active_playlist_id"].toString(), hostile);
}
