/*
 * Supplies wall-clock milliseconds from an installed replacement function, or from the system
 * clock when no replacement is set.
 */
#include "core/clock.h"

#include <chrono>

namespace {
WallClock& replacement()
{
    static WallClock clock;
    return clock;
}
}

qint64 nowMs()
{
    if (const auto& clock = replacement())
        return clock();
    using namespace std::chrono;
    // Example: -1500 µs gives -2 ms, not -1.
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // floor division keeps times before the epoch consistent
    return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}

void setWallClock(WallClock clock)
{
    replacement() = std::move(clock);
}
