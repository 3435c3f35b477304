#pragma once

// Tells in-process listeners which areas of stored data changed, one delivery per event-loop turn.

#include <QObject>
#include <functional>
#include <initializer_list>
#include <vector>

enum class Store { playlists, categories, items, progress, favorites, programmes, guideStatus, meta, downloads };

inline constexpr std::initializer_list<Store> allStores{Store::playlists,  Store::categories, Store::items,
                                                        Store::progress,   Store::favorites,  Store::programmes,
                                                        Store::guideStatus, Store::meta,      Store::downloads};

// A set of stores as a bit mask.
class StoreSet {
public:
    StoreSet() = default;
    StoreSet(std::initializer_list<Store> stores)
    {
        for (auto store : stores)
            insert(store);
    }
    void insert(Store store) { bits_ |= 1u << unsigned(store); }
    void insert(StoreSet other) { bits_ |= other.bits_; }
    bool contains(Store store) const { return bits_ & (1u << unsigned(store)); }
    bool intersects(StoreSet other) const { return bits_ & other.bits_; }
    bool empty() const { return bits_ == 0; }
    bool operator==(const StoreSet&) const = default;

private:
    unsigned bits_ = 0;
};

class ChangeBus : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<void(StoreSet)>;
    using Unsubscribe = std::function<void()>;

    // Announces changed areas; listeners hear the union of everything announced in this turn, once.
    void notify(StoreSet stores);
    // Adds a listener; the returned function removes it again.
    Unsubscribe subscribe(Listener listener);

private:
    void deliver();

    struct Entry {
        quint64 id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    quint64 nextId_ = 0;
    bool pending_ = false;
    StoreSet pendingStores_;
};
