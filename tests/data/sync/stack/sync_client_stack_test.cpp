// The sync client against the real backend on this machine: PostgreSQL with the backend's
// migrations behind the local gateway, reached over HTTP as a device reaches the hosted one.

#include "core/clock.h"
#include "data/crypto/credential_cipher.h"
#include "data/storage/database.h"
#include "data/sync/supabase_sync_api.h"
#include "data/sync/sync_error.h"
#include "data/sync/sync_wire.h"
#include "support/event_loop.h"
#include "support/temp_data_dir.h"
#include "sync_stack/sync_stack.h"
#include "text/message_table.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One device: its own database, device key and client.
struct Device {
    // Members are initialised in declaration order, not in the order written here. The
    // initialisers below rely on dir, cipher and transport being declared above database, sessions
    // and api.
    explicit Device(SyncStack& stack)
        : database(AppDatabase::open(dir.file("olva.db"))),
          sessions(database->keyValues(), cipher),
          api({stack.baseUrl(), QString::fromLatin1(stack.publishableKey())}, sessions, transport.function())
    {
    }

    TempDataDir dir;
    FileKeyCredentialCipher cipher{dir.file("device.key")};
    std::unique_ptr<AppDatabase> database;
    SealedSessionStore sessions;
    IoJsonTransport transport;
    SupabaseSyncApi api;
};

QString newEmail()
{
    // A fresh address per call, built from 12 hex characters of a random UUID, so accounts left on
    // the shared stack by other runs never collide.
    return "client-" + QUuid::createUuid().toString(QUuid::Id128).left(12) + "@example.test";
}

SyncSession signIn(SyncStack& stack, Device& device, const QString& email)
{
    // The code is not returned to the client. It is read back from the local stack's record for
    // that address.
    runTask(device.api.sendCode(email));
    return runTask(device.api.verifyCode(email, stack.latestCode(email)));
}

// Returns the kind of the SyncError the task throws, and records a test failure when the task
// completes. Exceptions of any other type pass through.
SyncErrorKind failureKind(QCoro::Task<void> task)
{
    try {
        runTask(std::move(task));
    } catch (const SyncError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no SyncError";
    return SyncErrorKind::server;
}

// A push whose reply is dropped.
QCoro::Task<void> pushed(SupabaseSyncApi* api, QJsonObject changes)
{
    auto pushing = api->push(changes);
    co_await std::move(pushing);
}

} // namespace

TEST(SyncClientOnTheBackend, SignsInCreatesKeysPushesPullsAndResets)
{
    SyncStack& stack = SyncStack::shared();
    const QString email = newEmail();
    Device laptop(stack);
    Device desktop(stack);

    const SyncSession session = signIn(stack, laptop, email);
    EXPECT_EQ(session.email, email);
    EXPECT_GT(session.expiresAt, nowMs());
    // A new account has no key parameters until a device creates them.
    EXPECT_EQ(runTask(laptop.api.keyParameters()), std::nullopt);

    const QString salt = newSalt();
    const SyncKeys keys = runTask(deriveSyncKeys("a long passphrase", salt, SyncCrypto::newAccountIterations));
    const KeyParameters parameters{salt, SyncCrypto::newAccountIterations, keys.verifier};
    // The first create on the account returns true.
    EXPECT_TRUE(runTask(laptop.api.createKeyParameters(parameters)));

    // the second device (on the same account: codes are one a minute per address) finds them and
    // derives the same keys
    runTask(desktop.sessions.save(session));
    // A second create returns false. The next lines show the laptop's parameters are kept.
    EXPECT_FALSE(runTask(desktop.api.createKeyParameters({newSalt(), 150'000, "other"})));
    const auto found = runTask(desktop.api.keyParameters());
    ASSERT_EQ(found, parameters);
    const SyncKeys desktopKeys = runTask(deriveSyncKeys("a long passphrase", found->salt, found->iterations));
    // The same passphrase with the same salt and iteration count gives keys equal to the laptop's.
    EXPECT_EQ(desktopKeys, keys);

    const QString playlistId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const PlaylistSecret login{"Home", "http://tv.example:8080", "ann", "secret"};
    // In order: the verifier, one profile, one playlist with its fingerprint and sealed login, and
    // settings pointing at that playlist.
    const SyncWire::AccountChanges account{
        keys.verifier,
        {{"profile-1", "Ann", 3, 1000, false}},
        {{playlistId, playlistFingerprint(keys, login.url, login.username),
          runTask(sealPlaylist(keys, playlistId, login)), 1000, false}},
        SyncWire::Settings{playlistId, 1000},
    };
    const auto reply = runTask(laptop.api.push(account.toJson()));
    ASSERT_TRUE(reply);
    const SyncWire::ProfileChanges progress{
        keys.verifier, {{"profile-1", playlistId, "movie:42", ContentKind::MOVIE, 60'000, 5'400'000, 1001}}};
    runTask(laptop.api.push(progress.toJson()));

    // Pulling from cursor 0 on the other device returns what the laptop pushed. The playlist can
    // only be opened with keys derived from the passphrase.
    const SyncWire::PullPage page = SyncWire::PullPage::fromJson(runTask(desktop.api.pull(0)));
    EXPECT_EQ(page.verifier, keys.verifier);
    EXPECT_EQ(page.skippedRows, 0);
    ASSERT_EQ(page.playlists.size(), 1);
    EXPECT_EQ(runTask(openPlaylist(desktopKeys, page.playlists[0].id, page.playlists[0].payload)), login);
    EXPECT_EQ(page.progress, progress.progress);
    EXPECT_EQ(page.settings, account.settings);
    // Pulling again from the returned cursor gives no further progress, and more is false.
    const SyncWire::PullPage after = SyncWire::PullPage::fromJson(runTask(desktop.api.pull(page.cursor)));
    EXPECT_TRUE(after.progress.isEmpty());
    EXPECT_FALSE(after.more);

    // a push under a verifier the account no longer has
    EXPECT_EQ(failureKind(pushed(&desktop.api, SyncWire::ProfileChanges{"stale"}.toJson())), SyncErrorKind::keyChanged);

    // Reset removes the account's key parameters, which the other device then sees.
    runTask(laptop.api.reset());
    EXPECT_EQ(runTask(desktop.api.keyParameters()), std::nullopt);

    runTask(laptop.api.signOut());
    EXPECT_EQ(runTask(laptop.api.currentSession()), std::nullopt);
    // Once signed out, an authenticated call fails with the auth kind.
    EXPECT_EQ(failureKind(laptop.api.reset()), SyncErrorKind::auth);
}

TEST(SyncClientOnTheBackend, RefusesAWrongCodeAndRenewsAnExpiredToken)
{
    SyncStack& stack = SyncStack::shared();
    Device device(stack);
    const QString email = newEmail();
    runTask(device.api.sendCode(email));
    try {
        runTask(device.api.verifyCode(email, "000000"));
        ADD_FAILURE() << "a wrong code signed in";
    } catch (const SyncError& error) {
        EXPECT_EQ(error.kind(), SyncErrorKind::code);
        EXPECT_EQ(error.message(), S().errWrongCode);
    }
    // A wrong code does not use up the right one, which still signs in afterwards.
    const SyncSession session = runTask(device.api.verifyCode(email, stack.latestCode(email)));

    // the same device a minute before expiry: the next call renews first
    Device restarted(stack);
    SyncSession nearlyExpired = session;
    // 30 seconds left, which is less than the minute the expiry check below requires.
    nearlyExpired.expiresAt = nowMs() + 30'000;
    runTask(restarted.sessions.save(nearlyExpired));
    // This call renews the session before it reads the key parameters.
    EXPECT_EQ(runTask(restarted.api.keyParameters()), std::nullopt);
    const auto renewed = runTask(restarted.api.currentSession());
    ASSERT_TRUE(renewed);
    EXPECT_NE(renewed->refreshToken, session.refreshToken);
    EXPECT_EQ(renewed->email, email);
    // The renewed session has a new refresh token, the same email, and more than a minute to run.
    EXPECT_GT(renewed->expiresAt, nowMs() + 60'000);
}
