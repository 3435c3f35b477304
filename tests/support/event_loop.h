#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <qcoro/qcorotask.h>

// Runs a coroutine to completion on the event loop and returns its result (or rethrows its failure).
template <class T>
T runTask(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

// Processes events until the condition holds or the time runs out; returns the condition.
template <class Condition>
bool processEventsUntil(Condition condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Lets one turn of the event loop run (zero-delay timers fire).
inline void runOneTurn()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}
