#pragma once

// The one clock of the tests: monotonic time, waits and jitter for the request gate and schedulers,
// and (unless told otherwise) the process's wall clock. Waits return at once and move time instead,
// so nothing sleeps; every wait asked for is recorded.

#include "core/clock.h"
#include "core/system_clock.h"

#include <algorithm>
#include <optional>
#include <vector>

class TestClock : public SystemClock {
public:
    static constexpr qint64 defaultStart = 1'700'000'000'000;

    // Replaces the wall clock from `wallStartMs` on; with none, the wall clock stays the real one
    // and only monotonic time is the test's.
    explicit TestClock(std::optional<qint64> wallStartMs = defaultStart) : replacesWall_(wallStartMs.has_value())
    {
        if (replacesWall_) {
            now_ = *wallStartMs;
            setWallClock([this] { return now_; });
        }
    }
    ~TestClock() override
    {
        if (replacesWall_)
            setWallClock({});
    }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    // Wall time in milliseconds since the epoch.
    qint64 now() const { return replacesWall_ ? now_ : nowMs(); }
    void set(qint64 ms) { now_ = ms; }
    // Moves monotonic time, and the wall clock when it is the test's.
    void advance(qint64 ms)
    {
        elapsed_ += ms;
        now_ += ms;
    }

    qint64 elapsedTime() const override { return elapsed_; }
    QCoro::Task<void> delay(qint64 ms) override
    {
        waits.push_back(ms);
        advance(std::max<qint64>(ms, 0));
        co_return;
    }
    int jitter() override { return jitterValue; }

    int jitterValue = 0;
    std::vector<qint64> waits;

private:
    bool replacesWall_;
    qint64 now_ = 0;
    qint64 elapsed_ = 1'000'000;
};
