#pragma once

// Pure work of many megabytes (parsing a playlist, encoding and sealing a snapshot) runs on the
// worker pool so the event loop keeps turning; the awaiting coroutine resumes on its own thread.
// The work gets values and returns values: it never touches the database or a QObject of the loop.

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

// The pool of two threads that pure work runs on (an import seals a file while it parses it).
QThreadPool& backgroundPool();

// Blocks until every worker is idle, then lets the loop resume whoever awaited them: for tests.
void finishBackgroundWork();

namespace background_detail {

// What a worker hands back: its value or its failure. QtConcurrent wraps a failure that is not a
// QException, so the typed exception travels here and is rethrown as it was thrown.
template <typename T>
struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr failure;
};

} // namespace background_detail

// The result of `work()` computed on a worker thread; its exception reaches the awaiting coroutine.
template <typename F, typename T = std::invoke_result_t<F>>
QCoro::Task<T> inBackground(F work)
{
    using Outcome = background_detail::Outcome<T>;
    QFuture<std::shared_ptr<Outcome>> running =
        QtConcurrent::run(&backgroundPool(), [work = std::move(work)]() mutable {
            auto outcome = std::make_shared<Outcome>();
            try {
                if constexpr (std::is_void_v<T>)
                    work();
                else
                    outcome->value.emplace(work());
            } catch (...) {
                outcome->failure = std::current_exception();
            }
            return outcome;
        });
    // The shared outcome is handed over without copying what it holds (often a whole catalog).
    const std::shared_ptr<Outcome> outcome = co_await running;
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*outcome->value);
}
