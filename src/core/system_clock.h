#pragma once

// Monotonic time, timed waits and random spacing for the request gate and the schedulers.
// Virtual so tests can substitute a clock that moves without waiting.

#include <QElapsedTimer>
#include <qcoro/qcorotask.h>
#include <random>

class SystemClock {
public:
    SystemClock();
    virtual ~SystemClock();

    // Milliseconds since this clock was created; never goes backwards.
    virtual qint64 elapsedTime() const;
    // Completes after the given number of milliseconds (at once for zero or less).
    virtual QCoro::Task<void> delay(qint64 ms);
    // A random whole number of milliseconds from 0 to 500 inclusive.
    virtual int jitter();

private:
    QElapsedTimer stopwatch_;
    std::mt19937 random_;
};
