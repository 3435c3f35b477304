#pragma once

// What the engine keeps in the key-value store between runs: the account's pull cursor and id
// maps ("olva_sync:state") and the outbox of records changed here and not yet pushed
// ("olva_sync:outbox"). Both are written best effort; what cannot be read counts as empty.

#include <QHash>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class SqliteKeyValueStore;

// Backend id → local id, for records two devices created independently and the backend merged.
class IdMap {
public:
    // The local id of a backend record: its mapped value, or the backend id itself.
    QString local(const QString& backendId) const { return map_.value(backendId, backendId); }
    // The backend id of a local record: the first entry pointing at it, or the local id itself.
    QString backend(const QString& localId) const;
    // Whether the local record is known remotely under another id.
    bool mapped(const QString& localId) const { return backend(localId) != localId; }
    void set(const QString& backendId, const QString& localId);
    void remove(const QString& backendId) { map_.remove(backendId); }
    const QHash<QString, QString>& entries() const { return map_; }
    void clear() { map_.clear(); }

private:
    QHash<QString, QString> map_;
};

struct SyncState {
    static constexpr auto storeKey = "olva_sync:state";

    std::optional<QString> userId;
    qint64 cursor = 0;
    bool fullPush = false;
    IdMap profiles;
    IdMap playlists;
    std::optional<qint64> lastSyncAt;

    // A fresh state for a user whose records must all be uploaded again.
    static SyncState freshFor(std::optional<QString> userId);
    // Defaults when absent or unreadable.
    static SyncState load(const SqliteKeyValueStore& keyValues);
    void save(SqliteKeyValueStore& keyValues) const;
};

// Journal keys with the newest time each was recorded, in the order they first arrived.
class Outbox {
public:
    static constexpr auto storeKey = "olva_sync:outbox";

    struct Entry {
        QString key;
        qint64 timestamp = 0;
    };

    // Keeps the larger timestamp of an existing key; appends a new one.
    void record(const QString& key, qint64 timestamp);
    // Only when the key is not there yet (a full upload keeps what was recorded).
    void add(const QString& key, qint64 timestamp);
    void remove(const QString& key);
    std::optional<qint64> timestamp(const QString& key) const;
    bool contains(const QString& key) const { return index_.contains(key); }
    std::vector<Entry> entries() const;
    int size() const { return int(index_.size()); }
    bool empty() const { return index_.isEmpty(); }
    void clear();

    // Empty when absent or not a JSON object; members that are not numbers are left out.
    static Outbox load(const SqliteKeyValueStore& keyValues);
    void save(SqliteKeyValueStore& keyValues) const;

private:
    struct Slot {
        quint64 sequence;
        qint64 timestamp;
        QByteArray quoted; // the key as a JSON string, made once: the outbox is written often
    };
    QHash<QString, Slot> index_;
    std::map<quint64, QString> order_;
    quint64 next_ = 0;
};
