#pragma once

// The timing and decisions of the playback screen and the live preview, apart from any player or
// timer, so they can be checked with plain numbers. Times are milliseconds.

#include "player/playback_rules.h"

#include <QtGlobal>
#include <optional>

struct PlaybackTimings {
    int tickMs = 250;
    int hideAfterMs = 3000;
    int hideAfterGamepadMs = 5000;
    int clickWindowMs = 220;
    qint64 checkpointEveryMs = 1000;
    qint64 liveHistoryAfterMs = 10000;
    int reconnectAttempts = 5;
    int reconnectDelayUnitMs = 1000;
    qint64 budgetResetAfterMs = 30000;
    qint64 earlyEndMarginMs = 30000;
    int scrubCommitMs = 800;
    qint64 seekStepMs = 10000;
    int upNextMs = 5000;
    int upNextRefreshMs = 200;
    // How long the player may sit with nothing to read and nothing moving before it counts as stalled.
    int stallAfterMs = 5000;
};

// Attempts to reopen a stream in one spell of trouble: at most `attempts`, the n-th after n delay units.
// A stretch of healthy playing long enough gives the whole budget back.
class ReconnectBudget {
public:
    explicit ReconnectBudget(const PlaybackTimings& timings) : timings_(timings) {}

    // Takes the next attempt: its delay, or none when the budget is spent (the attempt count then stays).
    std::optional<int> take();
    int attempt() const { return attempt_; }
    int limit() const { return timings_.reconnectAttempts; }
    // Playback runs again after an attempt (`now` is when it resumed).
    void resumed(qint64 now) { resumedAt_ = now; }
    // Called while things are calm; true when the budget was given back.
    bool refill(qint64 now, bool playing, bool reconnecting);
    void reset() { attempt_ = 0; }

private:
    const PlaybackTimings& timings_;
    int attempt_ = 0;
    qint64 resumedAt_ = 0;
};

// How a non-live playback ended.
PlaybackEnding playbackEnding(qint64 positionMs, qint64 durationMs, qint64 marginMs);

// One progress record handed to the model.
struct ProgressRecord {
    qint64 positionMs;
    qint64 durationMs;
    bool operator==(const ProgressRecord&) const = default;
};

// Decides the progress checkpoints of one screen: the position the next open starts from, and when a
// record is worth writing (a changed position; a live channel once, after it played long enough).
class ProgressCheckpoints {
public:
    ProgressCheckpoints(const PlaybackTimings& timings, bool live, qint64 startMs)
        : timings_(timings), live_(live), resumeFrom_(startMs)
    {
    }

    // `playingForMs`: how long the current uninterrupted playing stretch lasts, none when not playing.
    std::optional<ProgressRecord> take(qint64 positionMs, qint64 durationMs, bool completed,
                                       std::optional<qint64> playingForMs);
    // Whether a periodic checkpoint is due at `now` (and then remembers the attempt).
    bool due(qint64 now);
    // Where a reopen starts.
    qint64 resumeFrom() const { return resumeFrom_; }
    void setResumeFrom(qint64 positionMs) { resumeFrom_ = positionMs; }

private:
    const PlaybackTimings& timings_;
    bool live_;
    qint64 resumeFrom_;
    std::optional<qint64> lastSaved_;
    std::optional<qint64> lastAttemptAt_;
};

// A timeline scrub by keys: each press moves the target by a step that grows with the presses; the seek
// happens once on commit.
class KeyScrub {
public:
    // Moves the target one step in `direction` (+1 / -1) from the pending target, else from `positionMs`.
    qint64 step(int direction, qint64 positionMs, qint64 durationMs);
    // Ends the scrub: the target to seek to, if any.
    std::optional<qint64> commit();
    std::optional<qint64> target() const { return target_; }
    bool active() const { return target_.has_value(); }

private:
    int presses_ = 0;
    std::optional<qint64> target_;
};

// The remaining time of the "Up next" countdown, within 0 … total.
qint64 upNextRemaining(qint64 startedAt, qint64 now, qint64 totalMs);
// Whole seconds shown for a remaining time, rounded up.
int upNextSeconds(qint64 remainingMs);

// The playback rate: 1.0 for live, else the preference when it is one of the offered speeds.
double effectiveSpeed(bool live, double preferred);
// The speeds the speed panel offers.
inline constexpr double offeredSpeeds[] = {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};

// Whether the overlay hides now.
struct OverlayState {
    bool controlsVisible;
    bool playing;
    bool panelOpen;
    bool failed;
    bool scrubbing;
    bool pointerOverBars;
    bool gamepad;
    qint64 sinceInteractionMs;
};
bool overlayHides(const OverlayState& state, const PlaybackTimings& timings);
