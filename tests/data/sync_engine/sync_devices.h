#pragma once

// Devices of one sync account for engine tests: each a whole app graph over its own data directory
// (its own database and device key), the real transport, talking to the sync backend's local
// stack and, for playlists, to one fake provider.

#include "data/browsing/browsing_repository.h"
#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/storage/database.h"
#include "data/sync/supabase_sync_api.h"
#include "data/sync_engine/sync_engine.h"
#include "state/services.h"
#include "state/services_options.h"
#include "support/fake/fake_provider.h"
#include "support/test_clock.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

class SyncStack;
class FakeSyncBackend;

class Device {
public:
    // The code e-mailed to an address.
    using Mailbox = std::function<QString(const QString& email)>;

    // On the stack; `baseUrl` overrides its address (a relay in front of it).
    explicit Device(SyncStack& stack, QString baseUrl = {});
    // On the scripted backend; with a start time the wall clock is the test's.
    explicit Device(FakeSyncBackend& backend, std::optional<qint64> wallStartMs = std::nullopt);
    Device(SyncApiSettings settings, Mailbox mailbox, std::optional<qint64> wallStartMs = std::nullopt);
    TestClock& clock() { return clock_; }
    ~Device();

    Services* operator->() const { return services_.get(); }
    SyncEngine& engine() const { return services_->syncEngine; }
    const SyncStatus& status() const { return engine().status(); }

    // Ends the app as a process end would, and starts it again over the same directory.
    void restart();
    // Waits for the engine's runs and for catalog imports it started.
    void settle();
    void sync();

    // E-mail code sign-in (first device of an account) and the passphrase.
    void signIn(const QString& email);
    // Signs in with another device's stored session (codes go out once a minute per address).
    void signInAs(const Device& other);
    void unlock(const QString& passphrase);

    // What a viewer does.
    QString addPlaylist(const FakeProvider& provider, const QString& name = QStringLiteral("Home"));
    Profile addProfile(const QString& name, int avatar = 1);
    // A movie of the playlist's catalog.
    CatalogItem movie(const QString& playlistId, int index = 0);
    QString playlistNamed(const QString& name);

private:
    void open();

    SyncApiSettings settings_;
    Mailbox mailbox_;
    QTemporaryDir dir_;
    TestClock clock_;
    std::unique_ptr<Services> services_;
};

// A fresh address per test: accounts never meet.
QString newAccountEmail();
