// Pairing through the edge functions under Deno: a device starts and polls, a signed-in device
// approves or denies, and the approval signs the device in once.

#include "backend/backend_fixture.h"

#include "support/event_loop.h"

#include <QProcess>
#include <QRegularExpression>

namespace {
// Fixture for the pairing edge functions, where each helper wraps one HTTP call. The caller value
// is fixed once per test object and sent as X-Forwarded-For on every start, so the per-caller
// start limit counts only this test's starts. The random last octet and UUID keep parallel or
// repeated runs from sharing one limit.
class PairingTest : public BackendTest {
protected:
    // Each test is its own caller, so the start limit of one does not touch another.
    const QByteArray caller = "198.51.100." + QByteArray::number(QRandomGenerator::global()->bounded(1, 250)) + ", "
                            + QUuid::createUuid().toByteArray(QUuid::Id128);

    // Starts a pairing with a fixed platform and device name. The name "Living room PC" is what
    // the approve reply must echo back later. No token is sent, because the device that starts
    // pairing is not signed in.
    JsonExchange start()
    {
        return client.send("POST", "/functions/v1/pair-start",
                           R"({"platform":"windows","deviceName":"Living room PC"})", {{"X-Forwarded-For", caller}});
    }

    // Polls with only the device code and no access token. This is how an unsigned device learns
    // about an approval, a denial or an expiry.
    JsonExchange poll(const QString& deviceCode)
    {
        return client.post("/functions/v1/pair-poll", {{"deviceCode", deviceCode}});
    }

    // Lets the poll interval pass without waiting for it.
    JsonExchange pollLater(const QString& deviceCode)
    {
        // Ages every stored pairing by 6, one more than the interval of 5 that the start reply
        // reports. The next poll then counts as on time and not as hurrying, so the test never
        // sleeps.
        stack.agePairings(6);
        return poll(deviceCode);
    }

    // Approves or denies as the signed-in approver, always with the same sealedKeys string. The
    // first test checks that poll hands back exactly this string.
    JsonExchange decide(const StackSession& approver, const QString& userCode, const QString& decision)
    {
        return client.post("/functions/v1/pair-approve",
                           {{"userCode", userCode}, {"decision", decision}, {"sealedKeys", "c2VhbGVkIGtleXM="}},
                           approver.accessToken);
    }
};
} // namespace

// Walks one pairing from start, through an approval from a second signed-in session, to a single
// delivery of a sign-in token. A second delivery is refused.
TEST_F(PairingTest, AnApprovalSignsTheDeviceInOnce)
{
    const JsonExchange started = start();
    ASSERT_EQ(started.status, 200) << started.body.toStdString();
    const QJsonObject pairing = started.object();
    EXPECT_EQ(pairing["status"].toString(), "pending");
    EXPECT_TRUE(QRegularExpression("^[A-HJ-NP-Z2-9]{8}$").match(pairing["userCode"].toString()).hasMatch());
    EXPECT_EQ(pairing["verificationUrl"].toString(), stack.verificationUrl());
    EXPECT_EQ(pairing["interval"].toInt(), 5);
    const QString deviceCode = pairing["deviceCode"].toString();
    ASSERT_GE(deviceCode.size(), 40);
    // A poll right after start, before any decision, must still say pending.
    EXPECT_EQ(poll(deviceCode).object()["status"].toString(), "pending");

    const StackSession phone = signIn(newEmail("phone"));
    const QString shown = pairing["userCode"].toString().left(4) + "-" + pairing["userCode"].toString().mid(4);
    const JsonExchange approved = decide(phone, shown.toLower(), "approve");
    ASSERT_EQ(approved.status, 200) << approved.body.toStdString();
    EXPECT_EQ(approved.object()["deviceName"].toString(), "Living room PC");

    const JsonExchange delivered = pollLater(deviceCode);
    ASSERT_EQ(delivered.status, 200);
    const QJsonObject approval = delivered.object();
    EXPECT_EQ(approval["status"].toString(), "approved");
    EXPECT_EQ(approval["sealedKeys"].toString(), "c2VhbGVkIGtleXM=");
    // The approval carries a token hash to verify, never the account's email.
    EXPECT_FALSE(approval.contains("email"));
    // Verifying the returned token hash must give a session for the approver's own account. The
    // device joins that account rather than getting a new one.
    const StackSession device = sessionFrom(client.post(
        "/auth/v1/verify", {{"type", approval["tokenType"]}, {"token_hash", approval["tokenHash"]}}));
    EXPECT_EQ(device.userId, phone.userId);
    EXPECT_EQ(device.email, phone.email);

    // The approval is handed out once. A later poll sees the pairing as invalid and no token comes
    // with it.
    const QJsonObject again = pollLater(deviceCode).object();
    EXPECT_EQ(again["status"].toString(), "invalid");
    EXPECT_FALSE(again.contains("tokenHash"));
    // A pairing that has already been delivered can no longer be found for a second approval.
    EXPECT_EQ(decide(phone, pairing["userCode"].toString(), "approve").status, 404);
}

// Covers every way a pairing ends without a sign-in: denial, timeout, an unknown code and a
// malformed code.
TEST_F(PairingTest, DenialExpiryAndUnknownCodesEndThePairing)
{
    const StackSession phone = signIn(newEmail("phone"));
    const QJsonObject denied = start().object();
    ASSERT_EQ(decide(phone, denied["userCode"].toString(), "deny").status, 200);
    EXPECT_EQ(pollLater(denied["deviceCode"].toString()).object()["status"].toString(), "denied");

    const QJsonObject stale = start().object();
    // Ageing by 601 moves the pairing past its lifetime. Both the device and the approver then see
    // it as over, one as expired and the other as status 410.
    stack.agePairings(601);
    EXPECT_EQ(poll(stale["deviceCode"].toString()).object()["status"].toString(), "expired");
    EXPECT_EQ(decide(phone, stale["userCode"].toString(), "approve").status, 410)
        << "an expired code can no longer be approved";

    EXPECT_EQ(poll("no-such-device-code").object()["status"].toString(), "invalid");
    // A device code that is a number and not a string is rejected as a bad request. It is not
    // treated as unknown.
    EXPECT_EQ(client.post("/functions/v1/pair-poll", {{"deviceCode", 42}}).status, 400);
}

// Two limits apply here. One is on polling faster than the interval and the other is on how many
// starts a single caller may make.
TEST_F(PairingTest, CallersThatHurryAreSlowedDown)
{
    const QJsonObject pairing = start().object();
    const QString deviceCode = pairing["deviceCode"].toString();
    EXPECT_EQ(poll(deviceCode).object()["status"].toString(), "pending");
    EXPECT_EQ(poll(deviceCode).object()["status"].toString(), "slowDown");
    EXPECT_EQ(pollLater(deviceCode).object()["status"].toString(), "pending");

    // Five starts a minute per caller; the sixth is told when to come back.
    for (int i = 1; i < 5; ++i)
        ASSERT_EQ(start().object()["status"].toString(), "pending") << i;
    const QJsonObject slowed = start().object();
    EXPECT_EQ(slowed["status"].toString(), "slowDown");
    EXPECT_GE(slowed["retryIn"].toInt(), 1);
    EXPECT_LE(slowed["retryIn"].toInt(), 60);
    // A refused start creates no pairing, so no device code is returned.
    EXPECT_FALSE(slowed.contains("deviceCode"));
}

// Bad approvals must fail without changing the pairing. These are: no token (401), an unknown
// decision (400) and an unknown code (404).
TEST_F(PairingTest, OnlyASignedInDeviceApproves)
{
    const QJsonObject pairing = start().object();
    const JsonExchange anonymous = client.post("/functions/v1/pair-approve",
                                               {{"userCode", pairing["userCode"]}, {"decision", "approve"}});
    EXPECT_EQ(anonymous.status, 401);
    const StackSession phone = signIn(newEmail("phone"));
    EXPECT_EQ(decide(phone, pairing["userCode"].toString(), "maybe").status, 400);
    EXPECT_EQ(decide(phone, "ZZZZ-ZZZZ", "approve").status, 404);
    // After all the failed attempts the original pairing is still pending.
    EXPECT_EQ(pollLater(pairing["deviceCode"].toString()).object()["status"].toString(), "pending");
}

// Runs the approver program built as OLVA_PAIR_APPROVE against the local stack, in place of the
// phone. The device side then completes the sign-in as usual.
TEST_F(PairingTest, TheCommandLineApproverPlaysThePhone)
{
    const QJsonObject pairing = start().object();
    const QString email = newEmail("phone");
    QProcess tool;
    tool.start(OLVA_PAIR_APPROVE, {"--url", stack.baseUrl(), "--key", QString::fromUtf8(stack.publishableKey()),
                                   "--email", email, "--mailbox", "--user-code", pairing["userCode"].toString(),
                                   "--sealed-keys", "a2V5cw=="});
    // The stack answers on this thread, so wait without blocking it.
    ASSERT_TRUE(processEventsUntil([&] { return tool.state() == QProcess::NotRunning; }, 60000));
    // On a non-zero exit, the tool's stderr is printed to explain the failure.
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(tool.readAllStandardOutput()).object()["status"].toString(), "approved");

    // The keys the tool passed must reach the device unchanged. The token must sign in as the
    // email the tool used.
    const QJsonObject approval = pollLater(pairing["deviceCode"].toString()).object();
    EXPECT_EQ(approval["sealedKeys"].toString(), "a2V5cw==");
    EXPECT_EQ(sessionFrom(client.post("/auth/v1/verify", {{"type", approval["tokenType"]},
                                                          {"token_hash", approval["tokenHash"]}})).email, email);
}
