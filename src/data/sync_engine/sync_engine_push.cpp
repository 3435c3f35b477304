// The push half of a sync run: queueing every local record for a full upload, the account push
// (profiles, playlists, the active playlist) with the backend's merges, and the per-profile records
// in batches.

#include "data/sync_engine/sync_engine.h"

#include "data/browsing/browsing_repository.h"
#include "data/browsing/sorting.h"
#include "data/crypto/credential_cipher.h"
#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/settings/preferences.h"
#include "data/settings/profile_settings.h"
#include "data/storage/database.h"
#include "data/sync/supabase_sync_api.h"
#include "data/sync/sync_wire.h"

#include <QJsonArray>
#include <qcoro/qcorotimer.h>

namespace {
// The catalog id without its playlist prefix; none when it has no such prefix or nothing after it.
std::optional<QString> contentRef(const QString& contentId, const QString& playlistId)
{
    const QString prefix = playlistId + QLatin1Char(':');
    if (!contentId.startsWith(prefix) || contentId.size() == prefix.size())
        return std::nullopt;
    return contentId.mid(prefix.size());
}

QString favoriteSlot(const QString& profileId, const QString& contentId)
{
    return profileId + QLatin1Char('\n') + contentId;
}

// Keys queued between two turns of the event loop during a full upload.
constexpr int keysPerTurn = 1000;

QCoro::Task<void> nextTurn()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}
} // namespace

// Walks every local source and adds its journal key with add(), so keys already in the outbox keep
// their recorded timestamp. Profile-level keys use timestamp 0, while progress and favorite keys
// carry their row times. Nothing is written to the store until the final save, so an early return
// after the lifetime ends leaves the added keys in memory only.
QCoro::Task<void> SyncEngine::queueEverything()
{
    for (const Profile& profile : parts_.users.profiles()) {
        // Each profile is always queued; its preferences, sorting and settings keys are queued
        // only when a stored value exists for that profile.
        outbox_.add(JournalKeys::profile(profile.id), 0);
        if (parts_.playbackPreferences.has(profile.id))
            outbox_.add(JournalKeys::preferences(profile.id), 0);
        if (parts_.sortPreferences.has(profile.id))
            outbox_.add(JournalKeys::sorting(profile.id), 0);
        if (parts_.profileSettings.readStored(profile.id))
            outbox_.add(JournalKeys::profileSettings(profile.id), 0);
    }
    auto listing = parts_.playlists.playlists();
    const std::vector<Playlist> playlists = co_await std::move(listing);
    for (const Playlist& playlist : playlists)
        outbox_.add(JournalKeys::playlist(playlist.id), 0);
    auto reading = parts_.users.progress();
    const std::vector<PlaybackProgress> progress = co_await std::move(reading);
    // The watch is checked after each yield below, so the loop stops if the owner's lifetime ended
    // while the event loop ran.
    const Lifetime::Watch watch = lifetime_.watch();
    int queued = 0;
    for (const PlaybackProgress& row : progress) {
        outbox_.add(JournalKeys::progress(row.profileId, row.playlistId, row.contentId, row.kind), row.updatedAt);
        // The count runs on from progress into favorites, so the event loop gets a turn after key
        // 1000, 2000 and so on across both lists.
        if (++queued % keysPerTurn == 0) {
            auto turning = nextTurn();
            co_await std::move(turning);
            if (!watch.alive())
                co_return;
        }
    }
    const std::vector<FavoriteRow> favorites = parts_.database.allFavorites();
    for (const FavoriteRow& row : favorites) {
        outbox_.add(JournalKeys::favorite(row.profileId, row.playlistId, row.contentId, row.kind), row.createdAt);
        if (++queued % keysPerTurn == 0) {
            auto turning = nextTurn();
            co_await std::move(turning);
            if (!watch.alive())
                co_return;
        }
    }
    // The account settings key is queued only while some playlist is active.
    if (parts_.activePlaylist.get())
        outbox_.add(JournalKeys::settings(), 0);
    // A single save after all the keys, instead of one write per key.
    outbox_.save(parts_.keyValues);
}

// Keys found in touched_ stay queued for a later run. push clears touched_ at its start, so only
// keys marked during the current push survive here. The outbox is saved after every call.
void SyncEngine::removeHandled(const std::vector<QString>& keys)
{
    for (const QString& key : keys)
        if (!touched_.contains(key))
            outbox_.remove(key);
    outbox_.save(parts_.keyValues);
}

// Dereferences keys_, so it must hold keys before the call. Works from a snapshot of the outbox in
// two phases: first one account push (profiles, playlists, active playlist) followed by the
// backend's merges, then the per-profile records in batches of batchKeys keys. A key is removed
// only after its phase finishes while the lifetime is still alive.
QCoro::Task<void> SyncEngine::push()
{
    const Lifetime::Watch watch = lifetime_.watch();
    const SyncKeys keys = *keys_;
    const std::vector<Outbox::Entry> snapshot = outbox_.entries();
    touched_.clear();
    std::vector<std::pair<Outbox::Entry, JournalEntry>> entries;
    // Keys that parseJournalKey cannot read are dropped from the outbox here and are never pushed.
    for (const Outbox::Entry& entry : snapshot) {
        std::optional<JournalEntry> parsed = parseJournalKey(entry.key);
        if (parsed)
            entries.emplace_back(entry, std::move(*parsed));
        else
            outbox_.remove(entry.key);
    }
    // The save is needed only to persist the dropped unreadable keys; otherwise removeHandled
    // writes the outbox later.
    if (entries.empty()) {
        outbox_.save(parts_.keyValues);
        co_return;
    }

    // profiles, playlists and the active playlist
    SyncWire::AccountChanges account{.verifier = keys.verifier};
    std::vector<QString> accountKeys;
    QHash<QString, Profile> profiles;
    for (const Profile& profile : parts_.users.profiles())
        profiles.insert(profile.id, profile);
    for (const auto& [entry, parsed] : entries) {
        if (const auto* profile = std::get_if<ProfileEntry>(&parsed)) {
            // An unmapped profile goes out under its local id, because backend() returns the id
            // itself when no entry points at it.
            const QString backendId = state_.profiles.backend(profile->profileId);
            const auto found = profiles.constFind(profile->profileId);
            if (found != profiles.constEnd())
                account.profiles.append({backendId, found->name, found->avatar, entry.timestamp, false});
            else
                account.profiles.append(SyncWire::Profile::removed(backendId, entry.timestamp));
        } else if (const auto* playlist = std::get_if<PlaylistEntry>(&parsed)) {
            const QString backendId = state_.playlists.backend(playlist->playlistId);
            auto reading = parts_.playlists.syncDetails(playlist->playlistId);
            const std::optional<SyncDetails> details = co_await std::move(reading);
            // Every await is followed by a lifetime check, because the engine may be gone when the
            // coroutine resumes.
            if (!watch.alive())
                co_return;
            if (details) {
                auto sealing = sealPlaylist(keys, backendId, *details);
                const QString payload = co_await std::move(sealing);
                if (!watch.alive())
                    co_return;
                account.playlists.append({backendId, playlistFingerprint(keys, details->url, details->username),
                                          payload, entry.timestamp, false});
            } else if (!parts_.database.playlist(playlist->playlistId)) {
                account.playlists.append(SyncWire::Playlist::removed(backendId, entry.timestamp));
            }
            // a playlist that cannot travel (a file, a login that does not open) is left out
        } else if (std::holds_alternative<SettingsEntry>(parsed)) {
            // The settings carry the active playlist's backend id, or no id when none is selected.
            const std::optional<QString> active = parts_.activePlaylist.get();
            account.settings = SyncWire::Settings{
                active ? std::optional<QString>(state_.playlists.backend(*active)) : std::nullopt, entry.timestamp};
        } else {
            // Per-profile keys are skipped here and handled in the batch loop below.
            continue;
        }
        accountKeys.push_back(entry.key);
    }
    // The push and merges happen only when something will be sent. Keys collected without a
    // payload are still removed by the call after this block.
    if (!account.profiles.isEmpty() || !account.playlists.isEmpty() || account.settings) {
        auto pushing = parts_.api.push(account.toJson());
        const std::optional<QJsonObject> reply = co_await std::move(pushing);
        if (!watch.alive())
            co_return;
        auto merging = applyMerges(SyncWire::PushReply::fromJson(reply));
        co_await std::move(merging);
        if (!watch.alive())
            co_return;
    }
    removeHandled(accountKeys);

    // per-profile records, a batch at a time
    QHash<QString, FavoriteRow> favorites;
    // Looked up by favoriteSlot. A record whose slot is missing here is sent as a removed
    // favorite.
    for (FavoriteRow& row : parts_.database.allFavorites())
        favorites.insert(favoriteSlot(row.profileId, row.contentId), std::move(row));
    SyncWire::ProfileChanges batch{.verifier = keys.verifier};
    std::vector<QString> batched;
    // Captures batch by reference, so each call sends the current contents. It sends nothing when
    // every list is empty, and the reply is not read.
    auto flush = [&]() -> QCoro::Task<void> {
        if (!batch.progress.isEmpty() || !batch.favorites.isEmpty() || !batch.preferences.isEmpty()
            || !batch.sorting.isEmpty() || !batch.profileSettings.isEmpty()) {
            auto pushing = parts_.api.push(batch.toJson());
            co_await std::move(pushing);
        }
    };
    for (const auto& [entry, parsed] : entries) {
        if (const auto* record = std::get_if<RecordEntry>(&parsed)) {
            if (!record->favorite) {
                const auto row =
                    parts_.database.progress(record->profileId, record->playlistId, record->contentId, record->kind);
                // A progress row is sent only if it still exists and its content id carries its
                // playlist prefix. Otherwise the key is still batched and removed without being
                // sent.
                const auto ref = row ? contentRef(row->contentId, row->playlistId) : std::nullopt;
                if (row && ref)
                    batch.progress.append({state_.profiles.backend(row->profileId),
                                           state_.playlists.backend(row->playlistId), *ref, row->kind,
                                           row->positionMs, row->durationMs, row->updatedAt});
            } else if (const auto ref = contentRef(record->contentId, record->playlistId)) {
                const auto row = favorites.constFind(favoriteSlot(record->profileId, record->contentId));
                const bool gone = row == favorites.constEnd();
                // For a removed favorite, both times are the entry timestamp. For a present one,
                // the row's creation time is kept and the entry timestamp is the update time.
                batch.favorites.append({state_.profiles.backend(record->profileId),
                                        state_.playlists.backend(record->playlistId), *ref, record->kind,
                                        gone ? entry.timestamp : row->createdAt, entry.timestamp, gone});
            }
        } else if (const auto* preferences = std::get_if<PreferencesEntry>(&parsed)) {
            if (parts_.playbackPreferences.has(preferences->profileId))
                batch.preferences.append({state_.profiles.backend(preferences->profileId),
                                          encodePreferences(parts_.playbackPreferences.read(preferences->profileId)),
                                          entry.timestamp});
        } else if (const auto* sorting = std::get_if<SortingEntry>(&parsed)) {
            if (parts_.sortPreferences.has(sorting->profileId))
                batch.sorting.append({state_.profiles.backend(sorting->profileId),
                                      SortRules::encode(parts_.sortPreferences.read(sorting->profileId)),
                                      entry.timestamp});
        } else if (const auto* settings = std::get_if<ProfileSettingsEntry>(&parsed)) {
            if (const auto stored = parts_.profileSettings.readStored(settings->profileId))
                batch.profileSettings.append({state_.profiles.backend(settings->profileId), *stored, entry.timestamp});
        } else {
            continue;
        }
        batched.push_back(entry.key);
        // The count is of keys, not of records sent. When batched reaches batchKeys, the batch is
        // pushed, its keys are removed, and a fresh batch starts with the same verifier.
        if (int(batched.size()) >= batchKeys) {
            auto flushing = flush();
            co_await std::move(flushing);
            if (!watch.alive())
                co_return;
            removeHandled(batched);
            batch = SyncWire::ProfileChanges{.verifier = keys.verifier};
            batched.clear();
        }
    }
    // Sends the last partial batch. flush skips the push when nothing is left.
    auto flushing = flush();
    co_await std::move(flushing);
    if (!watch.alive())
        co_return;
    removeHandled(batched);
}

// The reply maps each pushed local id to the backend id it was stored under. A pushed id is
// recorded as that backend id's local id unless another existing local record already holds it. In
// that case the pushed copy is deleted as a duplicate. State is saved once at the end, so an early
// return skips the save.
QCoro::Task<void> SyncEngine::applyMerges(SyncWire::PushReply reply)
{
    const Lifetime::Watch watch = lifetime_.watch();
    for (auto it = reply.profiles.begin(); it != reply.profiles.end(); ++it) {
        const QString& pushed = it.key();
        const QString& backendId = it.value();
        const QString local = state_.profiles.local(backendId);
        // Example: reply "a"→"B" with state B→"b". If profile "b" exists, "a" is deleted with its
        // data. If "b" is gone, or B is unmapped and no profile "B" exists, the map becomes B→"a".
        if (local == pushed || !profileExists(local)) {
            state_.profiles.set(backendId, pushed);
            continue;
        }
        // the same profile was made on two devices: this copy goes
        auto deleting = parts_.users.deleteProfile(pushed, false);
        co_await std::move(deleting);
        if (!watch.alive())
            co_return;
        removeProfileData(pushed);
    }
    for (auto it = reply.playlists.begin(); it != reply.playlists.end(); ++it) {
        const QString pushed = it.key();
        const QString backendId = it.value();
        const QString local = state_.playlists.local(backendId);
        if (local == pushed || !parts_.database.playlist(local)) {
            state_.playlists.set(backendId, pushed);
            continue;
        }
        // The active selection moves to the surviving local playlist before the pushed duplicate
        // is deleted.
        if (parts_.activePlaylist.get() == pushed)
            parts_.activePlaylist.select(local, false);
        auto deleting = deleteLocalPlaylist(pushed);
        co_await std::move(deleting);
        if (!watch.alive())
            co_return;
    }
    state_.save(parts_.keyValues);
}
