#pragma once

// Keeps profiles, playlists (their logins sealed end to end), the active playlist, watch progress,
// favorites, playback and sort preferences and profile settings in step between the devices of
// one sync account.
//
// It is the change journal of every store and repository holding shared data: each local change
// lands in the outbox ("olva_sync:outbox") and is pushed soon after (30 s for watch progress,
// 1.5 s for anything else; a pending push is never postponed), then remote changes are pulled and
// applied through the same repositories without journalling. A run also happens every 60 s and on
// `onForeground` when the last one is over 15 s old.
//
// The app model drives it with the commands below, one viewer step at a time (a step asked for
// while `status().busy` is dropped), and shows `status()`; `subscribe` tells it when that changes.
//   signedOut --sendCode--> codeSent --verifyCode--> locked --unlock--> ready
//   codeSent --cancelCode--> signedOut; any --signOut--> signedOut
//   locked --resetAccount--> locked with no passphrase (the next unlock creates one)
//   ready --passphrase reset on another device--> locked (enter the new passphrase)
// Failures of steps and runs never escape: they end in `status().error`.

#include "core/lifetime.h"
#include "core/mutex.h"
#include "data/sync/sync_crypto.h"
#include "data/sync/sync_journal.h"
#include "data/sync/sync_session.h"
#include "data/sync_engine/sync_key_store.h"
#include "data/sync_engine/sync_state.h"
#include "data/sync_engine/sync_status.h"

#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ActivePlaylistStore;
class AppDatabase;
class BrowsingRepository;
class FileKeyCredentialCipher;
class PlaybackPreferencesStore;
class PlaylistRepository;
class ProfileSettingsStore;
class SortPreferencesStore;
class SqliteKeyValueStore;
class SupabaseSyncApi;
class UserRepository;
class QTimer;
namespace SyncWire {
struct PullPage;
struct PushReply;
}

// What the engine works through. The callbacks: start importing a playlist that arrived or whose
// login changed (and its guide), and forget a playlist's refresh back-off.
struct SyncEngineParts {
    SupabaseSyncApi& api;
    FileKeyCredentialCipher& cipher;
    SqliteKeyValueStore& keyValues;
    AppDatabase& database;
    UserRepository& users;
    PlaylistRepository& playlists;
    BrowsingRepository& browsing;
    ActivePlaylistStore& activePlaylist;
    PlaybackPreferencesStore& playbackPreferences;
    SortPreferencesStore& sortPreferences;
    ProfileSettingsStore& profileSettings;
    std::function<void(QString playlistId)> importPlaylist;
    std::function<void(QString playlistId)> forgetSchedule;
};

class SyncEngine final : public SyncJournal {
public:
    static constexpr qint64 periodMs = 60'000;
    static constexpr qint64 progressPushDelayMs = 30'000;
    static constexpr qint64 pushDelayMs = 1'500;
    static constexpr qint64 foregroundGapMs = 15'000;
    static constexpr int batchKeys = 250;

    using Listener = std::function<void()>;
    using Unsubscribe = std::function<void()>;

    explicit SyncEngine(SyncEngineParts parts);
    ~SyncEngine() override;
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    const SyncStatus& status() const { return status_; }
    // Called with no arguments after every status change.
    Unsubscribe subscribe(Listener listener);

    // Decides the phase from the stored session and keys; in `ready` it starts the timers and a run.
    QCoro::Task<void> start();
    // Cancels the periodic and the push timer.
    void stop();

    // Steps (each sets `busy`; a failure lands in `error`).
    // Sends a sign-in code to the address (trimmed, lower-cased); phase codeSent.
    QCoro::Task<void> sendCode(QString email);
    void cancelCode();
    // Blanks inside the code are ignored. Ends in `ready` when this device holds the account's
    // keys, else `locked`.
    QCoro::Task<void> verifyCode(QString code);
    // A pairing approval's one-time sign-in, with the keys the approving device sent if any.
    QCoro::Task<void> signInWithPairing(QString tokenType, QString tokenHash, std::optional<SyncKeys> keys);
    // Creates the passphrase on the account's first device (8 characters at least), or checks it.
    QCoro::Task<void> unlock(QString passphrase);
    // Forgets this device's sync data; local profiles, playlists and history stay.
    QCoro::Task<void> signOut();
    // Erases the account's synced data and passphrase on the backend (forgotten passphrase).
    QCoro::Task<void> resetAccount();

    // One run (push, then pull) after any run in progress; nothing unless `ready`.
    QCoro::Task<void> syncNow();
    void onForeground();

    // The journal: the record changed at `timestamp`. Dropped while no keys are unlocked.
    void record(const QString& key, qint64 timestamp) override;

    // For the screens and tests: when the scheduled push is due, and the records waiting.
    std::optional<qint64> pushDueAt() const { return pushDueAt_; }
    const Outbox& outbox() const { return outbox_; }

private:
    template <class Work>
    QCoro::Task<void> step(Work work);
    void update(const std::function<void(SyncStatus&)>& change);
    // The failure's message in the status; a lost session signs out.
    void showFailure(std::exception_ptr failure);
    void handleAuthLoss(std::exception_ptr failure);
    static QString messageFor(std::exception_ptr failure);

    QCoro::Task<void> refreshPassphraseExists();
    QCoro::Task<void> adoptUser(QString userId);
    QCoro::Task<void> signedIn(SyncSession session, std::optional<SyncKeys> delivered);
    QCoro::Task<void> keepKeys(QString userId, SyncKeys keys);
    void becomeReady(const QString& email);
    void startPeriodic();
    void schedulePush(qint64 delayMs);

    QCoro::Task<void> runLocked();
    void dropKeys();

    // Push side (sync_engine_push.cpp).
    QCoro::Task<void> queueEverything();
    QCoro::Task<void> push();
    QCoro::Task<void> applyMerges(SyncWire::PushReply reply);
    void removeHandled(const std::vector<QString>& keys);

    // Pull side (sync_engine_pull.cpp).
    QCoro::Task<void> pull();
    QCoro::Task<void> apply(SyncWire::PullPage page);
    bool newerLocal(const QString& key, qint64 updatedAt) const;
    bool profileExists(const QString& id) const;
    void removeProfileData(const QString& profileId);
    QCoro::Task<void> deleteLocalPlaylist(QString id);

    SyncEngineParts parts_;
    SyncKeyStore keyStore_;
    SyncState state_;
    Outbox outbox_;
    SyncStatus status_;
    std::optional<SyncKeys> keys_;
    std::optional<QString> pendingEmail_;
    std::map<quint64, Listener> listeners_;
    quint64 nextListener_ = 0;
    QSet<QString> touched_;
    // rows a pull could not use in this run (shown once the run ends)
    int skippedRows_ = 0;
    Mutex syncLock_;
    std::unique_ptr<QTimer> periodic_;
    std::unique_ptr<QTimer> pushTimer_;
    std::optional<qint64> pushDueAt_;
    Lifetime lifetime_;
};
