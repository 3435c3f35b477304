// Signing in as the app does: codes by e-mail, token hashes, refresh, logout, and the API key.

#include "backend/backend_fixture.h"

using AuthTest = BackendTest;

TEST_F(AuthTest, CodeSignsInOnceAndWrongCodesAreRefused)
{
    const QString email = newEmail();
    // The address is padded and upper-cased here, yet verify below uses the plain form and the
    // session must report that form, so the service must trim and lower-case addresses.
    ASSERT_EQ(client.post("/auth/v1/otp", {{"email", "  " + email.toUpper() + " "}, {"create_user", true}}).status, 200);
    const QString code = stack.latestCode(email);
    ASSERT_EQ(code.size(), 6);
    // Any six-digit code other than the real one works; this picks whichever of two fixed codes
    // differs from it.
    const QString wrong = code == "000000" ? "111111" : "000000";

    // Checked before the right code is used, to show that one wrong try does not spoil the code.
    EXPECT_EQ(client.post("/auth/v1/verify", {{"type", "email"}, {"email", email}, {"token", wrong}}).status, 403);
    const JsonExchange verified = client.post("/auth/v1/verify", {{"type", "email"}, {"email", email}, {"token", code}});
    const StackSession session = sessionFrom(verified);
    ASSERT_FALSE(session.userId.isEmpty()) << verified.body.toStdString();
    EXPECT_EQ(session.email, email);
    // expires_at is in seconds since the epoch and must lie in the future.
    EXPECT_GT(verified.object().value("expires_at").toInteger(), QDateTime::currentSecsSinceEpoch());
    // A code is good once.
    EXPECT_EQ(client.post("/auth/v1/verify", {{"type", "email"}, {"email", email}, {"token", code}}).status, 403);
    // A second code within the minute is refused as too many.
    EXPECT_EQ(client.post("/auth/v1/otp", {{"email", email}, {"create_user", true}}).status, 429);
}

TEST_F(AuthTest, GuessingUsesTheCodeUp)
{
    const QString email = newEmail();
    ASSERT_EQ(client.post("/auth/v1/otp", {{"email", email}, {"create_user", true}}).status, 200);
    const QString code = stack.latestCode(email);
    // Guesses are code+1 to code+5, wrapped below one million and zero-padded, e.g. "999998" gives
    // "999999", "000000", "000001" and so on, so none can equal the code.
    for (int guess = 0; guess < 5; ++guess) {
        const QString wrong = QString::number((code.toInt() + 1 + guess) % 1000000).rightJustified(6, '0');
        EXPECT_EQ(client.post("/auth/v1/verify", {{"type", "email"}, {"email", email}, {"token", wrong}}).status, 403);
    }
    // After five failures the right code is refused too, so guessing spends the code.
    EXPECT_EQ(client.post("/auth/v1/verify", {{"type", "email"}, {"email", email}, {"token", code}}).status, 403);
}

TEST_F(AuthTest, TokenHashFromTheEmailSignsIn)
{
    const QString email = newEmail();
    ASSERT_EQ(client.post("/auth/v1/otp", {{"email", email}, {"create_user", true}}).status, 200);
    const auto message = stack.latestMessage(email);
    ASSERT_TRUE(message);
    // Signs in by the hash alone, with no address or code.
    const QJsonObject byHash{{"type", "email"}, {"token_hash", message->tokenHash}};
    EXPECT_EQ(sessionFrom(client.post("/auth/v1/verify", byHash)).email, email);
    // Like a code, the hash signs in only once.
    EXPECT_EQ(client.post("/auth/v1/verify", byHash).status, 403);
}

TEST_F(AuthTest, RefreshRotatesAndLogoutEndsTheSession)
{
    const StackSession first = signIn(newEmail());
    // A refresh must keep the user but issue a new refresh token.
    const JsonExchange refreshed = client.post("/auth/v1/token?grant_type=refresh_token",
                                               {{"refresh_token", QString::fromUtf8(first.refreshToken)}});
    const StackSession second = sessionFrom(refreshed);
    ASSERT_EQ(second.userId, first.userId) << refreshed.body.toStdString();
    EXPECT_NE(second.refreshToken, first.refreshToken);
    // The new access token must authorize a REST read.
    EXPECT_EQ(client.send("GET", "/rest/v1/sync_keys?select=salt", {},
                          {{"Authorization", "Bearer " + second.accessToken}}).status, 200);

    // scope=local ends just this session; the reply is 204 with no body.
    const JsonExchange loggedOut = client.post("/auth/v1/logout?scope=local", {}, second.accessToken);
    EXPECT_EQ(loggedOut.status, 204);
    // After logout the session's refresh token is refused with 400.
    EXPECT_EQ(client.post("/auth/v1/token?grant_type=refresh_token",
                          {{"refresh_token", QString::fromUtf8(second.refreshToken)}}).status, 400);
}

TEST_F(AuthTest, AReusedRefreshTokenEndsItsSession)
{
    const StackSession first = signIn(newEmail());
    const QJsonObject old{{"refresh_token", QString::fromUtf8(first.refreshToken)}};
    const StackSession second = sessionFrom(client.post("/auth/v1/token?grant_type=refresh_token", old));
    ASSERT_FALSE(second.userId.isEmpty());
    // The first refresh token, already spent on a rotation, is refused.
    EXPECT_EQ(client.post("/auth/v1/token?grant_type=refresh_token", old).status, 400);
    // Reusing the old token also revokes the newer one, so the whole session ends.
    EXPECT_EQ(client.post("/auth/v1/token?grant_type=refresh_token",
                          {{"refresh_token", QString::fromUtf8(second.refreshToken)}}).status, 400);
}

TEST_F(AuthTest, RequestsWithoutTheKeyOrWithABadTokenAreRefused)
{
    // A client built with the wrong publishable key; its requests are refused with 401 before any
    // auth logic runs.
    StackClient keyless(stack.baseUrl(), "sb_publishable_not-the-key");
    EXPECT_EQ(keyless.post("/auth/v1/otp", {{"email", newEmail()}}).status, 401);

    const StackSession session = signIn(newEmail());
    QByteArray forged = session.accessToken;
    // Swaps the third-last character between 'A' and 'B', so the token always changes and its
    // signature no longer matches.
    forged[forged.size() - 3] = forged[forged.size() - 3] == 'A' ? 'B' : 'A';
    const struct {
        const char* name;
        QByteArray token;
    } tokens[] = {{"forged", forged}, {"garbage", "not-a-token"}, {"empty", ""}};
    for (const auto& token : tokens) {
        // Each bad bearer token, including an empty one, must be refused with 401 and not treated
        // as anonymous.
        const JsonExchange reply = client.send("GET", "/rest/v1/sync_keys", {}, {{"Authorization", "Bearer " + token.token}});
        EXPECT_EQ(reply.status, 401) << token.name;
    }
    // With the right key, a malformed address is refused with 400.
    EXPECT_EQ(client.post("/auth/v1/otp", {{"email", "not an address"}}).status, 400);
}
