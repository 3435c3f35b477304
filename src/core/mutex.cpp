#include "core/mutex.h"

#include <QTimer>

void Mutex::release()
{
    if (waiters_.empty()) {
        locked_ = false;
        return;
    }
    const auto next = waiters_.front();
    waiters_.pop_front();
    // Resumed from the event loop rather than inside the finishing action, so a long queue of
    // actions that complete at once never nests on the stack.
    QTimer::singleShot(0, [next, alive = std::weak_ptr<char>(alive_)] {
        if (!alive.expired())
            next.resume();
    });
}

Mutex& KeyedMutex::mutexFor(const QString& key)
{
    auto& entry = mutexes_[key];
    if (!entry)
        entry = std::make_shared<Mutex>();
    return *entry;
}
