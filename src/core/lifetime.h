#pragma once

// A coroutine an object starts without waiting for it (a detached task) can outlive the object.
// The object keeps a Lifetime as its last member; the task takes a Watch before its first
// suspension and asks it after every later one, before it touches the object again. QObjects may
// use a QPointer to themselves the same way; a Watch also works for them and across threads.

#include <memory>

class Lifetime {
public:
    class Watch {
    public:
        // Whether the object that handed out this watch still exists.
        bool alive() const { return !token_.expired(); }

    private:
        friend class Lifetime;
        explicit Watch(std::weak_ptr<const char> token) : token_(std::move(token)) {}
        std::weak_ptr<const char> token_;
    };

    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Watch watch() const { return Watch(token_); }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>(0);
};
