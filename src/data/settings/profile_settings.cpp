/*
 * Keeps each profile's settings as one JSON object under a per-profile key in the key-value store.
 * Reads go through readStored, which yields nothing unless the stored value is a JSON object, and
 * then hand one field to the language or poster size parser. Every write reads the whole object,
 * changes one key and writes it back, so keys this code does not know survive, and then records
 * the profile's settings key in the journal with the current time.
 */
#include "data/settings/profile_settings.h"

#include "core/clock.h"
#include "data/storage/key_value_store.h"
#include "data/settings/preferences.h"
#include "data/sync/sync_journal.h"
#include "text/languages.h"

#include <QJsonValue>

namespace {
const QString languageKey = QStringLiteral("language");
const QString posterSizeKey = QStringLiteral("posterSize");
}

QString ProfileSettingsStore::keyFor(const QString& profileId)
{
    return QStringLiteral("profile_settings:profile:") + profileId;
}

// Until setJournal is called, records go to NoJournal's instance rather than to a real journal.
ProfileSettingsStore::ProfileSettingsStore(SqliteKeyValueStore& keyValues)
    : keyValues_(keyValues), journal_(&NoJournal::instance())
{
}

std::optional<QJsonObject> ProfileSettingsStore::readStored(const QString& profileId) const
{
    const QJsonValue stored = storedJson(keyValues_, keyFor(profileId));
    if (!stored.isObject())
        return std::nullopt;
    return stored.toObject();
}

std::optional<QString> ProfileSettingsStore::language(const QString& profileId) const
{
    // An absent or non-object entry reads as an empty object, so the field comes back as undefined
    // for the parser.
    return parseLanguage(readStored(profileId).value_or(QJsonObject()).value(languageKey));
}

std::optional<PosterSize> ProfileSettingsStore::posterSize(const QString& profileId) const
{
    return PosterSizeRules::tryParse(readStored(profileId).value_or(QJsonObject()).value(posterSizeKey));
}

void ProfileSettingsStore::saveLanguage(const QString& profileId, const std::optional<QString>& code)
{
    saveSetting(profileId, languageKey, code);
}

void ProfileSettingsStore::savePosterSize(const QString& profileId, PosterSize size)
{
    saveSetting(profileId, posterSizeKey, PosterSizeRules::encode(size));
}

void ProfileSettingsStore::remove(const QString& profileId)
{
    // Deletes the whole object and, unlike the saves, records nothing in the journal.
    keyValues_.remove(keyFor(profileId));
}

void ProfileSettingsStore::saveSetting(const QString& profileId, const QString& key, const std::optional<QString>& value)
{
    if (profileId.trimmed().isEmpty())
        return;
    // A stored value that is not an object is replaced by a fresh object, not merged into.
    QJsonObject settings = readStored(profileId).value_or(QJsonObject());
    if (value)
        settings.insert(key, *value);
    else
        settings.remove(key);
    keyValues_.set(keyFor(profileId), jsonText(settings));
    journal_->record(JournalKeys::profileSettings(profileId), nowMs());
}
