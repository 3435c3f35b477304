/*
 * Applies PlaybackTimings to the screen's decisions. ReconnectBudget, ProgressCheckpoints and
 * KeyScrub keep counters between calls; the free functions use only their arguments. The first two
 * hold a reference to the timings, which must outlive them.
 */
#include "player/playback_screen_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

std::optional<int> ReconnectBudget::take()
{
    if (attempt_ >= timings_.reconnectAttempts)
        return std::nullopt;
    ++attempt_;
    // With the defaults, the delays run 1000, 2000 … 5000 ms.
    return attempt_ * timings_.reconnectDelayUnitMs;
}

bool ReconnectBudget::refill(qint64 now, bool playing, bool reconnecting)
{
    // For example, after a resume at 10000, a refill first happens at 40000 with the default
    // 30000.
    if (attempt_ == 0 || reconnecting || !playing || now - resumedAt_ < timings_.budgetResetAfterMs)
        return false;
    attempt_ = 0;
    return true;
}

PlaybackEnding playbackEnding(qint64 positionMs, qint64 durationMs, qint64 marginMs)
{
    if (durationMs <= 0)
        return PlaybackEnding::UNKNOWN;
    // With a duration of 600000 and a margin of 30000, position 569999 is CUT and 570000 is
    // FINISHED.
    return positionMs < durationMs - marginMs ? PlaybackEnding::CUT : PlaybackEnding::FINISHED;
}

std::optional<ProgressRecord> ProgressCheckpoints::take(qint64 positionMs, qint64 durationMs, bool completed,
                                                        std::optional<qint64> playingForMs)
{
    if (live_) {
        // A channel enters the history once per screen, after it played for a while without a break.
        if (lastSaved_ || !playingForMs || *playingForMs < timings_.liveHistoryAfterMs)
            return std::nullopt;
        // 1 only marks the channel as saved, so later calls return none.
        lastSaved_ = 1;
        return ProgressRecord{1, 0};
    }
    if (durationMs < 1 && positionMs < 1)
        return std::nullopt;
    // An end reached counts as watched to the end, even when the last position is a little short of it.
    const bool atEnd = completed && durationMs >= 1 && positionMs >= durationMs - timings_.earlyEndMarginMs;
    resumeFrom_ = atEnd ? durationMs : positionMs;
    // An unchanged position writes nothing, so a paused screen does not repeat records.
    if (lastSaved_ == resumeFrom_)
        return std::nullopt;
    lastSaved_ = resumeFrom_;
    return ProgressRecord{resumeFrom_, durationMs};
}

bool ProgressCheckpoints::due(qint64 now)
{
    // The first call is always due; after that, at most one call per interval is.
    if (lastAttemptAt_ && now - *lastAttemptAt_ < timings_.checkpointEveryMs)
        return false;
    lastAttemptAt_ = now;
    return true;
}

qint64 KeyScrub::step(int direction, qint64 positionMs, qint64 durationMs)
{
    // The step uses the count before this press, so the first press moves 30000.
    const qint64 delta = PlaybackRules::scrubStep(presses_) * (direction < 0 ? -1 : 1);
    ++presses_;
    target_ = PlaybackRules::seek(target_.value_or(positionMs), delta, durationMs);
    return *target_;
}

std::optional<qint64> KeyScrub::commit()
{
    presses_ = 0;
    // Clears the target, so active() turns false.
    return std::exchange(target_, std::nullopt);
}

qint64 upNextRemaining(qint64 startedAt, qint64 now, qint64 totalMs)
{
    // For example, started 1000, total 5000, now 3500 gives 2500.
    return std::clamp(startedAt + totalMs - now, qint64(0), totalMs);
}

int upNextSeconds(qint64 remainingMs)
{
    // 2500 shows 3, 1 shows 1, and 0 or less shows 0.
    return int((std::max<qint64>(remainingMs, 0) + 999) / 1000);
}

double effectiveSpeed(bool live, double preferred)
{
    if (live)
        return 1.0;
    for (double offered : offeredSpeeds) {
        if (std::abs(offered - preferred) < 1e-6)
            return offered;
    }
    // A preference that is not offered, such as 3.0, falls back to 1.0.
    return 1.0;
}

bool overlayHides(const OverlayState& s, const PlaybackTimings& timings)
{
    // Any of these keeps the overlay up, however long ago the last interaction was.
    if (!s.controlsVisible || !s.playing || s.panelOpen || s.failed || s.scrubbing || s.pointerOverBars)
        return false;
    return s.sinceInteractionMs >= (s.gamepad ? timings.hideAfterGamepadMs : timings.hideAfterMs);
}
