// Two app instances on one sync account, against the backend's local stack (PostgreSQL behind the
// gateway): what one device changes reaches the other, conflicts settle the same way on both, and
// the provider login never reaches the server in the clear.

#include "data/settings/preferences.h"
#include "data/storage/key_value_store.h"
#include "data/settings/profile_settings.h"
#include "support/event_loop.h"
#include "sync_devices.h"
#include "tcp_relay.h"
#include "sync_stack/sync_stack.h"
#include "text/message_table.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {
// Shared by both devices of an account; Pair unlocks each with it.
const QString passphrase = QStringLiteral("correct horse battery");

// Two devices signed in and unlocked on a new account.
struct Pair {
    // Members initialize in declaration order: the stack reference, a fresh email and the provider
    // exist before either device. On destruction both devices go before the provider.
    Pair() : stack(SyncStack::shared()), laptop(stack), desktop(stack)
    {
        laptop.signIn(email);
        laptop.unlock(passphrase);
        // The desktop reuses the laptop's stored session instead of a second e-mailed code.
        desktop.signInAs(laptop);
        desktop.unlock(passphrase);
    }
    SyncStack& stack;
    QString email = newAccountEmail();
    FakeProvider provider;
    Device laptop;
    Device desktop;
};

std::vector<QString> profileNames(const Device& device)
{
    std::vector<QString> names;
    for (const Profile& profile : device->users.profiles())
        names.push_back(profile.name);
    // Sorted so two devices compare equal whatever order profiles() returns.
    std::sort(names.begin(), names.end());
    return names;
}

// Distinct millisecond stamps for edits that must be ordered.
void nextMillisecond()
{
    // Sleeping 3 ms puts the next edit on a later millisecond than the previous one.
    QThread::msleep(3);
}
} // namespace

TEST(SyncEngineOnTheBackend, EverythingMadeOnOneDeviceAppearsOnTheOther)
{
    Pair pair;
    // The streamed error text explains a failed phase.
    ASSERT_EQ(pair.laptop.status().phase, SyncPhase::ready) << pair.laptop.status().error.value_or("").toStdString();
    ASSERT_EQ(pair.desktop.status().phase, SyncPhase::ready) << pair.desktop.status().error.value_or("").toStdString();
    Device& laptop = pair.laptop;
    const QString playlistId = laptop.addPlaylist(pair.provider);
    const Profile kids = laptop.addProfile(QStringLiteral("Kids"), 3);
    const CatalogItem movie = laptop.movie(playlistId);
    runTask(laptop->browsing.setFavorite(kids.id, movie, true));
    runTask(laptop->users.saveProgress({kids.id, playlistId, movie.id, movie.kind, 60'000, 600'000, nowMs()}));
    laptop->playbackPreferences.save(kids.id, PlaybackPreferences{.speed = 1.5});
    SortPreferences sort;
    sort.movies = LibrarySort{CategorySort::name, TitleSort::year};
    laptop->sortPreferences.save(kids.id, sort);
    laptop->profileSettings.saveLanguage(kids.id, QStringLiteral("de"));
    // The active playlist choice is among what syncs.
    laptop->activePlaylist.select(playlistId);
    // One sync pushes every change above; the desktop then pulls them in one run.
    laptop.sync();

    Device& desktop = pair.desktop;
    desktop.sync();
    EXPECT_EQ(desktop.status().error, std::nullopt);
    ASSERT_TRUE(desktop->database.playlist(playlistId));
    EXPECT_EQ(desktop->database.playlist(playlistId)->name, QStringLiteral("Home"));
    EXPECT_EQ(desktop->activePlaylist.get(), playlistId);
    const auto profiles = desktop->users.profiles();
    // The whole profile must match, name and avatar 3 included.
    ASSERT_TRUE(std::any_of(profiles.begin(), profiles.end(), [&](const Profile& p) { return p == kids; }));
    EXPECT_EQ(runTask(desktop->browsing.favoriteIds(kids.id)), QSet<QString>{movie.id});
    const auto progress = desktop->database.progress(kids.id, playlistId, movie.id, movie.kind);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->positionMs, 60'000);
    EXPECT_EQ(desktop->playbackPreferences.read(kids.id).speed, 1.5);
    EXPECT_EQ(desktop->sortPreferences.read(kids.id), sort);
    EXPECT_EQ(desktop->profileSettings.language(kids.id), QStringLiteral("de"));
    // the desktop imported the provider's catalog itself
    EXPECT_EQ(desktop.movie(playlistId).id, movie.id);
    // nothing applied from the laptop went back out as a change of the desktop's own
    EXPECT_TRUE(desktop.engine().outbox().empty());

    // the login travels sealed: no column of any synced row holds the password or user name
    for (const char* table : {"sync.playlists", "sync.profiles", "sync.settings", "sync.favorites", "sync.progress"}) {
        // t::text renders a whole row as text, so the patterns search every column at once.
        // scalar() returns the count as text, hence "0".
        const QByteArray query = QByteArray("select count(*) from ") + table + " t where t::text like $1 or t::text like $2";
        // Each pattern wraps the value in % wildcards so it matches anywhere in the row.
        EXPECT_EQ(pair.stack.sql(query, {"%" + pair.provider.password.toUtf8() + "%",
                                         "%" + pair.provider.username.toUtf8() + "%"}).scalar(), "0") << table;
    }
}

TEST(SyncEngineOnTheBackend, ConcurrentEditsSettleOnTheLaterOneAndDeletionsTravel)
{
    Pair pair;
    const Profile kids = pair.laptop.addProfile(QStringLiteral("Kids"));
    pair.laptop.sync();
    pair.desktop.sync();
    // Both devices start from the same Kids row.
    ASSERT_EQ(profileNames(pair.desktop), profileNames(pair.laptop));

    runTask(pair.laptop->users.saveProfile(kids.id, QStringLiteral("Kids early"), 2));
    nextMillisecond();
    runTask(pair.desktop->users.saveProfile(kids.id, QStringLiteral("Kids late"), 4));
    // the laptop pushes first; the desktop's later edit wins there and then on the laptop
    pair.laptop.sync();
    pair.desktop.sync();
    pair.laptop.sync();
    for (Device* device : {&pair.laptop, &pair.desktop})
        EXPECT_EQ(profileNames(*device), std::vector<QString>{QStringLiteral("Kids late")});

    runTask(pair.desktop->users.deleteProfile(kids.id));
    pair.desktop.sync();
    pair.laptop.sync();
    EXPECT_TRUE(pair.laptop->users.profiles().empty());
    // Applying the remote deletion leaves nothing of the laptop's own to push.
    EXPECT_TRUE(pair.laptop.engine().outbox().empty());
}

TEST(SyncEngineOnTheBackend, TheSameLoginAddedOnBothDevicesEndsAsOnePlaylist)
{
    Pair pair;
    // Same provider login, different names on each device.
    const QString first = pair.laptop.addPlaylist(pair.provider, QStringLiteral("Home"));
    const QString second = pair.desktop.addPlaylist(pair.provider, QStringLiteral("Living room"));
    // The desktop's active choice points at its own copy before the copies merge.
    pair.desktop->activePlaylist.select(second);
    pair.laptop.sync();
    pair.desktop.sync();
    pair.laptop.sync();
    for (Device* device : {&pair.laptop, &pair.desktop})
        EXPECT_EQ(runTask((*device)->playlists.playlists()).size(), 1u);
    const QString kept = runTask(pair.desktop->playlists.playlists()).front().id;
    // The selection follows the copy that was kept.
    EXPECT_EQ(pair.desktop->activePlaylist.get(), kept);
    // both copies are one record now: a rename on the desktop reaches the laptop's
    PlaylistInput renamed = runTask(pair.desktop->playlists.editable(kept));
    renamed.name = QStringLiteral("Den");
    runTask(pair.desktop->playlists.update(kept, renamed));
    pair.desktop.sync();
    pair.laptop.sync();
    // The laptop still finds the merged playlist under its own id, first.
    EXPECT_EQ(pair.laptop->database.playlist(first)->name, QStringLiteral("Den"));
    EXPECT_EQ(runTask(pair.laptop->playlists.playlists()).size(), 1u);
}

TEST(SyncEngineOnTheBackend, APassphraseResetElsewhereLocksThisDeviceUntilTheNewOneIsEntered)
{
    Pair pair;
    pair.laptop.addProfile(QStringLiteral("Kids"));
    pair.laptop.sync();
    pair.desktop.sync();

    // resetAccount clears the passphrase, so the desktop must set a new one.
    runTask(pair.desktop.engine().resetAccount());
    EXPECT_EQ(pair.desktop.status().passphraseExists, false);
    const QString renewed = QStringLiteral("a brand new passphrase");
    pair.desktop.unlock(renewed);
    ASSERT_EQ(pair.desktop.status().phase, SyncPhase::ready);

    // The laptop learns of the change on its next run and locks with errKeyChanged. The old
    // passphrase is refused and the new one unlocks.
    pair.laptop.sync();
    EXPECT_EQ(pair.laptop.status().phase, SyncPhase::locked);
    EXPECT_EQ(pair.laptop.status().error, S().errKeyChanged);
    EXPECT_EQ(pair.laptop.status().passphraseExists, true);
    pair.laptop.unlock(passphrase);
    EXPECT_EQ(pair.laptop.status().phase, SyncPhase::locked);
    EXPECT_EQ(pair.laptop.status().error, S().errWrongPassphrase);
    pair.laptop.unlock(renewed);
    EXPECT_EQ(pair.laptop.status().phase, SyncPhase::ready);
    pair.laptop.sync();
    // Once unlocked, the laptop's profiles match the desktop's again.
    EXPECT_EQ(profileNames(pair.desktop), profileNames(pair.laptop));
}

TEST(SyncEngineOnTheBackend, ARunEndedBetweenPushAndAcknowledgementLosesAndRepeatsNothing)
{
    Pair pair;
    const QString playlistId = pair.laptop.addPlaylist(pair.provider);
    const Profile kids = pair.laptop.addProfile(QStringLiteral("Kids"));
    pair.laptop.sync();
    // Three favorites need at least three movies in the provider's catalog.
    for (int i = 0; i < 3; ++i)
        runTask(pair.laptop->browsing.setFavorite(kids.id, pair.laptop.movie(playlistId, i), true));
    // the outbox as it stood when the push went out, as a process killed before the reply leaves it
    const std::optional<QString> unacknowledged = pair.laptop->keyValues.get(QStringLiteral("olva_sync:outbox"));
    // This run pushes and acknowledges the three favorites.
    pair.laptop.sync();
    // Writing the saved value back restores the outbox as it stood before the acknowledgement.
    pair.laptop->keyValues.set(QStringLiteral("olva_sync:outbox"), *unacknowledged);
    pair.laptop.restart();
    // restart loads the three entries from storage.
    ASSERT_EQ(pair.laptop.engine().outbox().size(), 3);
    // Pushing them again must not add server rows: the count below is still three.
    pair.laptop.sync();
    EXPECT_TRUE(pair.laptop.engine().outbox().empty());

    pair.desktop.sync();
    EXPECT_EQ(runTask(pair.desktop->browsing.favoriteIds(kids.id)).size(), 3);
    // Counts the account's rows by joining sync.favorites to auth.users on the user id.
    EXPECT_EQ(pair.stack.sql("select count(*) from sync.favorites f join auth.users u on u.id = f.user_id "
                             "where u.email = $1",
                             {pair.email.toUtf8()})
                  .scalar(),
              "3");
}

TEST(SyncEngineOnTheBackend, AnOfflineBackendKeepsTheOutboxUntilItReturns)
{
    SyncStack& stack = SyncStack::shared();
    // The laptop reaches the gateway only through the relay, so goOffline cuts it off while the
    // stack keeps running.
    TcpRelay relay(stack.gateway().port());
    const QString email = newAccountEmail();
    // Declared after relay, so the relay outlives the laptop's closing settle.
    Device laptop(stack, relay.baseUrl());
    laptop.signIn(email);
    laptop.unlock(passphrase);
    ASSERT_EQ(laptop.status().phase, SyncPhase::ready);

    relay.goOffline();
    const Profile kids = laptop.addProfile(QStringLiteral("Kids"));
    // The run fails but leaves the device ready, with the profile still queued.
    laptop.sync();
    EXPECT_EQ(laptop.status().phase, SyncPhase::ready);
    EXPECT_TRUE(laptop.status().error.has_value());
    EXPECT_TRUE(laptop.engine().outbox().contains(JournalKeys::profile(kids.id)));

    relay.goOnline();
    laptop.sync();
    EXPECT_EQ(laptop.status().error, std::nullopt);
    EXPECT_TRUE(laptop.engine().outbox().empty());
    // A new device talking to the stack directly, signed in from the laptop's session. It can only
    // see Kids if the push after reconnecting reached the server.
    Device desktop(stack);
    desktop.signInAs(laptop);
    desktop.unlock(passphrase);
    EXPECT_EQ(profileNames(desktop), std::vector<QString>{QStringLiteral("Kids")});
}
