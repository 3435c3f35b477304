#pragma once

// Waiting for a signal of an object that may be destroyed first (a playback session closed while
// someone waits for it to be ready). QCoro's own signal wait never ends in that case, and the
// waiting coroutine's frame is never freed.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <coroutine>

// `co_await SignalOrDestroyed(sender, &Sender::signal)` gives true when the signal came and false
// when the sender was destroyed first. After a destruction the waiter resumes from the event loop,
// never from inside the sender's destructor.
template <typename Sender, typename... Args>
class SignalOrDestroyed {
public:
    SignalOrDestroyed(Sender* sender, void (Sender::*signal)(Args...)) : sender_(sender), signal_(signal) {}
    // Moved into the awaiting frame before it connects; never moved while waiting.
    SignalOrDestroyed(SignalOrDestroyed&&) = default;
    SignalOrDestroyed& operator=(SignalOrDestroyed&&) = delete;

    bool await_ready() const noexcept { return !sender_; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        arrived_ = QObject::connect(sender_.data(), signal_, sender_.data(), [this, waiter] {
            disconnect();
            came_ = true;
            waiter.resume();
        });
        destroyed_ = QObject::connect(sender_.data(), &QObject::destroyed, [this, waiter] {
            disconnect();
            if (auto* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        });
    }
    bool await_resume() const noexcept { return came_; }

private:
    void disconnect()
    {
        QObject::disconnect(arrived_);
        QObject::disconnect(destroyed_);
    }

    QPointer<Sender> sender_;
    void (Sender::*signal_)(Args...);
    QMetaObject::Connection arrived_;
    QMetaObject::Connection destroyed_;
    bool came_ = false;
};
