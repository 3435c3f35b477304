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
    // written to disk first, so a failed write leaves memory and file in agreement
    connection_.execute("INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)", key, value);
    values_.insert(key, value);
}

void SqliteKeyValueStore::remove(const QString& key)
{
    connection_.execute("DELETE FROM kv WHERE key = ?", key);
    values_.remove(key);
}
