#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

namespace detail {
// QCoro's waitFor never leaves its loop when the task fails, so failures are caught inside and
// handed back to the caller.
template <class T>
QCoro::Task<std::optional<T>> captureFailure(QCoro::Task<T> task, std::exception_ptr* failure)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> captureFailure(QCoro::Task<void> task, std::exception_ptr* failure)
{
    try {
        co_await std::move(task);
        co_return true;
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return false;
}
} // namespace detail

// Runs a coroutine to completion on the event loop and returns its result (or rethrows its failure).
template <class T>
T runTask(QCoro::Task<T>&& task)
{
    std::exception_ptr failure;
    auto result = QCoro::waitFor(detail::captureFailure(std::move(task), &failure));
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
