/*
 * Implements the real clock with a stopwatch started at construction, Qt timer waits and a
 * generator seeded once from the random device.
 */
#include "core/system_clock.h"

#include <QTimer>
#include <qcoro/qcorotimer.h>

SystemClock::SystemClock() : random_(std::random_device{}())
{
    stopwatch_.start();
}

SystemClock::~SystemClock() = default;

qint64 SystemClock::elapsedTime() const
{
    return stopwatch_.elapsed();
}

QCoro::Task<void> SystemClock::delay(qint64 ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // Negative waits are clamped to zero, so the timer fires on the next loop pass.
    timer.start(std::chrono::milliseconds(std::max<qint64>(0, ms)));
    co_await timer;
}

int SystemClock::jitter()
{
    return std::uniform_int_distribution<int>(0, 500)(random_);
}
