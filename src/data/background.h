#pragma once

// Pure work of many megabytes (parsing a playlist, encoding and sealing a snapshot) runs on a worker
// thread so the event loop keeps turning; the awaiting coroutine resumes on its own thread. The work
// must not touch the database or anything else owned by the loop: give it values.

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace background_detail {

// Runs `work` on the shared worker pool, then `resume` on the event loop of the calling thread.
void start(std::function<void()> work, std::coroutine_handle<> resume);

template <typename T>
class Awaiter {
public:
    explicit Awaiter(std::function<T()> work) : work_(std::move(work)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        start(
            [this] {
                try {
                    if constexpr (std::is_void_v<T>)
                        work_();
                    else
                        result_.emplace(work_());
                } catch (...) {
                    failure_ = std::current_exception();
                }
            },
            waiter);
    }
    T await_resume()
    {
        if (failure_)
            std::rethrow_exception(failure_);
        if constexpr (!std::is_void_v<T>)
            return std::move(*result_);
    }

private:
    std::function<T()> work_;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result_{};
    std::exception_ptr failure_;
};

} // namespace background_detail

// Blocks until every worker is idle, then lets the loop resume whoever awaited them: for tests.
void finishBackgroundWork();

// The result of `work()` computed on a worker thread; its exception reaches the awaiting coroutine.
template <typename F, typename T = std::invoke_result_t<F>>
QCoro::Task<T> inBackground(F work)
{
    background_detail::Awaiter<T> awaiter{std::function<T()>(std::move(work))};
    if constexpr (std::is_void_v<T>)
        co_await awaiter;
    else
        co_return co_await awaiter;
}
