#pragma once

// A profile's settings map (language, poster size and any key another device added), stored
// as one JSON object per profile. Every write is journalled.

#include "data/settings/poster_size.h"

#include <QJsonObject>
#include <optional>

class SqliteKeyValueStore;
class SyncJournal;

class ProfileSettingsStore {
public:
    static QString keyFor(const QString& profileId);

    explicit ProfileSettingsStore(SqliteKeyValueStore& keyValues);
    void setJournal(SyncJournal& journal) { journal_ = &journal; }

    // The stored object, or none when absent, not JSON or not an object.
    std::optional<QJsonObject> readStored(const QString& profileId) const;
    std::optional<QString> language(const QString& profileId) const;
    std::optional<PosterSize> posterSize(const QString& profileId) const;

    // Write one setting, keeping every other key; none removes it. A blank profile id writes nothing.
    void saveLanguage(const QString& profileId, const std::optional<QString>& code);
    void savePosterSize(const QString& profileId, PosterSize size);
    void remove(const QString& profileId);

private:
    void saveSetting(const QString& profileId, const QString& key, const std::optional<QString>& value);

    SqliteKeyValueStore& keyValues_;
    SyncJournal* journal_;
};
