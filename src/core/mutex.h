#pragma once

// First-in-first-out locks for asynchronous steps on the one event loop. They order multi-step
// operations (a read-modify-write, one import per playlist); they never involve threads.

#include <QHash>
#include <QString>
#include <coroutine>
#include <deque>
#include <memory>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace detail {
template <class T>
struct TaskValue;
template <class T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};
}

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Runs the action once every earlier action has finished, whether it succeeded or failed.
    // The action's result or failure reaches the caller; the next action runs either way.
    template <class Action>
    auto withLock(Action action) -> QCoro::Task<typename detail::TaskValue<std::invoke_result_t<Action&>>::type>
    {
        using T = typename detail::TaskValue<std::invoke_result_t<Action&>>::type;
        co_await Acquire{*this};
        Release release{*this};
        // The action's task is named before it is awaited: g++ 12 mishandles awaited temporaries.
        auto task = action();
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            auto value = co_await std::move(task);
            co_return value;
        }
    }

    // True while an action holds the lock.
    bool locked() const { return locked_; }

private:
    struct Acquire {
        Mutex& mutex;
        bool await_ready() noexcept
        {
            if (mutex.locked_)
                return false;
            mutex.locked_ = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { mutex.waiters_.push_back(waiter); }
        void await_resume() noexcept {}
    };
    struct Release {
        Mutex& mutex;
        ~Release() { mutex.release(); }
    };

    // Hands the lock straight to the next waiter, so no later caller can overtake it.
    void release();

    bool locked_ = false;
    std::deque<std::coroutine_handle<>> waiters_;
    // Expires with the lock: a hand-over still on the event loop then resumes nobody, because the
    // waiter belonged to whatever destroyed the lock.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// One independent FIFO lock per key; entries are never removed.
class KeyedMutex {
public:
    template <class Action>
    auto withLock(const QString& key, Action action)
    {
        return mutexFor(key).withLock(std::move(action));
    }

private:
    Mutex& mutexFor(const QString& key);
    QHash<QString, std::shared_ptr<Mutex>> mutexes_;
};
