// Playback: the selected title, an episode, the next or previous episode, another live channel;
// progress checkpoints and playback preferences.

#include "state/app_model.h"

#include "state/services.h"

#include "data/downloads/download_repository.h"
#include "data/playlists/playlist_repository.h"
#include "data/profiles/user_repository.h"
#include "data/providers/provider_errors.h"
#include "data/settings/preferences.h"
#include "data/storage/database.h"
#include "text/message_table.h"

namespace {

// The channel `step` places from `currentId` along the line-up, wrapping at both ends; none when
// the current channel is not in it or there is nowhere else to go.
std::optional<int> lineupStep(const QStringList& ids, const QString& currentId, int step)
{
    // The index is negative when the current channel is missing. A single channel or a zero step
    // has nowhere to go.
    const qsizetype index = ids.indexOf(currentId);
    if (index < 0 || ids.size() <= 1 || step == 0)
        return std::nullopt;
    const qint64 size = ids.size();
    // The double modulo keeps negative steps in range. For example, with 5 channels, index 0 and
    // step -1: (0-1)%5 = -1, then (-1+5)%5 = 4, the last channel. Index 4 with step 1 gives 5%5 =
    // 0.
    return int(((index + step) % size + size) % size);
}

} // namespace

QCoro::Task<AppModel::Resolved> AppModel::resolve(CatalogItem item)
{
    // A downloaded copy wins, with the offline flag set and only its stream URL taken. Otherwise
    // the playlist repository resolves the stream, and the playlist must still exist afterwards.
    if (const auto local = services_.downloads.local(item.id))
        co_return Resolved{item.withStreamUrl(local->item().streamUrl), true};
    PlaylistRepository& playlists = services_.playlists;
    AppDatabase& database = services_.database;
    auto resolving = playlists.resolvePlayback(item);
    CatalogItem resolved = co_await std::move(resolving);
    // A deletion that ran while the stream was being resolved: its catalog and progress are gone,
    // so nothing may start playing from it.
    if (!database.playlist(resolved.playlistId))
        throw ProviderException(S().errPlaylistRemoved);
    co_return Resolved{std::move(resolved), false};
}

void AppModel::openPlayer(const Resolved& resolved, qint64 positionMs)
{
    set([&](AppState& s) {
        s.offlinePlayback = resolved.offline;
        s.playingItem = resolved.item;
        // The serial is bumped on each open, so two plays of the same item still differ in serial.
        ++s.playingSerial;
        // The player starts resumeLeadInMs before the saved position, floored at zero. A position
        // shorter than the lead-in therefore starts from the beginning.
        s.resumePositionMs = std::max<qint64>(0, positionMs - resumeLeadInMs);
        s.route = AppRoute::player;
    });
}

void AppModel::play(qint64 positionMs)
{
    // Plays only when the loaded details belong to the current selection; a stale selectedItem is
    // ignored.
    if (!state_.selectedItem || state_.selectedItem->id != state_.selectedItemId)
        return;
    const CatalogItem item = *state_.selectedItem;
    // A guarded pointer, checked after every await, because the model may be destroyed while the
    // coroutine is suspended.
    const QPointer<AppModel> self = this;
    mutate([self, item, positionMs]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        // a series has no stream of its own; its episodes do
        check(item.kind != ContentKind::SERIES, S().errChooseEpisode);
        auto resolving = self->resolve(item);
        const Resolved resolved = co_await std::move(resolving);
        if (!self)
            co_return;
        self->openPlayer(resolved, positionMs);
    });
}

void AppModel::playEpisode(const CatalogItem& episode, qint64 positionMs)
{
    const QPointer<AppModel> self = this;
    mutate([self, episode, positionMs]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto running = self->runPlayEpisode(episode, positionMs);
        co_await std::move(running);
    });
}

QCoro::Task<void> AppModel::runPlayEpisode(CatalogItem episode, qint64 positionMs)
{
    const QPointer<AppModel> self = this;
    set([&](AppState& s) {
        // The selection moves to the episode before resolving, so it stays on that episode even if
        // resolving throws.
        s.seriesId = episode.parentId;
        s.selectedItemId = episode.id;
    });
    auto resolving = resolve(episode);
    const Resolved resolved = co_await std::move(resolving);
    if (!self)
        co_return;
    openPlayer(resolved, positionMs);
}

void AppModel::playNextEpisode()
{
    // Does nothing when no next episode is known, or when it is the episode already selected.
    if (state_.nextEpisode && state_.nextEpisode->id != state_.selectedItemId)
        playEpisode(*state_.nextEpisode, 0);
}

void AppModel::playPreviousEpisode()
{
    if (state_.previousEpisode && state_.previousEpisode->id != state_.selectedItemId)
        playEpisode(*state_.previousEpisode, 0);
}

std::optional<int> AppModel::channelTarget(int step) const
{
    // Only a live item has a place in the channel line-up.
    if (!state_.playingItem || state_.playingItem->kind != ContentKind::LIVE)
        return std::nullopt;
    return lineupStep(state_.channelIds, state_.playingItem->id, step);
}

bool AppModel::canChangeChannel() const
{
    // Because the line-up wraps, step 1 finds a target whenever the line-up holds the channel and
    // at least one other.
    return channelTarget(1).has_value();
}

void AppModel::changeChannel(int step)
{
    if (state_.route != AppRoute::player)
        return;
    const std::optional<int> index = channelTarget(step);
    if (!index)
        return;
    const QString channelId = state_.channelIds.at(*index);
    // Both values are captured before the await, so later route or index changes do not affect
    // this switch.
    const bool fromBrowser = state_.returnRoute == AppRoute::browsePlaylist;
    const int position = *index;
    const QPointer<AppModel> self = this;
    mutate([self, channelId, fromBrowser, position]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        PlaylistRepository& playlists = self->services_.playlists;
        auto reading = playlists.item(channelId);
        const std::optional<CatalogItem> channel = co_await std::move(reading);
        if (!self)
            co_return;
        if (!channel)
            throw ValidationError(S().errChannelGone);
        auto resolving = self->resolve(*channel);
        const Resolved resolved = co_await std::move(resolving);
        // the viewer left the player meanwhile: nothing to switch
        if (!self || self->state_.route != AppRoute::player)
            co_return;
        self->set([&](AppState& s) {
            s.offlinePlayback = resolved.offline;
            s.playingItem = resolved.item;
            ++s.playingSerial;
            s.selectedItemId = resolved.item.id;
            // A switched channel always starts at position zero.
            s.resumePositionMs = 0;
            // The channel index is kept in step only when the player was opened from the playlist
            // browser.
            if (fromBrowser)
                s.channelIndex = position;
        });
    });
}

QCoro::Task<QString> AppModel::resolveStream(CatalogItem item)
{
    // Unlike resolve, this skips the downloaded copy and the deletion check, and returns only the
    // URL.
    auto resolving = services_.playlists.resolvePlayback(std::move(item));
    const CatalogItem resolved = co_await std::move(resolving);
    co_return resolved.streamUrl;
}

void AppModel::saveProgress(PlaybackProgress progress)
{
    if (state_.route == AppRoute::player && state_.activeProfileId == progress.profileId && state_.playingItem
        && progress.matches(*state_.playingItem))
        // silently: the player on screen already knows; a rebuilt one starts from here
        state_.resumePositionMs = progress.positionMs;
    // The write is started here and not awaited by this method.
    writeProgress(std::move(progress));
}

QCoro::Task<void> AppModel::writeProgress(PlaybackProgress progress)
{
    const QPointer<AppModel> self = this;
    // a deleted playlist took its progress with it; a late checkpoint must not bring a row back
    if (!services_.database.playlist(progress.playlistId))
        co_return;
    bool failed = false;
    try {
        auto saving = services_.users.saveProgress(progress);
        co_await std::move(saving);
    } catch (...) {
        failed = true;
    }
    if (self && failed)
        set([](AppState& s) { s.error = S().errSaveProgress; });
}

void AppModel::savePlaybackPreferences(PlaybackPreferences preferences)
{
    // Without an active profile nothing is stored.
    if (!activeProfile())
        return;
    try {
        services_.playbackPreferences.save(*state_.activeProfileId, preferences);
    } catch (...) {
        set([](AppState& s) { s.error = S().errSavePlayback; });
        return;
    }
    set([&](AppState& s) { s.playbackPreferences = preferences; });
}

void AppModel::leavePlayerOfRemovedPlaylist()
{
    // Stays put when nothing plays, when playing offline from a local copy, or while the playlist
    // still exists.
    if (!state_.playingItem || state_.offlinePlayback || services_.database.playlist(state_.playingItem->playlistId))
        return;
    showHome();
    set([](AppState& s) { s.error = S().errPlaylistRemoved; });
}
