// Replies no backend should send and places a secret must never reach.

#include "sync_api_fixture.h"

#include "data/sync/sync_crypto.h"
#include "text/message_table.h"

#include <QFile>
#include <QTcpServer>

namespace {

SyncFailure failure(const char* kind, const QString& message)
{
    return {QString::fromLatin1(kind), message};
}

// A missing file reads as empty, so a database without a write-ahead log is searched on its main
// file alone.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers every request whose path starts with `prefix` with `reply`.
FakeSyncBackend::Script answering(const QString& prefix, const ServerReply& reply)
{
    // Requests on other paths get nullopt, so this script answers only the matching ones.
    return [prefix, reply](const ServedRequest& request) -> std::optional<ServerReply> {
        if (request.path.startsWith(prefix))
            return reply;
        return std::nullopt;
    };
}

} // namespace

TEST_F(SyncApiTest, NoSecretIsWrittenInTheClear)
{
    const QString passphrase = QStringLiteral("correct horse battery staple");
    const SyncSession session = signIn();
    // The verifier is left empty because the stored one comes from the derived keys below.
    const KeyParameters parameters{newSalt(), 1000, {}};
    const SyncKeys keys = runTask(deriveSyncKeys(passphrase, parameters.salt, parameters.iterations));
    runTask(api->createKeyParameters({parameters.salt, parameters.iterations, keys.verifier}));
    // Setting the clock to the session's expiry makes the next call renew it. The renewed tokens
    // then join the secrets searched for.
    clock.set(session.expiresAt); // a refresh writes the session again
    runTask(api->keyParameters());
    const auto renewed = runTask(api->currentSession());
    ASSERT_TRUE(renewed);

    // Tokens and the passphrase are searched as UTF-8. The two keys are also searched as base64
    // and hex, so an encoded copy is caught too.
    const QList<QByteArray> secrets{
        session.accessToken.toUtf8(), session.refreshToken.toUtf8(), renewed->accessToken.toUtf8(),
        renewed->refreshToken.toUtf8(), passphrase.toUtf8(), keys.enc, keys.enc.toBase64(), keys.enc.toHex(),
        keys.mac, keys.mac.toBase64(), keys.mac.toHex(),
    };
    const auto rows = database->connection().query(
        "SELECT key, value FROM kv", [](const SqlRow& row) { return row.text("key") + "=" + row.text("value"); });
    // Guards against passing vacuously on an empty kv table.
    ASSERT_FALSE(rows.empty());
    // the database file and its write-ahead log, as bytes
    const QByteArray files = fileBytes(dir.file("olva.db")) + fileBytes(dir.file("olva.db-wal"));
    for (const QByteArray& secret : secrets) {
        // Only the first 16 hex characters (8 bytes) of a found secret are printed.
        EXPECT_FALSE(files.contains(secret)) << secret.toHex().left(16).toStdString();
        for (const QString& row : rows)
            EXPECT_FALSE(row.toUtf8().contains(secret)) << row.left(40).toStdString();
    }
    // The session is stored, just not in any of the clear forms above.
    EXPECT_TRUE(storedSession().has_value());
}

TEST_F(SyncApiTest, AHundredMegabyteReplyIsRefused)
{
    signIn();
    // A "[" followed by 100 copies of a 1,048,576-byte body of spaces and a closing "]": about 100
    // MiB that would parse as an empty array if read whole.
    ServerReply huge = ServerReply::json("[");
    huge.body = QByteArray(1024 * 1024, ' ');
    huge.repeat = 100;
    huge.suffix = "]";
    // The same refusal is expected whether the status is success or error.
    for (int status : {200, 500}) {
        huge.status = status;
        backend.script(answering("/rest/v1/", huge));
        EXPECT_EQ(syncFailureOf(api->keyParameters()), failure("server", S().errSyncReply)) << status;
        EXPECT_EQ(syncFailureOf(api->pull(0)), failure("server", S().errSyncReply)) << status;
    }
    // the session outlives a bad reply
    EXPECT_TRUE(runTask(api->currentSession()).has_value());
}

TEST_F(SyncApiTest, RepliesWithWrongTypesInEveryMemberFailWithTheirMessage)
{
    const QByteArray wrongSession =
        R"({"access_token":1,"refresh_token":["r"],"expires_at":"soon","expires_in":{},"user":{"id":7,"email":false}})";
    const SyncFailure badReply = failure("server", S().errSyncReply);
    // Unscripted, the backend rejects code "1" as a wrong code. Scripted, the same call fails as a
    // bad reply instead.
    EXPECT_EQ(syncFailureOf(api->verifyCode(email, "1")), failure("code", S().errWrongCode));
    backend.script(answering("/auth/v1/verify", ServerReply::json(wrongSession)));
    EXPECT_EQ(syncFailureOf(api->verifyCode(email, "1")), badReply);
    // verifyTokenHash meets the same reply on the verify path and is refused the same way.
    EXPECT_EQ(syncFailureOf(api->verifyTokenHash("magiclink", "h")), badReply);
    // one member wrong at a time
    for (const QByteArray& reply :
         {QByteArray(R"({"access_token":"a","refresh_token":"r","expires_at":"soon","user":{"id":"u"}})"),
          QByteArray(R"({"access_token":"a","refresh_token":"r","expires_in":"1h","user":{"id":"u"}})"),
          QByteArray(R"({"access_token":"a","refresh_token":"r","expires_at":1e300,"user":{"id":"u"}})"),
          QByteArray(R"({"access_token":"a","refresh_token":"r","expires_in":-5,"user":{"id":"u"}})"),
          QByteArray(R"({"access_token":"a","refresh_token":"r","user":"u"})"),
          QByteArray(R"({"access_token":"a","refresh_token":null,"user":{"id":"u"}})"),
          QByteArray(R"({"access_token":"","refresh_token":"r","user":{"id":"u"}})")}) {
        // In turn: expires_at as text, expires_in as text, an expires_at of 1e300, a negative
        // expires_in, user as a string, a null refresh token, and an empty access token.
        backend.script(answering("/auth/v1/verify", ServerReply::json(reply)));
        EXPECT_EQ(syncFailureOf(api->verifyCode(email, "1")), badReply) << reply.toStdString();
    }
    // None of the refused replies left a session behind.
    EXPECT_EQ(runTask(api->currentSession()), std::nullopt);

    // Clearing the script lets the real sign-in through.
    backend.script({});
    signIn();
    const struct {
        const char* path;
        QByteArray body;
    } cases[] = {
        {"/rest/v1/sync_keys", R"([{"salt":1,"iterations":"many","verifier":null}])"},
        {"/rest/v1/sync_keys", R"([{"salt":"c2FsdA==","iterations":150000.5,"verifier":"v"}])"},
        {"/rest/v1/sync_keys", R"([{"salt":"c2FsdA==","iterations":1e12,"verifier":"v"}])"},
        {"/rest/v1/sync_keys", R"(["salt"])"},
    };
    // Salt, iterations and verifier of the wrong type, fractional or 1e12 iterations, and a row
    // that is a string all fail as bad replies.
    for (const auto& test : cases) {
        backend.script(answering(test.path, ServerReply::json(test.body)));
        EXPECT_EQ(syncFailureOf(api->keyParameters()), badReply) << test.body.toStdString();
    }
    // A pull page whose cursor is text is refused.
    backend.script(answering("/rest/v1/rpc/", ServerReply::json(R"([{"cursor":"x"}])")));
    EXPECT_EQ(syncFailureOf(api->pull(0)), badReply);
    // Under the same script, push returns nullopt rather than throwing.
    EXPECT_EQ(runTask(api->push({{"verifier", "v"}})), std::nullopt);
    backend.script(answering("/functions/v1/", ServerReply::json(R"({"status":["approved"],"tokenHash":1})")));
    // A status that is not a string makes pairing unavailable.
    EXPECT_EQ(syncFailureOf(api->pairPoll("d")), failure("server", S().pairUnavailable));
    backend.script(answering("/functions/v1/",
                             ServerReply::json(R"({"status":"approved","tokenHash":1,"tokenType":[],"sealedKeys":{}})")));
    // With a valid status, members of the wrong type are dropped rather than failing the poll.
    const PairPoll poll = runTask(api->pairPoll("d"));
    EXPECT_EQ(poll.status, "approved");
    EXPECT_FALSE(poll.tokenHash || poll.tokenType || poll.sealedKeys);
    // The bad replies leave the signed-in session in place.
    EXPECT_TRUE(runTask(api->currentSession()).has_value());
}

TEST_F(SyncApiTest, ARedirectToAnotherHostNeverCarriesTheToken)
{
    // Records every request it gets, so the end of the test can show nothing reached it.
    HttpTestServer elsewhere([](const ServedRequest&) { return ServerReply::json("[]"); });
    const SyncSession session = signIn();
    const QString target = elsewhere.baseUrl() + "collect";
    // Each redirect status is refused on the data, auth and pull paths, each failing with its own
    // message.
    for (int status : {301, 302, 307, 308}) {
        backend.script(answering("/rest/v1/", ServerReply::redirect(target, status)));
        EXPECT_EQ(syncFailureOf(api->keyParameters()), failure("server", S().errReadSyncSettings)) << status;
        EXPECT_EQ(syncFailureOf(api->pull(0)), failure("server", S().errSyncSave)) << status;
        backend.script(answering("/auth/v1/", ServerReply::redirect(target, status)));
        EXPECT_EQ(syncFailureOf(api->verifyCode(email, "1")), failure("server", S().errVerifyCode)) << status;
    }
    // the same host on another name is another host as well
    backend.script(answering("/rest/v1/", ServerReply::redirect(backend.server().baseUrl("localhost") + "rest/v1/sync_keys")));
    EXPECT_EQ(syncFailureOf(api->keyParameters()), failure("server", S().errReadSyncSettings));
    // Neither the token nor any other request reached the other server.
    EXPECT_TRUE(elsewhere.requests().empty());
    // The backend saw only its own data and auth paths, never the redirect target's "collect"
    // path.
    for (const auto& request : backend.requests())
        EXPECT_TRUE(request.path.startsWith("/rest/v1/") || request.path.startsWith("/auth/v1/")) << request.path.toStdString();
    // The session is unchanged after all the refused redirects.
    EXPECT_EQ(runTask(api->currentSession()), session);
}

TEST_F(SyncApiTest, UnreachableSlowAndBrokenServicesAreOffline)
{
    signIn();
    // a port nobody listens on
    QTcpServer closed;
    // Listening, then closing at once, yields a local port with no listener.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const auto nowhere = clientFor(QStringLiteral("http://127.0.0.1:%1").arg(port));
    EXPECT_EQ(syncFailureOf(nowhere->sendCode(email)), failure("offline", S().errSyncOffline));

    // A 200 ms limit per phase, so the two stalls below end quickly. The fixture's own client
    // waits 2 seconds.
    IoJsonTransport quick(JsonTransportLimits{.phaseTimeoutMs = 200});
    SupabaseSyncApi impatient({backend.url(), FakeSyncBackend::publishableKey}, *sessions, quick.function());
    ServerReply stall = ServerReply::json("[]");
    stall.stall = true;
    backend.script(answering("/rest/v1/", stall));
    EXPECT_EQ(syncFailureOf(impatient.keyParameters()), failure("offline", S().errSyncTimeout));
    // the head arrives, the body stops half-way
    ServerReply halfBody = ServerReply::json(R"([{"salt":"c2FsdA==","iterations":1000,"verifier":"v"}])");
    // The reply head arrives, then the body stops after 10 bytes. This still counts as a timeout.
    halfBody.stallAfter = 10;
    backend.script(answering("/rest/v1/", halfBody));
    EXPECT_EQ(syncFailureOf(impatient.keyParameters()), failure("offline", S().errSyncTimeout));

    ServerReply hangUp;
    hangUp.hangUp = true;
    backend.script(answering("/rest/v1/", hangUp));
    // A dropped connection or a truncated body counts as offline, not as a timeout or a bad reply.
    EXPECT_EQ(syncFailureOf(api->keyParameters()), failure("offline", S().errSyncOffline));
    ServerReply truncated = ServerReply::json(R"([{"salt":"c2FsdA==","iterations":1000,"verifier":"v"}])");
    truncated.truncateAfter = 10;
    backend.script(answering("/rest/v1/", truncated));
    EXPECT_EQ(syncFailureOf(api->keyParameters()), failure("offline", S().errSyncOffline));
    // a body that is not strict UTF-8 is no body
    backend.script(answering("/rest/v1/", ServerReply::json("[{\"salt\":\"\xff\",\"iterations\":1,\"verifier\":\"v\"}]")));
    // The result is the same as having no key parameters, not an error, and the session is kept.
    EXPECT_EQ(runTask(api->keyParameters()), std::nullopt);
    EXPECT_TRUE(runTask(api->currentSession()).has_value());
}
