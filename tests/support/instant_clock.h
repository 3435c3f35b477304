#pragma once

#include "data/system_clock.h"

#include <algorithm>

// Monotonic time that jumps over every wait at once, so the request gate's spacing between
// requests costs nothing; the wall clock is left alone.
class InstantClock : public SystemClock {
public:
    qint64 elapsedTime() const override { return elapsed_; }
    QCoro::Task<void> delay(qint64 ms) override
    {
        elapsed_ += std::max<qint64>(ms, 0);
        co_return;
    }
    int jitter() override { return 0; }

private:
    qint64 elapsed_ = 1'000'000;
};
