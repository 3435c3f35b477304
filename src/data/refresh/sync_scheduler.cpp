/*
 * Runs a periodic re-import of stale playlists. The timer calls tick, which allows only one pass
 * at a time. A pass lists the playlists and refreshes them one by one. Each refresh imports the
 * catalog, then the guide, and records the outcome in the in-memory back-off table that pass
 * checks before the next try. Every coroutine holds a lifetime watch and stops touching members
 * once the scheduler is gone.
 */
#include "data/refresh/sync_scheduler.h"

#include "core/clock.h"
#include "data/guide/guide_repository.h"
#include "data/playlists/playlist_repository.h"
#include "data/providers/provider_errors.h"

#include <QTimer>
#include <algorithm>

SyncScheduler::SyncScheduler(PlaylistRepository& playlists, GuideRepository& guide)
    : playlists_(playlists), guide_(guide)
{
}

SyncScheduler::~SyncScheduler() = default;

void SyncScheduler::start()
{
    // A second call does nothing while the timer exists. The first pass comes one interval after
    // start.
    if (timer_)
        return;
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(int(intervalMs));
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        // The task returned by tick is not awaited; the timer handler returns at once.
        auto passing = tick();
        (void)passing;
    });
    timer_->start();
}

QCoro::Task<void> SyncScheduler::tick()
{
    // This flag keeps a slow pass from overlapping the next timeout.
    if (running_)
        co_return;
    running_ = true;
    const Lifetime::Watch watch = lifetime_.watch();
    // Any failure from the listing or from a refresh ends the pass silently.
    try {
        auto passing = pass();
        co_await std::move(passing);
    } catch (...) {
        // the next tick starts a new pass
    }
    // If the scheduler was destroyed during the await, running_ no longer exists and must not be
    // written.
    if (watch.alive())
        running_ = false;
}

QCoro::Task<void> SyncScheduler::pass()
{
    const Lifetime::Watch watch = lifetime_.watch();
    auto listing = playlists_.playlists();
    const std::vector<Playlist> playlists = co_await std::move(listing);
    for (const Playlist& playlist : playlists) {
        // Checked once per playlist, because each refresh awaits and the scheduler can be
        // destroyed in the meantime.
        if (!watch.alive())
            co_return;
        // Read again for each playlist, since earlier refreshes in the same pass take time.
        const qint64 now = nowMs();
        const auto entry = backoff_.constFind(playlist.id);
        if (entry != backoff_.constEnd() && now < entry->nextAt)
            continue;
        // A playlist that was never imported has no lastSync and is always due. One synced less
        // than a day ago is skipped.
        if (playlist.lastSync && now - *playlist.lastSync < staleAfterMs)
            continue;
        auto refreshing = refresh(playlist.id);
        co_await std::move(refreshing);
    }
}

QCoro::Task<void> SyncScheduler::refresh(QString playlistId)
{
    const Lifetime::Watch watch = lifetime_.watch();
    // Only a ProviderException is kept, since only it says whether the failure may pass and when
    // the provider allows the next request. Any other exception counts as a failure with neither.
    std::optional<ProviderException> failure;
    bool failed = false;
    try {
        auto importing = playlists_.sync(playlistId, false);
        co_await std::move(importing);
    } catch (const ProviderException& error) {
        failure = error;
        failed = true;
    } catch (...) {
        failed = true;
    }
    if (!watch.alive())
        co_return;
    // The guide is synced only after a successful import, and a guide failure does not change the
    // back-off, so a successful import clears it either way.
    if (!failed) {
        try {
            auto guiding = guide_.sync(playlistId, false);
            co_await std::move(guiding);
        } catch (...) {
            // a guide that cannot be read now is tried again when it is due
        }
        if (watch.alive())
            backoff_.remove(playlistId);
        co_return;
    }
    // previous is 0 when there is no entry. The delay doubles from the first retry: previous 0, 1,
    // 2 and 3 give 5, 10, 20 and 40 minutes. A fifth retryable failure in a row (previous 4), or
    // any failure not marked retryable, waits a day and resets the count to 0.
    const int previous = backoff_.value(playlistId).count;
    const bool retry = failure && failure->retryable() && previous + 1 <= quickRetries;
    const qint64 delay = retry ? (qint64(1) << previous) * firstRetryMs : longWaitMs;
    qint64 nextAt = nowMs() + delay;
    // A retry time given by the provider can only move nextAt later, never earlier.
    if (failure && failure->retryAt())
        nextAt = std::max(nextAt, *failure->retryAt());
    backoff_.insert(playlistId, Backoff{retry ? previous + 1 : 0, nextAt});
}

void SyncScheduler::forget(const QString& playlistId)
{
    // Only the wait is cleared: at the next pass the playlist is still skipped if its last sync is
    // less than a day old.
    backoff_.remove(playlistId);
}

std::optional<SyncScheduler::Backoff> SyncScheduler::backoff(const QString& playlistId) const
{
    const auto entry = backoff_.constFind(playlistId);
    if (entry == backoff_.constEnd())
        return std::nullopt;
    return *entry;
}
