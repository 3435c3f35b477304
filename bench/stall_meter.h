#pragma once

// Watches the event loop: a timer ticking every millisecond gives the longest stall, and a timer of
// 5 ms, as a screen's animation would use, how late its ticks come (the 99th percentile).

#include <QElapsedTimer>
#include <QTimer>
#include <vector>

class StallMeter {
public:
    StallMeter();
    void start();
    void stop();
    // Tenths of a millisecond.
    double longestMs() const;
    double lateness99Ms() const;

private:
    QTimer timer_;
    QTimer sampler_;
    QElapsedTimer clock_;
    qint64 last_ = 0;    // nanoseconds
    qint64 longest_ = 0; // nanoseconds beyond the tick's own millisecond
    qint64 lastSample_ = 0; // nanoseconds
    std::vector<qint64> lateness_; // nanoseconds, one per tick of the sampler
};
