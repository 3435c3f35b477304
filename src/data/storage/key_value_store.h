#pragma once

// Settings and small state: the `kv` table mirrored in memory and written through. While the
// catalog writer holds the database's write lock for a whole library, writes are kept in memory and
// written once it is done, so that a provider's request never waits for a catalog to be stored.

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class SqliteConnection;

class SqliteKeyValueStore {
public:
    // Reads the whole table into memory.
    explicit SqliteKeyValueStore(SqliteConnection& connection);

    // From memory only: changes made by another process while running are not seen.
    std::optional<QString> get(const QString& key) const;
    void set(const QString& key, const QString& value);
    void remove(const QString& key);

    // Writes wait in memory while `hold()` answers true, until flush().
    void holdWritesWhile(std::function<bool()> hold) { hold_ = std::move(hold); }
    // Writes what waited, in one transaction. A failure is kept back for the next flush; memory
    // already holds the values.
    void flush() noexcept;

private:
    bool holdsWrites();

    SqliteConnection& connection_;
    QHash<QString, QString> values_;
    std::function<bool()> hold_;
    // Keys written while held: the value to store, or none to delete.
    QHash<QString, std::optional<QString>> waiting_;
};
