/*
 * Measures how promptly the event loop runs timers: a 1 ms precise timer records the longest gap
 * beyond its interval, and a 5 ms sampler records each tick's lateness. start resets the state and
 * starts both timers on one clock, and stop takes a last reading before stopping them.
 */
#include "stall_meter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 tickNs = 1'000'000;
constexpr qint64 samplerIntervalMs = 5;

// Rounds to tenths of a millisecond, e.g. 1 234 567 ns gives 12.34567, rounds to 12, and returns
// 1.2.
double tenthsOfMs(qint64 ns)
{
    return std::round(double(ns) / 1e5) / 10.0;
}
} // namespace

StallMeter::StallMeter()
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        const qint64 now = clock_.nsecsElapsed();
        // Counts only the gap beyond the millisecond the timer was asked for: a tick 4.3 ms after
        // the previous one counts a 3.3 ms stall.
        longest_ = std::max(longest_, now - last_ - tickNs);
        last_ = now;
    });
    sampler_.setTimerType(Qt::PreciseTimer);
    sampler_.setInterval(int(samplerIntervalMs));
    QObject::connect(&sampler_, &QTimer::timeout, [this] {
        const qint64 now = clock_.nsecsElapsed();
        // Time beyond the 5 ms interval, clamped at zero when a tick comes early.
        lateness_.push_back(std::max<qint64>(now - lastSample_ - samplerIntervalMs * tickNs, 0));
        lastSample_ = now;
    });
}

void StallMeter::start()
{
    lateness_.clear();
    // 65 536 samples is about 5.5 minutes of 5 ms ticks before the vector must grow.
    lateness_.reserve(1 << 16);
    clock_.start();
    last_ = 0;
    longest_ = 0;
    lastSample_ = 0;
    timer_.start();
    sampler_.start();
}

void StallMeter::stop()
{
    // The loop may not have turned at all since the last tick.
    const qint64 now = clock_.nsecsElapsed();
    longest_ = std::max(longest_, now - last_ - tickNs);
    lateness_.push_back(std::max<qint64>(now - lastSample_ - samplerIntervalMs * tickNs, 0));
    timer_.stop();
    sampler_.stop();
}

double StallMeter::longestMs() const
{
    return tenthsOfMs(std::max<qint64>(longest_, 0));
}

double StallMeter::lateness99Ms() const
{
    if (lateness_.empty())
        return 0;
    std::vector<qint64> sorted = lateness_;
    // With 1 000 samples the index is 990; the min keeps a lone sample at index 0. nth_element
    // places only that element, which is enough for one percentile.
    const size_t at = std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99));
    std::nth_element(sorted.begin(), sorted.begin() + qsizetype(at), sorted.end());
    return tenthsOfMs(sorted[at]);
}
