/*
 * Coalesces announcements: the first notify in a turn schedules one zero-delay delivery, and later
 * ones only widen the pending set, so listeners get the union once. Each unsubscribe function
 * holds a QPointer, so calling it after the bus is destroyed does nothing.
 */
#include "data/storage/change_bus.h"

#include <QPointer>
#include <QTimer>

void ChangeBus::notify(StoreSet stores)
{
    if (!pending_) {
        pending_ = true;
        pendingStores_ = {};
        QTimer::singleShot(0, this, &ChangeBus::deliver);
    }
    pendingStores_.insert(stores);
}

ChangeBus::Unsubscribe ChangeBus::subscribe(Listener listener)
{
    const quint64 id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return [bus = QPointer<ChangeBus>(this), id] {
        if (!bus)
            return;
        std::erase_if(bus->listeners_, [id](const Entry& entry) { return entry.id == id; });
    };
}

void ChangeBus::deliver()
{
    const StoreSet stores = pendingStores_;
    pending_ = false;
    pendingStores_ = {};
    // listeners added or removed while delivering take effect from the next delivery
    const auto snapshot = listeners_;
    for (const auto& entry : snapshot)
        entry.listener(stores);
}
