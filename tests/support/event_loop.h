#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace detail {
// QCoro::waitFor never returns when the task fails; this keeps the failure and ends the loop.
template <class T>
QCoro::Task<void> settle(QCoro::Task<T> task, QEventLoop& loop, bool& done, std::optional<T>& result,
                         std::exception_ptr& failure)
{
    try {
        result.emplace(co_await task);
    } catch (...) {
        failure = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<void> settle(QCoro::Task<void> task, QEventLoop& loop, bool& done, std::optional<bool>& result,
                                std::exception_ptr& failure)
{
    try {
        co_await task;
        result.emplace(true);
    } catch (...) {
        failure = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

// Runs a coroutine to completion on the event loop and returns its result (or rethrows its failure).
template <class T>
T runTask(QCoro::Task<T>&& task)
{
    QEventLoop loop;
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr failure;
    auto settling = detail::settle(std::move(task), loop, done, result, failure);
    if (!done)
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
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
