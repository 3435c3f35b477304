#include "data/storage/key_value_store.h"

#include "data/storage/sqlite.h"

SqliteKeyValueStore::SqliteKeyValueStore(SqliteConnection& connection) : connection_(connection)
{
    auto& statement = connection_.cached("SELECT key, value FROM kv");
    statement.reset();
    while (statement.step()) {
        const auto row = statement.row();
        values_.insert(row.text("key"), row.text("value"));
    }
    statement.reset();
}

std::optional<QString> SqliteKeyValueStore::get(const QString& key) const
{
    const auto found = values_.constFind(key);
    if (found == values_.constEnd())
        return std::nullopt;
    return *found;
}

void SqliteKeyValueStore::set(const QString& key, const QString& value)
{
    if (holdsWrites()) {
        waiting_.insert(key, value);
        values_.insert(key, value);
        return;
    }
    // written to disk first, so a failed write leaves memory and file in agreement
    connection_.execute("INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)", key, value);
    values_.insert(key, value);
}

void SqliteKeyValueStore::remove(const QString& key)
{
    if (holdsWrites()) {
        waiting_.insert(key, std::nullopt);
        values_.remove(key);
        return;
    }
    connection_.execute("DELETE FROM kv WHERE key = ?", key);
    values_.remove(key);
}

bool SqliteKeyValueStore::holdsWrites()
{
    if (hold_ && hold_())
        return true;
    // what waits goes first, so that an older value never lands over a newer one
    flush();
    return !waiting_.isEmpty();
}

void SqliteKeyValueStore::flush() noexcept
{
    if (waiting_.isEmpty())
        return;
    try {
        connection_.exec("BEGIN IMMEDIATE");
        try {
            for (auto it = waiting_.cbegin(); it != waiting_.cend(); ++it) {
                if (it.value())
                    connection_.execute("INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)", it.key(), *it.value());
                else
                    connection_.execute("DELETE FROM kv WHERE key = ?", it.key());
            }
            connection_.exec("COMMIT");
        } catch (...) {
            connection_.exec("ROLLBACK");
            throw;
        }
        waiting_.clear();
    } catch (...) {
        // kept for the next flush; until then memory is ahead of the file
    }
}
