/*
 * Checks the timing state machines behind the playback screen, with the clock given as plain
 * millisecond numbers: reconnect backoff, progress saving, held-key scrubbing, the up-next
 * countdown and overlay hiding. Most objects take a default PlaybackTimings, so the expected
 * values follow its defaults. Times are passed in by the test, never read from a clock, which
 * keeps every boundary exact.
 */
#include "player/playback_screen_rules.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ReconnectBudget, WaitsLongerEachAttemptAndRefillsAfterHealthyPlaying)
{
    const PlaybackTimings timings;
    ReconnectBudget budget(timings);
    std::vector<int> delays;
    while (const auto delay = budget.take())
        delays.push_back(*delay);
    // With the default timings there are five attempts, each waiting one second longer than the
    // last. After the fifth, take() returns nothing and ends the loop.
    EXPECT_EQ(delays, (std::vector<int>{1000, 2000, 3000, 4000, 5000}));
    EXPECT_EQ(budget.attempt(), 5) << "a spent budget keeps its count";

    // Playback counts as resumed at 100 000. A refill needs 30 s since then, while playing and
    // with no reconnect under way, so only the last row, at 130 000, refills.
    budget.resumed(100'000);
    const struct {
        qint64 now;
        bool playing;
        bool reconnecting;
        bool refills;
    } cases[] = {
        {129'999, true, false, false},  // not long enough
        {130'000, false, false, false}, // not playing
        {130'000, true, true, false},   // another attempt is under way
        {130'000, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(budget.refill(c.now, c.playing, c.reconnecting), c.refills);
    }
    EXPECT_EQ(budget.take(), 1000) << "the next spell starts at the first attempt";
}

TEST(PlaybackEnding, ClassifiesHowPlaybackStopped)
{
    // A zero duration gives no verdict. Otherwise, stopping within the 30 000 ms margin of the end
    // counts as finished, boundary included: 570 000 is exactly 30 s short, while 569 000 is 31 s
    // short and counts as cut.
    EXPECT_EQ(playbackEnding(10'000, 0, 30'000), PlaybackEnding::UNKNOWN);
    EXPECT_EQ(playbackEnding(569'000, 600'000, 30'000), PlaybackEnding::CUT) << "31 s short";
    EXPECT_EQ(playbackEnding(570'000, 600'000, 30'000), PlaybackEnding::FINISHED);
    EXPECT_EQ(playbackEnding(10'000, 20'000, 30'000), PlaybackEnding::FINISHED) << "shorter than the margin";
}

TEST(ProgressCheckpoints, RecordsChangedPositionsAndTheEnd)
{
    const PlaybackTimings timings;
    // This session is not live and resumes from 5000. The take() arguments are position, duration,
    // whether playback ended, and the milliseconds played so far when known.
    ProgressCheckpoints checkpoints(timings, false, 5000);
    EXPECT_EQ(checkpoints.resumeFrom(), 5000);
    EXPECT_EQ(checkpoints.take(0, 0, false, std::nullopt), std::nullopt) << "nothing known yet";
    EXPECT_EQ(checkpoints.take(6000, 600'000, false, 1000), (ProgressRecord{6000, 600'000}));
    EXPECT_EQ(checkpoints.take(6000, 600'000, false, 2000), std::nullopt) << "unchanged";
    EXPECT_EQ(checkpoints.resumeFrom(), 6000);
    EXPECT_EQ(checkpoints.take(590'000, 600'000, true, std::nullopt), (ProgressRecord{600'000, 600'000}))
        << "an end close to the duration counts as the whole";
    EXPECT_EQ(checkpoints.resumeFrom(), 600'000);
}

TEST(ProgressCheckpoints, RecordsALiveChannelOnceAfterTenSecondsOfPlaying)
{
    const PlaybackTimings timings;
    ProgressCheckpoints checkpoints(timings, true, 0);
    EXPECT_EQ(checkpoints.take(50'000, 0, false, std::nullopt), std::nullopt);
    EXPECT_EQ(checkpoints.take(50'000, 0, false, 9999), std::nullopt);
    // A live record does not carry the 50 000 ms position. The required 10 000 ms of playing is
    // reached exactly here; 9999 was one short.
    EXPECT_EQ(checkpoints.take(50'000, 0, false, 10'000), (ProgressRecord{1, 0}));
    EXPECT_EQ(checkpoints.take(80'000, 0, false, 40'000), std::nullopt) << "once per screen";
}

TEST(ProgressCheckpoints, IsDueOncePerInterval)
{
    const PlaybackTimings timings;
    ProgressCheckpoints checkpoints(timings, false, 0);
    std::vector<qint64> due;
    // Polled every 250 ms, the check is due only on the whole seconds.
    for (qint64 t = 0; t <= 3000; t += 250) {
        if (checkpoints.due(t))
            due.push_back(t);
    }
    EXPECT_EQ(due, (std::vector<qint64>{0, 1000, 2000, 3000}));
}

TEST(KeyScrub, StepsGrowWithHeldPressesAndCommitOnce)
{
    KeyScrub scrub;
    const qint64 duration = 3 * 3600'000;
    std::vector<qint64> targets;
    // Every call passes the same position, 1000, yet the targets keep climbing: after the first
    // press, each step builds on the previous target, not on the given position.
    for (int i = 0; i < 22; ++i)
        targets.push_back(scrub.step(+1, 1000, duration));
    EXPECT_EQ(targets[0], 31'000) << "the first step starts from the position";
    EXPECT_EQ(targets[9], 1000 + 10 * 30'000);
    // Presses 11 to 20 step by 60 s, and the 21st steps by 120 s, matching scrubStep's bands.
    EXPECT_EQ(targets[10] - targets[9], 60'000);
    EXPECT_EQ(targets[19] - targets[18], 60'000);
    EXPECT_EQ(targets[20] - targets[19], 120'000);
    EXPECT_EQ(scrub.commit(), targets.back());
    EXPECT_EQ(scrub.commit(), std::nullopt);
    // Reversing direction restarts from the given position with a first-press step, so 20 000 - 30
    // 000 clamps to 0.
    EXPECT_EQ(scrub.step(-1, 20'000, duration), 0) << "clamped, and the presses start over";
    EXPECT_EQ(scrub.step(+1, 0, 10'000), 10'000) << "clamped to the duration";
}

TEST(UpNext, CountsDownInWholeSecondsRoundedUp)
{
    const struct {
        qint64 now;
        qint64 remaining;
        int seconds;
    } cases[] = {{-100, 5000, 5}, {0, 5000, 5}, {1, 4999, 5}, {4001, 999, 1}, {4999, 1, 1}, {5000, 0, 0}, {9000, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        // The countdown starts at 0 and lasts 5000 ms. Remaining time is 5000 minus now, held to
        // [0, 5000], so -100 still gives 5000.
        EXPECT_EQ(upNextRemaining(0, c.now, 5000), c.remaining);
        // Whole seconds round up: 4999 ms shows 5, 1 ms shows 1, and only 0 shows 0.
        EXPECT_EQ(upNextSeconds(c.remaining), c.seconds);
    }
}

TEST(PlaybackSpeed, OnlyOfferedSpeedsAndNeverForLive)
{
    // Only offered speeds are kept, such as 1.25. Both 3.0 and 0.0 fall back to 1.0, and live
    // playback always plays at 1.0.
    EXPECT_EQ(effectiveSpeed(false, 1.25), 1.25);
    EXPECT_EQ(effectiveSpeed(false, 3.0), 1.0);
    EXPECT_EQ(effectiveSpeed(false, 0.0), 1.0);
    EXPECT_EQ(effectiveSpeed(true, 2.0), 1.0);
}

TEST(Overlay, HidesOnlyWhilePlayingUndisturbed)
{
    const PlaybackTimings timings;
    // This baseline is the one state that hides the overlay. Each case below changes a single
    // field from it, and 2999 shows that 3000 ms since the last interaction is just enough.
    const OverlayState calm{true, true, false, false, false, false, false, 3000};
    EXPECT_TRUE(overlayHides(calm, timings));
    auto with = [&](auto change) {
        OverlayState s = calm;
        change(s);
        return overlayHides(s, timings);
    };
    EXPECT_FALSE(with([](auto& s) { s.sinceInteractionMs = 2999; }));
    EXPECT_FALSE(with([](auto& s) { s.playing = false; }));
    EXPECT_FALSE(with([](auto& s) { s.panelOpen = true; }));
    EXPECT_FALSE(with([](auto& s) { s.failed = true; }));
    EXPECT_FALSE(with([](auto& s) { s.scrubbing = true; }));
    EXPECT_FALSE(with([](auto& s) { s.pointerOverBars = true; }));
    EXPECT_FALSE(with([](auto& s) { s.gamepad = true; })) << "a game pad gets longer";
    // A game pad waits longer: 3000 ms keeps the overlay, but 5000 ms hides it.
    EXPECT_TRUE(with([](auto& s) {
        s.gamepad = true;
        s.sinceInteractionMs = 5000;
    }));
}

} // namespace
