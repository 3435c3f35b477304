/*
 * Drives the sync client against a local fake backend and checks both the results of each call and
 * the HTTP requests the fake recorded. The fixture supplies `api`, `backend`, `clock` and `email`,
 * plus helpers such as `clientFor`, `signIn` and `storedSession`. Each call is run to completion
 * with `runTask`, or with `syncFailureOf` when a SyncFailure is expected. `backend.script`
 * overrides replies: a script returning nullopt leaves that request to the fake's normal handling,
 * and `script({})` removes the override. Sessions outlive a client through the sealed store, so a
 * fresh `clientFor` sees what an earlier client saved.
 */
#include "sync_api_fixture.h"

#include "core/config.h"
#include "support/test_services.h"
#include "text/message_table.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Builds an expected failure from a Latin-1 kind tag and a message; the kinds used here are
// config, code, auth, server and keyChanged.
SyncFailure failure(const char* kind, const QString& message)
{
    return {QString::fromLatin1(kind), message};
}

// Parses a recorded request body; a body that is not a JSON object yields an empty QJsonObject.
QJsonObject bodyOf(const ServedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// QJsonObject keeps its keys sorted, so the compact text lists members alphabetically, which is
// why expected literals put create_user before email.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// A base URL of the fake's address plus three slashes must come back without them and still reach
// /auth/v1/otp with no doubled slash; a blank URL leaves the client unconfigured.
TEST_F(SyncApiTest, BaseUrlLosesTrailingSlashesAndAnEmptyOneMeansNotConfigured)
{
    const auto slashed = clientFor(backend.url() + "///");
    EXPECT_EQ(slashed->baseUrl(), backend.url());
    runTask(slashed->sendCode(email));
    ASSERT_EQ(backend.requests().size(), 1u);
    EXPECT_EQ(backend.requests()[0].target, QByteArray("/auth/v1/otp"));

    const auto unconfigured = clientFor(QStringLiteral("  "));
    EXPECT_FALSE(unconfigured->configured());
    EXPECT_TRUE(slashed->configured());
    // Every call on the unconfigured client fails with the config kind before sending anything, so
    // the request count at the end is still the single OTP request made by the slashed client.
    const SyncFailure notAvailable = failure("config", S().syncUnavailable);
    EXPECT_EQ(syncFailureOf(unconfigured->sendCode(email)), notAvailable);
    EXPECT_EQ(syncFailureOf(unconfigured->verifyCode(email, "1")), notAvailable);
    EXPECT_EQ(syncFailureOf(unconfigured->keyParameters()), notAvailable);
    EXPECT_EQ(syncFailureOf(unconfigured->pull(0)), notAvailable);
    EXPECT_EQ(syncFailureOf(unconfigured->pairStart("windows", "desk")), notAvailable);
    EXPECT_EQ(backend.requests().size(), 1u);
}

TEST_F(SyncApiTest, SignsInWithAnEmailedCodeAndKeepsTheSessionSealed)
{
    runTask(api->sendCode(email));
    const ServedRequest otp = backend.requests().back();
    EXPECT_EQ(otp.method, QByteArray("POST"));
    // The OTP request is unauthenticated: it carries only the publishable key in the apikey header
    // and no authorization header.
    EXPECT_EQ(otp.headers.value("apikey"), QByteArray(FakeSyncBackend::publishableKey));
    EXPECT_EQ(otp.headers.value("content-type"), QByteArray("application/json"));
    EXPECT_EQ(otp.headers.value("accept"), QByteArray("application/json"));
    EXPECT_EQ(otp.headers.value("user-agent"), QByteArray("OLVA/1.0 (Desktop)"));
    EXPECT_FALSE(otp.headers.contains("authorization"));
    EXPECT_EQ(compact(bodyOf(otp)), QByteArray(R"({"create_user":true,"email":"ann@example.com"})"));

    // A code the fake did not issue maps to the code kind with errWrongCode; backend.codeFor
    // returns the code the fake issued for that address.
    EXPECT_EQ(syncFailureOf(api->verifyCode(email, "000000")), failure("code", S().errWrongCode));
    const SyncSession session = runTask(api->verifyCode(email, backend.codeFor(email)));
    EXPECT_EQ(session.email, email);
    EXPECT_FALSE(session.userId.isEmpty());
    // The fake's token lasts one hour, so expiresAt is now plus 3,600,000 ms.
    EXPECT_EQ(session.expiresAt, clock.now() + 3'600'000);
    EXPECT_EQ(compact(bodyOf(backend.requests().back())).contains(R"("type":"email")"), true);

    // a client started later reads the same session from the store
    const auto later = clientFor(backend.url());
    EXPECT_EQ(runTask(later->currentSession()), session);
    ASSERT_TRUE(storedSession());
    // The stored text does not contain the raw access token, which shows the store seals the
    // session rather than writing it as plain JSON.
    EXPECT_FALSE(storedSession()->contains(session.accessToken));
}

// Status mapping for sendCode: 429 is the auth kind with errTooManyCodes, while the other refusals
// tested (400, 500) are the server kind with errSendCode.
TEST_F(SyncApiTest, CodeRequestsReportTheirRefusals)
{
    const struct {
        int status;
        SyncFailure expected;
    } cases[] = {
        {429, failure("auth", S().errTooManyCodes)},
        {400, failure("server", S().errSendCode)},
        {500, failure("server", S().errSendCode)},
    };
    for (const auto& test : cases) {
        backend.script([&](const ServedRequest&) { return ServerReply::json("{}", test.status); });
        EXPECT_EQ(syncFailureOf(api->sendCode(email)), test.expected) << test.status;
    }
    backend.script([](const ServedRequest&) { return ServerReply::json("{}", 500); });
    // verifyCode and verifyTokenHash share errVerifyCode for a 500, but verifyTokenHash reads a
    // 401 as an expired pairing (code kind with pairExpiredTitle).
    EXPECT_EQ(syncFailureOf(api->verifyCode(email, "1")), failure("server", S().errVerifyCode));
    EXPECT_EQ(syncFailureOf(api->verifyTokenHash("magiclink", "h")), failure("server", S().errVerifyCode));
    backend.script([](const ServedRequest&) { return ServerReply::json("{}", 401); });
    EXPECT_EQ(syncFailureOf(api->verifyTokenHash("magiclink", "h")), failure("code", S().pairExpiredTitle));
}

// The refresh margin is 60,000 ms: at expiresAt - 60,001 no refresh happens and the old session
// stays; at expiresAt - 60,000 one refresh runs.
TEST_F(SyncApiTest, RefreshesWithSixtyThousandMillisecondsLeftButNotWithOneMore)
{
    const SyncSession session = signIn();
    clock.set(session.expiresAt - 60'001);
    // keyParameters gives nullopt here because no parameters were created yet, not because
    // anything failed.
    EXPECT_EQ(runTask(api->keyParameters()), std::nullopt);
    EXPECT_EQ(backend.refreshCount(), 0);
    EXPECT_EQ(runTask(api->currentSession()), session);

    clock.set(session.expiresAt - 60'000);
    runTask(api->keyParameters());
    EXPECT_EQ(backend.refreshCount(), 1);
    const auto renewed = runTask(api->currentSession());
    ASSERT_TRUE(renewed);
    EXPECT_NE(renewed->accessToken, session.accessToken);
    // The expected expiry drops the milliseconds of now before adding an hour: a now of 1,234,567
    // ms gives 1,234,000 + 3,600,000 = 4,834,000.
    EXPECT_EQ(renewed->expiresAt, clock.now() / 1000 * 1000 + 3'600'000);
    const ServedRequest refresh = backend.requestsTo("/auth/v1/token").back();
    // The refresh goes to /auth/v1/token with grant_type=refresh_token in the query and the
    // refresh token in the JSON body, and sends no bearer header.
    EXPECT_EQ(refresh.queryValue("grant_type"), QStringLiteral("refresh_token"));
    EXPECT_FALSE(refresh.headers.contains("authorization"));
    EXPECT_EQ(bodyOf(refresh).value("refresh_token").toString(), session.refreshToken);
    // the renewed session is the stored one
    EXPECT_EQ(runTask(clientFor(backend.url())->currentSession()), renewed);
}

// Three calls are created before any is run, all inside the 60,000 ms margin with 1,000 ms left;
// the fake counts a single refresh, so the callers share it.
TEST_F(SyncApiTest, ConcurrentCallersNearExpiryRefreshOnce)
{
    const SyncSession session = signIn();
    clock.set(session.expiresAt - 1'000);
    auto first = api->keyParameters();
    auto second = api->keyParameters();
    auto third = api->pull(0);
    EXPECT_EQ(runTask(std::move(first)), std::nullopt);
    EXPECT_EQ(runTask(std::move(second)), std::nullopt);
    runTask(std::move(third));
    EXPECT_EQ(backend.refreshCount(), 1);

    // both refused at once: the second caller resends with the token the first one renewed
    backend.expireAccessTokens();
    // After expireAccessTokens the fake refuses both callers' current token; the count reaching 2
    // means only one more refresh served the pair.
    auto refusedFirst = api->keyParameters();
    auto refusedSecond = api->keyParameters();
    EXPECT_EQ(runTask(std::move(refusedFirst)), std::nullopt);
    EXPECT_EQ(runTask(std::move(refusedSecond)), std::nullopt);
    EXPECT_EQ(backend.refreshCount(), 2);
}

// A 401 from a data call triggers one refresh and one resend: the fake records two reads of
// sync_keys, the first with the old bearer token and the second with the renewed one.
TEST_F(SyncApiTest, A401RefreshesOnceAndResendsWithTheNewToken)
{
    const SyncSession session = signIn();
    backend.expireAccessTokens();
    EXPECT_EQ(runTask(api->keyParameters()), std::nullopt);
    EXPECT_EQ(backend.refreshCount(), 1);
    const auto reads = backend.requestsTo("/rest/v1/sync_keys");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].headers.value("authorization"), "Bearer " + session.accessToken.toUtf8());
    const auto renewed = runTask(api->currentSession());
    EXPECT_EQ(reads[1].headers.value("authorization"), "Bearer " + renewed->accessToken.toUtf8());
}

// The script answers every /rest/v1/ request with 401 even after a refresh, so push is sent twice
// with one refresh in between, and then the client drops the session from memory and from the
// store.
TEST_F(SyncApiTest, ASecond401SignsOutLocally)
{
    signIn();
    backend.script([](const ServedRequest& request) -> std::optional<ServerReply> {
        if (request.path.startsWith("/rest/v1/"))
            return ServerReply::json(R"({"message":"JWT expired"})", 401);
        return std::nullopt;
    });
    EXPECT_EQ(syncFailureOf(api->push(QJsonObject{{"verifier", "v"}})), failure("auth", S().errSignedOut));
    EXPECT_EQ(backend.refreshCount(), 1);
    EXPECT_EQ(backend.requestsTo("/rest/v1/rpc/sync_push").size(), 2u);
    EXPECT_EQ(runTask(api->currentSession()), std::nullopt);
    EXPECT_FALSE(storedSession());
    // The call that loses the session reports errSignedOut; later calls find no session and report
    // errSignInToSync.
    EXPECT_EQ(syncFailureOf(api->keyParameters()), failure("auth", S().errSignInToSync));
}

// Table of refresh replies: a 400 or 403 refusal signs out and discards the stored session, while
// a 503, a reply without user, or a non-JSON body fails that call but keeps the session for a
// later attempt.
TEST_F(SyncApiTest, RefreshOutcomes)
{
    const struct {
        const char* name;
        ServerReply reply;
        std::optional<SyncFailure> failure;
        bool keepsSession;
    } cases[] = {
        {"refused 400", ServerReply::json(R"({"error":"invalid_grant"})", 400), failure("auth", S().errSignedOut), false},
        {"refused 403", ServerReply::json("{}", 403), failure("auth", S().errSignedOut), false},
        {"server 503", ServerReply::json("{}", 503), failure("server", S().errSyncUnreachable), true},
        {"no user", ServerReply::json(R"({"access_token":"a","refresh_token":"r"})"), failure("server", S().errSyncReply), true},
        {"not JSON", ServerReply::text("<html>"), failure("server", S().errSyncReply), true},
    };
    for (const auto& test : cases) {
        // Each case signs in again because the refusing cases remove the session; setting the
        // clock to expiresAt forces a refresh on the next call.
        const SyncSession session = signIn();
        clock.set(session.expiresAt);
        backend.script([&](const ServedRequest& request) -> std::optional<ServerReply> {
            if (request.path == "/auth/v1/token")
                return test.reply;
            return std::nullopt;
        });
        EXPECT_EQ(syncFailureOf(api->keyParameters()), test.failure) << test.name;
        EXPECT_EQ(runTask(api->currentSession()).has_value(), test.keepsSession) << test.name;
        EXPECT_EQ(storedSession().has_value(), test.keepsSession) << test.name;
        // Clears the script so the next case's signIn reaches the fake unchanged.
        backend.script({});
    }
}

// A refresh reply without expires_at or user.email keeps the previous email and defaults the
// expiry to one hour from now.
TEST_F(SyncApiTest, ARefreshReplyWithoutExpiryOrEmailKeepsTheEmailAndLastsAnHour)
{
    const SyncSession session = signIn();
    clock.set(session.expiresAt - 10);
    backend.script([](const ServedRequest& request) -> std::optional<ServerReply> {
        if (request.path == "/auth/v1/token")
            return ServerReply::json(R"({"access_token":"new-a","refresh_token":"new-r","user":{"id":"u-1"}})");
        if (request.path.startsWith("/rest/v1/"))
            return ServerReply::json("[]");
        return std::nullopt;
    });
    runTask(api->keyParameters());
    const auto renewed = runTask(api->currentSession());
    ASSERT_TRUE(renewed);
    EXPECT_EQ(*renewed, (SyncSession{"u-1", email, "new-a", "new-r", clock.now() + 3'600'000}));

    // expires_in counts from now when expires_at is missing
    clock.set(renewed->expiresAt);
    backend.script([](const ServedRequest& request) -> std::optional<ServerReply> {
        if (request.path == "/auth/v1/token")
            return ServerReply::json(
                R"({"access_token":"a3","refresh_token":"r3","expires_in":120,"user":{"id":"u-1","email":"b@x.org"}})");
        return ServerReply::json("[]");
    });
    // With expires_in of 120 the expiry is now + 120,000 ms, and an email in the reply replaces
    // the stored one.
    runTask(api->keyParameters());
    EXPECT_EQ(*runTask(api->currentSession()), (SyncSession{"u-1", "b@x.org", "a3", "r3", clock.now() + 120'000}));
}

// createKeyParameters returns true when this call stored the parameters and false when a row
// already exists; in that case the stored parameters stay as they were.
TEST_F(SyncApiTest, KeyParametersAreCreatedOnceAndReadBack)
{
    signIn();
    const KeyParameters parameters{newSalt(), 150'000, QStringLiteral("verifier-text")};
    EXPECT_TRUE(runTask(api->createKeyParameters(parameters)));
    const ServedRequest create = backend.requestsTo("/rest/v1/sync_keys").back();
    // Writes ask for return=minimal, and reads select exactly salt, iterations and verifier.
    EXPECT_EQ(create.headers.value("prefer"), QByteArray("return=minimal"));
    EXPECT_EQ(runTask(api->keyParameters()), parameters);
    EXPECT_EQ(backend.requestsTo("/rest/v1/sync_keys").back().queryValue("select"), "salt,iterations,verifier");

    // another device was first
    EXPECT_FALSE(runTask(api->createKeyParameters({newSalt(), 150'000, "other"})));
    EXPECT_EQ(runTask(api->keyParameters()), parameters);

    // A 500 maps to separate messages for writing (errSavePassphrase) and for reading
    // (errReadSyncSettings).
    backend.script([](const ServedRequest&) { return ServerReply::json("{}", 500); });
    EXPECT_EQ(syncFailureOf(api->createKeyParameters(parameters)), failure("server", S().errSavePassphrase));
    EXPECT_EQ(syncFailureOf(api->keyParameters()), failure("server", S().errReadSyncSettings));
    // a 200 whose body is not JSON reads as no parameters
    backend.script([](const ServedRequest&) { return ServerReply::text("ok"); });
    EXPECT_EQ(runTask(api->keyParameters()), std::nullopt);
}

// Uploads 501 progress rows so that pull, which asks for at most 500 rows, needs two pages.
TEST_F(SyncApiTest, ProceduresCarryTheWireFormatAndReportKeyChanges)
{
    signIn();
    runTask(api->createKeyParameters({newSalt(), 150'000, "v1"}));
    QJsonArray progress;
    for (int i = 0; i < 501; ++i)
        progress.append(QJsonObject{{"profile_id", "p"}, {"playlist_id", "l"}, {"content_ref", QString::number(i)},
                                    {"kind", "MOVIE"}, {"position_ms", i}, {"duration_ms", 1000}, {"updated_at", 5}});
    const QJsonObject changes{{"verifier", "v1"}, {"progress", progress}, {"favorites", QJsonArray{}},
                              {"preferences", QJsonArray{}}};
    const auto reply = runTask(api->push(changes));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->value("playlists").isObject());
    // push wraps the caller's changes unchanged under a single "changes" member.
    EXPECT_EQ(bodyOf(backend.requestsTo("/rest/v1/rpc/sync_push").back()), (QJsonObject{{"changes", changes}}));

    const QJsonObject first = runTask(api->pull(0));
    EXPECT_EQ(compact(bodyOf(backend.requestsTo("/rest/v1/rpc/sync_pull").back())),
              QByteArray(R"({"max_rows":500,"since":0})"));
    EXPECT_EQ(first.value("verifier").toString(), "v1");
    EXPECT_EQ(first.value("progress").toArray().size(), 500);
    EXPECT_TRUE(first.value("more").toBool());
    const QJsonObject second = runTask(api->pull(qint64(first.value("cursor").toDouble())));
    EXPECT_EQ(second.value("progress").toArray().size(), 1);
    EXPECT_FALSE(second.value("more").toBool());

    // A verifier other than the stored v1 makes push fail with the keyChanged kind.
    EXPECT_EQ(syncFailureOf(api->push({{"verifier", "stale"}})), failure("keyChanged", S().errKeyChanged));
    // reset leaves no rows for the account and removes the key parameters, so keyParameters is
    // nullopt again.
    runTask(api->reset());
    EXPECT_EQ(backend.rowCountOf(email), 0);
    EXPECT_EQ(runTask(api->keyParameters()), std::nullopt);

    // Only a 409 whose object body has the message sync_key_changed means keyChanged; the same
    // text in an array, in plain text, or an object with another message is the server kind with
    // errSyncSave, for pull and reset alike.
    const struct {
        ServerReply reply;
        SyncFailure expected;
    } refusals[] = {
        {ServerReply::json(R"({"message":"sync_key_changed"})", 409), failure("keyChanged", S().errKeyChanged)},
        {ServerReply::json(R"({"message":"other"})", 500), failure("server", S().errSyncSave)},
        {ServerReply::json(R"(["sync_key_changed"])", 400), failure("server", S().errSyncSave)},
        {ServerReply::text("sync_key_changed", "text/plain", 400), failure("server", S().errSyncSave)},
    };
    for (const auto& test : refusals) {
        backend.script([&](const ServedRequest& request) -> std::optional<ServerReply> {
            if (request.path.startsWith("/rest/v1/rpc/"))
                return test.reply;
            return std::nullopt;
        });
        EXPECT_EQ(syncFailureOf(api->pull(0)), test.expected);
        EXPECT_EQ(syncFailureOf(api->reset()), test.expected);
    }
}

// signOut posts to /auth/v1/logout with scope=local and the current bearer token, then clears the
// stored session.
TEST_F(SyncApiTest, SignOutEndsTheSessionEvenWhenTheBackendIsGone)
{
    const SyncSession session = signIn();
    runTask(api->signOut());
    const auto logout = backend.requestsTo("/auth/v1/logout");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].queryValue("scope"), "local");
    EXPECT_EQ(logout[0].headers.value("authorization"), "Bearer " + session.accessToken.toUtf8());
    EXPECT_FALSE(storedSession());
    EXPECT_EQ(runTask(api->currentSession()), std::nullopt);

    signIn();
    // hangUp makes the fake drop the connection without a reply; the local session is cleared
    // anyway.
    backend.script([](const ServedRequest&) {
        ServerReply reply;
        reply.hangUp = true;
        return reply;
    });
    runTask(api->signOut());
    EXPECT_FALSE(storedSession());
    // signed out already: nothing is sent
    const auto sent = backend.requests().size();
    runTask(api->signOut());
    EXPECT_EQ(backend.requests().size(), sent);
}

// The session was sealed with the fixture's device key; a store over the same key-value table but
// a different key file cannot open it and loads nullopt instead of failing.
TEST_F(SyncApiTest, ASessionSealedUnderAnotherDeviceKeyReadsAsSignedOut)
{
    signIn();
    FileKeyCredentialCipher otherDevice(dir.file("other.key"));
    SealedSessionStore otherStore(database->keyValues(), otherDevice);
    EXPECT_EQ(runTask(otherStore.load()), std::nullopt);
    const auto client = clientFor(backend.url(), &otherStore);
    EXPECT_EQ(runTask(client->currentSession()), std::nullopt);
    // A client built on that store behaves as signed out and reports errSignInToSync.
    EXPECT_EQ(syncFailureOf(client->keyParameters()), failure("auth", S().errSignInToSync));
}

// toJson and fromJson round-trip, keys() lists members sorted because QJsonObject orders its keys,
// and toString shows no field values.
TEST(SyncSessionJson, RoundTripsAndRefusesMissingOrMistypedMembers)
{
    const SyncSession session{"u", "e@x", "a", "r", 1'700'000'000'123};
    EXPECT_EQ(SyncSession::fromJson(session.toJson()), session);
    EXPECT_EQ(session.toJson().keys(), (QStringList{"accessToken", "email", "expiresAt", "refreshToken", "userId"}));
    EXPECT_EQ(session.toString(), "SyncSession([redacted])");
    // Removing any one member or giving it the wrong JSON type makes fromJson return nullopt;
    // expiresAt gets a string and the others get the number 5.
    for (const char* member : {"userId", "email", "accessToken", "refreshToken", "expiresAt"}) {
        QJsonObject missing = session.toJson();
        missing.remove(member);
        EXPECT_EQ(SyncSession::fromJson(missing), std::nullopt) << member;
        QJsonObject mistyped = session.toJson();
        mistyped.insert(member, member == std::string("expiresAt") ? QJsonValue("soon") : QJsonValue(5));
        EXPECT_EQ(SyncSession::fromJson(mistyped), std::nullopt) << member;
    }
}

// pairStart is sent without a bearer token and reports pending with an interval of 5 and a
// verificationUrl of the base URL plus /pair.
TEST_F(SyncApiTest, PairingStartsPollsAndSignsInWithTheApproval)
{
    const auto start = runTask(api->pairStart("windows", "Living room"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->status, "pending");
    EXPECT_EQ(start->interval, 5);
    EXPECT_FALSE(start->deviceCode.isEmpty());
    EXPECT_EQ(start->verificationUrl, backend.url() + "/pair");
    const ServedRequest request = backend.requestsTo("/functions/v1/pair-start").back();
    EXPECT_EQ(compact(bodyOf(request)), QByteArray(R"({"deviceName":"Living room","platform":"windows"})"));
    EXPECT_FALSE(request.headers.contains("authorization"));

    EXPECT_EQ(runTask(api->pairPoll(start->deviceCode)).status, "pending");
    // approvePairing approves by user code; the next poll returns approved with a token hash, a
    // token type and the sealed keys text given to the fake.
    backend.approvePairing(start->userCode, "phone@example.com", "c2VhbGVk");
    const PairPoll approved = runTask(api->pairPoll(start->deviceCode));
    EXPECT_EQ(approved.status, "approved");
    ASSERT_TRUE(approved.tokenHash && approved.tokenType);
    EXPECT_EQ(approved.sealedKeys, QStringLiteral("c2VhbGVk"));
    // a 400 with an object is an answer too
    EXPECT_EQ(runTask(api->pairPoll(start->deviceCode)).status, "invalid");

    // Verifying the approval's token hash signs in as the approving address and stores the
    // session; the hash works once, and a second use is the code kind with pairExpiredTitle.
    const SyncSession session = runTask(api->verifyTokenHash(*approved.tokenType, *approved.tokenHash));
    EXPECT_EQ(session.email, "phone@example.com");
    EXPECT_EQ(runTask(api->currentSession()), session);
    EXPECT_EQ(syncFailureOf(api->verifyTokenHash(*approved.tokenType, *approved.tokenHash)),
              failure("code", S().pairExpiredTitle));
}

// pairStart returns a value only for a success status with a JSON object whose members have the
// right types; a 400, a 500, a numeric deviceCode, a text interval or a plain-text body give
// nullopt.
TEST_F(SyncApiTest, PairingRepliesThatCannotBeActedOn)
{
    const struct {
        ServerReply reply;
        bool started;
    } starts[] = {
        {ServerReply::json(R"({"status":"slowDown","retryIn":30})"), true},
        {ServerReply::json(R"({"status":"invalid"})", 400), false},
        {ServerReply::json(R"({"status":"pending"})", 500), false},
        {ServerReply::json(R"({"status":"pending","deviceCode":7})"), false},
        {ServerReply::json(R"({"status":"pending","interval":"soon"})"), false},
        {ServerReply::text("pending"), false},
    };
    for (const auto& test : starts) {
        backend.script([&](const ServedRequest&) { return test.reply; });
        const auto start = runTask(api->pairStart("windows", "desk"));
        EXPECT_EQ(start.has_value(), test.started) << test.reply.body.toStdString();
        // The slowDown reply has no deviceCode or interval, so they default to empty and 5 while
        // retryIn carries 30.
        if (start) {
            EXPECT_EQ(start->status, "slowDown");
            EXPECT_EQ(start->retryIn, 30);
            EXPECT_EQ(start->deviceCode, "");
            EXPECT_EQ(start->interval, 5);
        }
    }
    // pairPoll fails with pairUnavailable when status is not a string, the body is not an object
    // or not JSON, or the status is 502, even though a 400 with an object body is read as a
    // result.
    const SyncFailure unavailable = failure("server", S().pairUnavailable);
    for (const QByteArray& body : {QByteArray(R"({"status":5})"), QByteArray("[]"), QByteArray("not json")}) {
        backend.script([&](const ServedRequest&) { return ServerReply::json(body); });
        EXPECT_EQ(syncFailureOf(api->pairPoll("d")), unavailable) << body.toStdString();
    }
    backend.script([](const ServedRequest&) { return ServerReply::json(R"({"status":"pending"})", 502); });
    EXPECT_EQ(syncFailureOf(api->pairPoll("d")), unavailable);
}

// Builds the service container twice over one data directory: the first instance signs in and is
// destroyed at the end of its block, and the second restores the same session from disk.
TEST(SyncApiWiring, TheContainerKeepsTheSessionSealedAcrossRestarts)
{
    FakeSyncBackend backend;
    QTemporaryDir directory;
    ServicesOptions options;
    options.dataDirectory = directory.path();
    // The configured URL ends in a slash, which the client strips as in the first test.
    options.sync = SyncApiSettings{backend.url() + "/", FakeSyncBackend::publishableKey};
    SyncSession session;
    {
        TestServices services(options);
        ASSERT_TRUE(services->syncApi.configured());
        runTask(services->syncApi.sendCode("ann@example.com"));
        session = runTask(services->syncApi.verifyCode("ann@example.com", backend.codeFor("ann@example.com")));
    }
    TestServices restarted(options);
    EXPECT_EQ(runTask(restarted->syncApi.currentSession()), session);
    // No key parameters exist yet, so this read with the restored token succeeds with nullopt.
    EXPECT_EQ(runTask(restarted->syncApi.keyParameters()), std::nullopt);

    // the build's own settings, empty unless a build names a backend
    TestServices built;
    EXPECT_EQ(built->syncApi.configured(), !AppConfig::syncUrl().trimmed().isEmpty());
}
