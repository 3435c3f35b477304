/*
 * `SyncApiTest` gives each test its own database, device key, fake backend and transport. Its
 * members are built in declaration order: the constructor opens the database first, then the
 * session store over its key values, then the client over that store. `syncFailureOf` runs a task
 * to its end and reduces the outcome to a `SyncFailure`, which compares by value. `PrintTo` makes
 * gtest print a mismatch as kind and message.
 */
#pragma once

// A sync client over a real database file, the device cipher and the scripted backend on
// 127.0.0.1, with the test clock as the wall clock.

#include "data/crypto/credential_cipher.h"
#include "data/storage/database.h"
#include "data/storage/key_value_store.h"
#include "data/storage/sqlite.h"
#include "data/sync/supabase_sync_api.h"
#include "data/sync/sync_error.h"
#include "support/event_loop.h"
#include "support/fake/fake_sync_backend.h"
#include "support/temp_data_dir.h"
#include "support/test_clock.h"

#include <gtest/gtest.h>
#include <memory>

// What a failed step raised: its kind and message, or a note that it raised something else.
struct SyncFailure {
    QString kind;
    QString message;
    bool operator==(const SyncFailure&) const = default;
};

inline void PrintTo(const SyncFailure& failure, std::ostream* out)
{
    *out << failure.kind.toStdString() << ": " << failure.message.toStdString();
}

// Gives three outcomes: a SyncError's kind name and message, "not a SyncError" with the
// exception's text, or "no failure" with an empty message.
template <class T>
SyncFailure syncFailureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const SyncError& error) {
        return {QString::fromLatin1(syncErrorKindName(error.kind())), error.message()};
    } catch (const std::exception& other) {
        return {QStringLiteral("not a SyncError"), QString::fromUtf8(other.what())};
    }
    return {QStringLiteral("no failure"), {}};
}

class SyncApiTest : public ::testing::Test {
protected:
    static constexpr auto email = "ann@example.com";

    SyncApiTest()
    {
        database = AppDatabase::open(dir.file("olva.db"));
        sessions = std::make_unique<SealedSessionStore>(database->keyValues(), cipher);
        api = clientFor(backend.url());
    }

    // Without a store, the client uses the fixture's session store. Every client shares the
    // fixture's transport, io.
    std::unique_ptr<SupabaseSyncApi> clientFor(const QString& baseUrl, SealedSessionStore* store = nullptr)
    {
        return std::make_unique<SupabaseSyncApi>(SyncApiSettings{baseUrl, FakeSyncBackend::publishableKey},
                                                 store ? *store : *sessions, io.function());
    }

    // Sends a code, then verifies the code the fake backend recorded for that address.
    SyncSession signIn(SupabaseSyncApi& client, const QString& address = email)
    {
        runTask(client.sendCode(address));
        return runTask(client.verifyCode(address, backend.codeFor(address)));
    }
    SyncSession signIn() { return signIn(*api); }

    // Reads the raw value under the session store's key in the kv table, as stored rather than
    // unsealed.
    std::optional<QString> storedSession() { return database->keyValues().get(SealedSessionStore::key); }

    TempDataDir dir;
    TestClock clock;
    FileKeyCredentialCipher cipher{dir.file("device.key")};
    std::unique_ptr<AppDatabase> database;
    FakeSyncBackend backend;
    // A 2-second limit per phase, so a stalled reply ends the test quickly instead of hanging it.
    IoJsonTransport io{JsonTransportLimits{.phaseTimeoutMs = 2'000}};
    std::unique_ptr<SealedSessionStore> sessions;
    std::unique_ptr<SupabaseSyncApi> api;
};
