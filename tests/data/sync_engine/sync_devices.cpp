/*
 * Builds each test device as a complete Services graph over its own temporary directory and test
 * clock, and drives it the way the app would. Constructors open the graph at once. restart tears
 * the graph down and reopens it over the same directory. settle pumps the event loop until the
 * engine is neither syncing nor busy and no playlist is still importing, so sync, unlock and the
 * destructor leave finished results behind.
 */
#include "sync_devices.h"

#include "data/sync/sync_session.h"
#include "support/event_loop.h"
#include "support/fake/fake_sync_backend.h"
#include "sync_stack/sync_stack.h"

#include <QUuid>
#include <gtest/gtest.h>

QString newAccountEmail()
{
    // Id128 prints the UUID as 32 hex digits with no braces or dashes; twelve of them keep
    // addresses apart across tests.
    return "engine-" + QUuid::createUuid().toString(QUuid::Id128).left(12) + "@example.test";
}

Device::Device(SyncApiSettings settings, Mailbox mailbox, std::optional<qint64> wallStartMs)
    : settings_(std::move(settings)), mailbox_(std::move(mailbox)), clock_(wallStartMs)
{
    open();
}

// An empty baseUrl means the stack's own address. The mailbox holds the stack by reference, so the
// stack must outlive the device.
Device::Device(SyncStack& stack, QString baseUrl)
    : Device(SyncApiSettings{baseUrl.isEmpty() ? stack.baseUrl() : baseUrl, QString::fromLatin1(stack.publishableKey())},
             [&stack](const QString& email) { return stack.latestCode(email); })
{
}

Device::Device(FakeSyncBackend& backend, std::optional<qint64> wallStartMs)
    : Device(SyncApiSettings{backend.url(), QString::fromLatin1(FakeSyncBackend::publishableKey)},
             [&backend](const QString& email) { return backend.codeFor(email); }, wallStartMs)
{
}

Device::~Device()
{
    // Settling first lets in-flight runs and imports finish before the engine stops.
    settle();
    services_->syncEngine.stop();
}

void Device::open()
{
    ServicesOptions options;
    options.dataDirectory = dir_.path();
    options.clock = &clock_;
    options.metadataUrl = QString();
    options.sync = settings_;
    services_ = runTask(Services::create(std::move(options)));
}

void Device::restart()
{
    // The old graph is released before the new one opens, while dir_ keeps the same files. open
    // does not start the engine, hence the start afterwards.
    settle();
    services_->syncEngine.stop();
    services_.reset();
    open();
    runTask(services_->syncEngine.start());
}

void Device::settle()
{
    auto idle = [this] {
        if (services_->syncEngine.status().syncing || services_->syncEngine.status().busy)
            return false;
        for (const Playlist& playlist : runTask(services_->playlists.playlists()))
            if (playlist.syncing)
                return false;
        return true;
    };
    processEventsUntil(idle, 30000);
}

void Device::sync()
{
    runTask(services_->syncEngine.syncNow());
    settle();
}

void Device::signIn(const QString& email)
{
    runTask(engine().sendCode(email));
    // A failed ASSERT returns from signIn, so verifyCode runs only once a code was sent.
    ASSERT_EQ(status().phase, SyncPhase::codeSent) << status().error.value_or("").toStdString();
    runTask(engine().verifyCode(mailbox_(email)));
}

void Device::signInAs(const Device& other)
{
    // The session is read through the other device's store and cipher and saved through this
    // one's, so no second e-mailed code is needed.
    SealedSessionStore theirs(other->keyValues, other->cipher);
    const std::optional<SyncSession> session = runTask(theirs.load());
    ASSERT_TRUE(session);
    SealedSessionStore mine(services_->keyValues, services_->cipher);
    runTask(mine.save(*session));
    runTask(engine().start());
}

void Device::unlock(const QString& passphrase)
{
    runTask(engine().unlock(passphrase));
    settle();
}

QString Device::addPlaylist(const FakeProvider& provider, const QString& name)
{
    const PlaylistInput input{name, provider.baseUrl(), provider.username, provider.password, true,
                              PlaylistType::xtream, std::nullopt};
    return runTask(services_->playlists.add(input));
}

Profile Device::addProfile(const QString& name, int avatar)
{
    return runTask(services_->users.saveProfile(std::nullopt, name, avatar));
}

CatalogItem Device::movie(const QString& playlistId, int index)
{
    // Ordering by id makes an index name the same movie on every device; at throws when the
    // catalog has fewer movies than index + 1.
    const auto ids = services_->database.connection().query(
        "SELECT id FROM items WHERE playlistId = ? AND kind = 'MOVIE' ORDER BY id",
        [](const SqlRow& row) { return row.text("id"); }, playlistId);
    return runTask(services_->playlists.item(ids.at(index))).value();
}

QString Device::playlistNamed(const QString& name)
{
    for (const Playlist& playlist : runTask(services_->playlists.playlists()))
        if (playlist.name == name)
            return playlist.id;
    // Empty when no playlist has the name.
    return {};
}
