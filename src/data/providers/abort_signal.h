#pragma once

// Lets whoever asked for provider requests give them up: the transport then closes the connection
// of an exchange under way, and the request gate records nothing for it. Shared by value
// (AbortHandle) between the one who aborts and the requests that listen.

#include <functional>
#include <map>
#include <memory>
#include <utility>

class AbortSignal : public std::enable_shared_from_this<AbortSignal> {
public:
    // Always made as an AbortHandle, so that listeners can outlive it safely.
    static std::shared_ptr<AbortSignal> create() { return std::shared_ptr<AbortSignal>(new AbortSignal); }

    bool aborted() const { return aborted_; }

    // Calls every listener once; later calls do nothing.
    void abort()
    {
        if (aborted_)
            return;
        aborted_ = true;
        // listeners may forget themselves or others while they run
        auto listeners = std::exchange(listeners_, {});
        for (auto& [id, listener] : listeners)
            listener();
    }

    // Calls the listener on abort, or at once when already aborted. Keep the Listening while the
    // listener's captures are alive; it forgets the listener when it ends.
    class Listening;
    [[nodiscard]] Listening listen(std::function<void()> listener);

private:
    AbortSignal() = default;
    void forget(int id) { listeners_.erase(id); }

    bool aborted_ = false;
    int nextId_ = 0;
    std::map<int, std::function<void()>> listeners_;
};

using AbortHandle = std::shared_ptr<AbortSignal>;

class AbortSignal::Listening {
public:
    Listening() = default;
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
    Listening(Listening&& other) noexcept : signal_(std::move(other.signal_)), id_(other.id_) {}
    Listening& operator=(Listening&& other) noexcept
    {
        if (this != &other) {
            end();
            signal_ = std::move(other.signal_);
            id_ = other.id_;
        }
        return *this;
    }
    ~Listening() { end(); }

    // Forgets the listener now.
    void end()
    {
        if (const auto signal = std::exchange(signal_, {}).lock())
            signal->forget(id_);
    }

private:
    friend class AbortSignal;
    Listening(std::weak_ptr<AbortSignal> signal, int id) : signal_(std::move(signal)), id_(id) {}
    std::weak_ptr<AbortSignal> signal_;
    int id_ = 0;
};

inline AbortSignal::Listening AbortSignal::listen(std::function<void()> listener)
{
    if (aborted_) {
        listener();
        return {};
    }
    const int id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return Listening(weak_from_this(), id);
}
