// The pull half of a sync run: pages of remote changes applied through the repositories without
// journalling, a newer pending local change winning over an older remote one.

#include "data/sync_engine/sync_engine.h"

#include "data/browsing/browsing_repository.h"
#include "data/browsing/sorting.h"
#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/settings/preferences.h"
#include "data/settings/profile_settings.h"
#include "data/storage/database.h"
#include "data/storage/key_value_store.h"
#include "data/sync/supabase_sync_api.h"
#include "data/sync/sync_error.h"
#include "data/sync/sync_wire.h"
#include "text/message_table.h"

#include <qcoro/qcorotimer.h>

namespace {
// Rows applied between two turns of the event loop, so a page never holds it for long.
constexpr int rowsPerTurn = 50;

// A zero-millisecond sleep resumes from a timer, letting queued events run before the next batch
// of rows.
QCoro::Task<void> nextTurn()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}
} // namespace

QCoro::Task<void> SyncEngine::pull()
{
    const Lifetime::Watch watch = lifetime_.watch();
    while (true) {
        // Pages start at the stored cursor, so an interrupted pull continues where the last
        // applied page ended.
        auto asking = parts_.api.pull(state_.cursor);
        const QJsonObject reply = co_await std::move(asking);
        // Keys can be dropped while the request is out; without them the page cannot be opened.
        if (!watch.alive() || !keys_)
            co_return;
        SyncWire::PullPage page = SyncWire::PullPage::fromJson(reply);
        // A page sealed under another verifier means the passphrase changed; runLocked turns this
        // error into `locked`.
        if (page.verifier != keys_->verifier)
            throw SyncError(SyncErrorKind::keyChanged, S().errKeyChanged);
        skippedRows_ += page.skippedRows;
        // Cursor and more are read before the page is moved into apply.
        const qint64 cursor = page.cursor;
        const bool more = page.more;
        auto applying = apply(std::move(page));
        co_await std::move(applying);
        if (!watch.alive())
            co_return;
        // a cursor that does not move forward would ask for the same page again for ever
        if (cursor <= state_.cursor) {
            // Example: stored cursor 120 and reply 120 ends quietly; reply 90 also counts one
            // unusable row so the run reports it; reply 150 with more saves 150 and asks again.
            if (cursor < state_.cursor)
                ++skippedRows_;
            co_return;
        }
        // Saved only after the page was applied, so a page cut short is fetched again.
        state_.cursor = cursor;
        state_.save(parts_.keyValues);
        if (!more)
            co_return;
    }
}

bool SyncEngine::newerLocal(const QString& key, qint64 updatedAt) const
{
    // Strictly later only: pending 2000 against remote 1999 keeps the local change; 2000 against
    // 2000 applies the remote one.
    const std::optional<qint64> pending = outbox_.timestamp(key);
    return pending && *pending > updatedAt;
}

bool SyncEngine::profileExists(const QString& id) const
{
    for (const Profile& profile : parts_.users.profiles())
        if (profile.id == id)
            return true;
    return false;
}

void SyncEngine::removeProfileData(const QString& profileId)
{
    parts_.playbackPreferences.remove(profileId);
    parts_.sortPreferences.remove(profileId);
    parts_.profileSettings.remove(profileId);
}

QCoro::Task<void> SyncEngine::deleteLocalPlaylist(QString id)
{
    auto removing = parts_.playlists.remove(id, false);
    co_await std::move(removing);
    if (parts_.forgetSchedule)
        parts_.forgetSchedule(id);
}

// Profiles come first and playlists second, so the mappings and profile set exist before progress,
// favorites and per-profile data refer to them; keys are copied once for the whole page.
QCoro::Task<void> SyncEngine::apply(SyncWire::PullPage page)
{
    const Lifetime::Watch watch = lifetime_.watch();
    const SyncKeys keys = *keys_;

    for (const SyncWire::Profile& row : page.profiles) {
        const QString local = state_.profiles.local(row.id);
        const QString key = JournalKeys::profile(local);
        const bool exists = profileExists(local);
        // A remote deletion wins over any pending local change: the row's journal entry and id
        // mapping go too.
        if (row.deleted) {
            if (exists) {
                auto deleting = parts_.users.deleteProfile(local, false);
                co_await std::move(deleting);
                if (!watch.alive())
                    co_return;
                removeProfileData(local);
            }
            outbox_.remove(key);
            state_.profiles.remove(row.id);
            continue;
        }
        // a pending local deletion, or a newer local edit, wins
        if (outbox_.contains(key) && (!exists || newerLocal(key, row.updatedAt)))
            continue;
        if (!exists) {
            // the same profile made here before this device ever synced
            const QString name = row.name.trimmed().toLower();
            std::optional<QString> twin;
            for (const Profile& profile : parts_.users.profiles())
                if (profile.name.toLower() == name && outbox_.contains(JournalKeys::profile(profile.id))
                    && !state_.profiles.mapped(profile.id)) {
                    twin = profile.id;
                    break;
                }
            if (twin) {
                state_.profiles.set(row.id, *twin);
                continue;
            }
        }
        auto applying = parts_.users.applyRemoteProfile(local, row.name, row.avatar);
        co_await std::move(applying);
        if (!watch.alive())
            co_return;
        // The remote row now holds, so the older local change must not be pushed over it.
        outbox_.remove(key);
    }
    // Taken after the profile rows, so later rows are judged against profiles as they now are.
    QSet<QString> profiles;
    for (const Profile& profile : parts_.users.profiles())
        profiles.insert(profile.id);

    for (const SyncWire::Playlist& row : page.playlists) {
        const QString local = state_.playlists.local(row.id);
        const QString key = JournalKeys::playlist(local);
        const bool exists = parts_.database.playlist(local).has_value();
        if (row.deleted) {
            if (exists) {
                // The active selection is cleared first so it never points at a removed playlist.
                if (parts_.activePlaylist.get() == local)
                    parts_.activePlaylist.select(std::nullopt, false);
                auto deleting = deleteLocalPlaylist(local);
                co_await std::move(deleting);
                if (!watch.alive())
                    co_return;
            }
            outbox_.remove(key);
            state_.playlists.remove(row.id);
            continue;
        }
        if (outbox_.contains(key) && (!exists || newerLocal(key, row.updatedAt)))
            continue;
        std::optional<SyncDetails> secret;
        try {
            // A payload that cannot be opened with these keys is counted as skipped and the row
            // left for the other rows.
            auto opening = openPlaylist(keys, row.id, row.payload);
            secret = co_await std::move(opening);
        } catch (...) {
            ++skippedRows_;
        }
        if (!watch.alive())
            co_return;
        if (!secret)
            continue;
        if (!exists) {
            // the same login added here before this device ever synced
            std::optional<QString> twin;
            auto listing = parts_.playlists.playlists();
            const std::vector<Playlist> playlists = co_await std::move(listing);
            for (const Playlist& playlist : playlists) {
                if (!outbox_.contains(JournalKeys::playlist(playlist.id)) || state_.playlists.mapped(playlist.id))
                    continue;
                auto reading = parts_.playlists.syncDetails(playlist.id);
                const std::optional<SyncDetails> details = co_await std::move(reading);
                // A twin is a pending, unmapped local playlist whose URL and username give the
                // row's fingerprint under the account keys.
                if (details && playlistFingerprint(keys, details->url, details->username) == row.fingerprint) {
                    twin = playlist.id;
                    break;
                }
            }
            if (!watch.alive())
                co_return;
            if (twin) {
                state_.playlists.set(row.id, *twin);
                continue;
            }
        }
        std::optional<RemoteResult> result;
        try {
            auto applying = parts_.playlists.applyRemote(local, *secret);
            result = co_await std::move(applying);
        } catch (...) {
            ++skippedRows_;
        }
        if (!watch.alive())
            co_return;
        if (!result)
            continue;
        outbox_.remove(key);
        // Only a new playlist or a changed connection is imported again.
        if ((*result == RemoteResult::created || *result == RemoteResult::connection) && parts_.importPlaylist)
            parts_.importPlaylist(local);
    }

    // The counter runs on from progress into favorites: 120 progress rows yield before rows 50 and
    // 100, and favorites yield at the 150th row overall.
    int applied = 0;
    for (const SyncWire::Progress& row : page.progress) {
        if (++applied % rowsPerTurn == 0) {
            auto turning = nextTurn();
            co_await std::move(turning);
            if (!watch.alive())
                co_return;
        }
        // Content ids are the local playlist id, a colon and the content reference.
        const QString playlist = state_.playlists.local(row.playlistId);
        const PlaybackProgress progress{state_.profiles.local(row.profileId), playlist,
                                        playlist + QLatin1Char(':') + row.contentRef, row.kind, row.positionMs,
                                        row.durationMs, row.updatedAt};
        auto applying = parts_.users.applyRemoteProgress(progress);
        co_await std::move(applying);
        if (!watch.alive())
            co_return;
    }

    for (const SyncWire::Favorite& row : page.favorites) {
        if (++applied % rowsPerTurn == 0) {
            auto turning = nextTurn();
            co_await std::move(turning);
            if (!watch.alive())
                co_return;
        }
        const QString profile = state_.profiles.local(row.profileId);
        const QString playlist = state_.playlists.local(row.playlistId);
        const QString contentId = playlist + QLatin1Char(':') + row.contentRef;
        const QString key = JournalKeys::favorite(profile, playlist, contentId, row.kind);
        // Rows for profiles missing here are skipped and any pending entry stays.
        if (newerLocal(key, row.updatedAt) || !profiles.contains(profile))
            continue;
        auto applying = parts_.browsing.applyRemoteFavorite({profile, playlist, contentId, row.kind, row.createdAt},
                                                            row.deleted);
        co_await std::move(applying);
        if (!watch.alive())
            co_return;
        outbox_.remove(key);
    }

    for (const SyncWire::ProfileData& row : page.preferences) {
        const QString profile = state_.profiles.local(row.profileId);
        const QString key = JournalKeys::preferences(profile);
        if (newerLocal(key, row.updatedAt) || !profiles.contains(profile))
            continue;
        try {
            // A preferences payload that does not parse is counted as skipped and its pending
            // entry kept.
            parts_.playbackPreferences.save(profile, parsePreferences(row.data), false);
        } catch (...) {
            ++skippedRows_;
            continue;
        }
        outbox_.remove(key);
    }
    for (const SyncWire::ProfileData& row : page.sorting) {
        const QString profile = state_.profiles.local(row.profileId);
        const QString key = JournalKeys::sorting(profile);
        if (newerLocal(key, row.updatedAt) || !profiles.contains(profile))
            continue;
        if (!profile.trimmed().isEmpty())
            parts_.keyValues.set(SortPreferencesStore::keyFor(profile), jsonText(SortRules::encode(SortRules::parse(row.data))));
        outbox_.remove(key);
    }
    for (const SyncWire::ProfileData& row : page.profileSettings) {
        const QString profile = state_.profiles.local(row.profileId);
        const QString key = JournalKeys::profileSettings(profile);
        if (newerLocal(key, row.updatedAt) || !profiles.contains(profile))
            continue;
        // Only an object is stored; any other data is dropped while its pending entry is removed.
        if (!profile.trimmed().isEmpty() && row.data.isObject())
            parts_.keyValues.set(ProfileSettingsStore::keyFor(profile), jsonText(row.data.toObject()));
        outbox_.remove(key);
    }

    if (page.settings && !newerLocal(JournalKeys::settings(), page.settings->updatedAt)) {
        // A missing active playlist id clears the selection; a present one is mapped to the local
        // id.
        const std::optional<QString> active = page.settings->activePlaylistId
            ? std::optional<QString>(state_.playlists.local(*page.settings->activePlaylistId))
            : std::nullopt;
        try {
            parts_.activePlaylist.select(active, false);
        } catch (...) {
            ++skippedRows_;
        }
        outbox_.remove(JournalKeys::settings());
        // One playlists change notice is sent for the settings applied.
        parts_.database.changes().notify({Store::playlists});
    }
    // Outbox removals and new mappings are saved together once per page; an early return on a
    // destroyed engine skips this.
    outbox_.save(parts_.keyValues);
    state_.save(parts_.keyValues);
}
