#pragma once

// Settings and small state: the `kv` table mirrored in memory and written through.

#include <QHash>
#include <QString>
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

private:
    SqliteConnection& connection_;
    QHash<QString, QString> values_;
};
