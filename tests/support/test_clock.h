#pragma once

#include "data/clock.h"

// Replaces the wall clock while it exists; tests move time instead of sleeping.
class TestClock {
public:
    explicit TestClock(qint64 startMs = 1'700'000'000'000) : now_(startMs)
    {
        setWallClock([this] { return now_; });
    }
    ~TestClock() { setWallClock({}); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    qint64 now() const { return now_; }
    void set(qint64 ms) { now_ = ms; }
    void advance(qint64 ms) { now_ += ms; }

private:
    qint64 now_;
};
