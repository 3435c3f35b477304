#pragma once

// The viewer profiles of this installation (kept in the key-value store) and each profile's watch
// progress (the "progress" table). Local changes are validated and journalled; changes from the
// viewer's other devices arrive through the remote entry points, unjournalled. Every write runs
// under one lock, in call order, so two read-modify-writes of the list never interleave.

#include "core/models.h"
#include "core/mutex.h"
#include "data/profiles/profile_rules.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AppDatabase;
class SqliteKeyValueStore;
class SyncJournal;

class UserRepository {
public:
    using Listener = std::function<void()>;
    using Unsubscribe = std::function<void()>;

    UserRepository(AppDatabase& database, SqliteKeyValueStore& keyValues);
    UserRepository(const UserRepository&) = delete;
    UserRepository& operator=(const UserRepository&) = delete;

    // The change journal; the sync engine replaces the no-op journal once it exists.
    void setJournal(SyncJournal& journal) { journal_ = &journal; }

    // Read from the store on every call: the profiles of the stored list that can be read.
    std::vector<Profile> profiles() const;
    // Called after every local or remote change of the list, in the order they subscribed.
    Unsubscribe onProfilesChanged(Listener listener);

    // Creates a profile (no id) or edits one; the saved profile. ValidationError on a broken rule.
    QCoro::Task<Profile> saveProfile(std::optional<QString> id, QString name, int avatar);
    // Removes the profile with its favorites and progress.
    QCoro::Task<void> deleteProfile(QString id, bool journal = true);

    // Every profile's progress, newest first.
    QCoro::Task<std::vector<PlaybackProgress>> progress();
    QCoro::Task<void> saveProgress(PlaybackProgress progress);
    // Sets the title's position back to 0 with a later time, so the reset wins on every device.
    QCoro::Task<void> forgetProgress(QString profileId, CatalogItem item);

    // The sync engine's entry points.
    QCoro::Task<void> applyRemoteProfile(QString id, QString name, int avatar);
    QCoro::Task<void> applyRemoteProgress(PlaybackProgress progress);

private:
    Profile saveProfileLocked(const std::optional<QString>& id, const QString& name, int avatar);
    void deleteProfileLocked(const QString& id, bool journal);
    void saveProgressLocked(const PlaybackProgress& progress);
    void forgetProgressLocked(const QString& profileId, const CatalogItem& item);
    void applyRemoteProfileLocked(const QString& id, const QString& name, int avatar);
    void applyRemoteProgressLocked(const PlaybackProgress& progress);

    bool exists(const QString& profileId) const;
    void store(const std::vector<Profile>& profiles);
    void announce();

    struct Entry {
        quint64 id;
        Listener listener;
    };

    AppDatabase& database_;
    SqliteKeyValueStore& keyValues_;
    SyncJournal* journal_;
    Mutex lock_;
    std::vector<Entry> listeners_;
    quint64 nextListener_ = 0;
};
