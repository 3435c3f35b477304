/*
 * Keeps per-profile playback and sort preferences and the active playlist id as JSON text in the
 * SQLite key-value store, under prefixed keys. Playback preferences are written from one ordered
 * field list, so encodePreferences and the stored text hold the same fields, and are read back
 * leniently: unreadable text or a bad aspect gives defaults, and a speed not allowed keeps the
 * default speed. Saves record a journal entry when asked, into the journal each store starts with,
 * NoJournal.
 */
#include "data/settings/preferences.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/json_text.h"
#include "data/storage/key_value_store.h"
#include "data/sync/sync_journal.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

OrderedJson preferenceFields(const PlaybackPreferences& preferences)
{
    // A code that validLanguageTag rejects is written as null.
    auto language = [](const std::optional<QString>& code) {
        const auto tag = validLanguageTag(code);
        return tag ? QJsonValue(*tag) : QJsonValue(QJsonValue::Null);
    };
    // The order here is the key order of the stored text through orderedJsonText;
    // encodePreferences puts the fields into a QJsonObject, which keeps its keys sorted instead.
    return {
        {QStringLiteral("aspect"), name(preferences.aspect)},
        {QStringLiteral("speed"), preferences.speed},
        {QStringLiteral("audio"), language(preferences.audioLanguage)},
        {QStringLiteral("subtitle"), language(preferences.subtitleLanguage)},
        {QStringLiteral("enabled"), preferences.subtitlesEnabled},
        {QStringLiteral("autoplay"), preferences.autoplayNext},
        {QStringLiteral("swapControls"), preferences.swapControls},
    };
}

std::optional<QString> storedLanguage(const QJsonValue& value)
{
    // Null or absent means no preference; a value that is not text throws FormatError, which read
    // turns into all defaults, while text that is not a valid tag just gives none.
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        throw FormatError("Invalid language tag");
    return validLanguageTag(value.toString());
}

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

PlaybackPreferences PlaybackPreferences::copyWith(const Changes& changes) const
{
    PlaybackPreferences copy = *this;
    copy.aspect = changes.aspect.value_or(aspect);
    copy.speed = changes.speed.value_or(speed);
    if (changes.audioLanguage)
        copy.audioLanguage = *changes.audioLanguage;
    if (changes.subtitleLanguage)
        copy.subtitleLanguage = *changes.subtitleLanguage;
    copy.subtitlesEnabled = changes.subtitlesEnabled.value_or(subtitlesEnabled);
    copy.autoplayNext = changes.autoplayNext.value_or(autoplayNext);
    copy.swapControls = changes.swapControls.value_or(swapControls);
    return copy;
}

bool PlaybackPreferences::allowedSpeed(double speed)
{
    // Exact floating-point equality, so a speed passes only when it is one of allowedSpeeds
    // exactly.
    return std::find(allowedSpeeds.begin(), allowedSpeeds.end(), speed) != allowedSpeeds.end();
}

QJsonObject encodePreferences(const PlaybackPreferences& preferences)
{
    QJsonObject object;
    for (const auto& [key, value] : preferenceFields(preferences))
        object.insert(key, value);
    return object;
}

QString encodedPreferencesText(const PlaybackPreferences& preferences)
{
    return orderedJsonText(preferenceFields(preferences));
}

PlaybackPreferences parsePreferences(const QJsonValue& value)
{
    if (!value.isObject())
        return {};
    const QJsonObject object = value.toObject();
    const auto aspect = videoAspectFrom(object.value(QLatin1String("aspect")).toString());
    // The aspect is required: unless it is text naming a known aspect, the whole object is ignored
    // and defaults come back.
    if (!object.value(QLatin1String("aspect")).isString() || !aspect)
        return {};
    PlaybackPreferences preferences;
    preferences.aspect = *aspect;
    const QJsonValue speed = object.value(QLatin1String("speed"));
    // Any other speed, or a missing one, keeps the default.
    if (speed.isDouble() && PlaybackPreferences::allowedSpeed(speed.toDouble()))
        preferences.speed = speed.toDouble();
    preferences.audioLanguage = storedLanguage(object.value(QLatin1String("audio")));
    preferences.subtitleLanguage = storedLanguage(object.value(QLatin1String("subtitle")));
    // Subtitles and swapped controls are on only when stored as true, while autoplay is on unless
    // stored as false, so a missing key turns autoplay on.
    preferences.subtitlesEnabled = object.value(QLatin1String("enabled")) == QJsonValue(true);
    preferences.autoplayNext = object.value(QLatin1String("autoplay")) != QJsonValue(false);
    preferences.swapControls = object.value(QLatin1String("swapControls")) == QJsonValue(true);
    return preferences;
}

QString sortFieldsKey(const QString& playlistId)
{
    return QStringLiteral("sort-fields-v1:") + playlistId;
}

QJsonValue storedJson(const SqliteKeyValueStore& keyValues, const QString& key)
{
    const auto text = keyValues.get(key);
    // A missing key and unreadable text both give Undefined, which parsePreferences turns into
    // defaults like any other non-object.
    if (!text)
        return QJsonValue(QJsonValue::Undefined);
    // parsed as the element of an array so that a stored scalar reads as itself
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson("[" + text->toUtf8() + "]", &error);
    // Text holding more than one value, e.g. "1,2", parses to two elements and is rejected.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().first();
}

QString jsonText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

const QString ActivePlaylistStore::key = QStringLiteral("active_playlist:active_playlist_id");

ActivePlaylistStore::ActivePlaylistStore(SqliteKeyValueStore& keyValues)
    : keyValues_(keyValues), journal_(&NoJournal::instance())
{
}

std::optional<QString> ActivePlaylistStore::get() const
{
    return keyValues_.get(key);
}

void ActivePlaylistStore::select(const std::optional<QString>& id, bool journal)
{
    // A blank id is refused; none removes the key, so get answers none afterwards.
    check(!id || !blank(*id), QStringLiteral("Invalid playlist"));
    if (id)
        keyValues_.set(key, *id);
    else
        keyValues_.remove(key);
    if (journal)
        journal_->record(JournalKeys::settings(), nowMs());
}

QString PlaybackPreferencesStore::keyFor(const QString& profileId)
{
    return QStringLiteral("playback_preferences:profile:") + profileId;
}

PlaybackPreferencesStore::PlaybackPreferencesStore(SqliteKeyValueStore& keyValues)
    : keyValues_(keyValues), journal_(&NoJournal::instance())
{
}

PlaybackPreferences PlaybackPreferencesStore::read(const QString& profileId) const
{
    try {
        // Only a FormatError from a stored language reaches here; parsePreferences returns
        // defaults itself for other bad input.
        return parsePreferences(storedJson(keyValues_, keyFor(profileId)));
    } catch (const FormatError&) {
        return {};
    }
}

void PlaybackPreferencesStore::save(const QString& profileId, const PlaybackPreferences& preferences, bool journal)
{
    // Checked before anything is written, so a speed that read would replace with the default is
    // never stored.
    check(!blank(profileId) && PlaybackPreferences::allowedSpeed(preferences.speed),
          QStringLiteral("Invalid playback preferences"));
    keyValues_.set(keyFor(profileId), encodedPreferencesText(preferences));
    if (journal)
        journal_->record(JournalKeys::preferences(profileId), nowMs());
}

bool PlaybackPreferencesStore::has(const QString& profileId) const
{
    return keyValues_.get(keyFor(profileId)).has_value();
}

void PlaybackPreferencesStore::remove(const QString& profileId)
{
    keyValues_.remove(keyFor(profileId));
}

QString SortPreferencesStore::keyFor(const QString& profileId)
{
    return QStringLiteral("sort_preferences:profile:") + profileId;
}

SortPreferencesStore::SortPreferencesStore(SqliteKeyValueStore& keyValues)
    : keyValues_(keyValues), journal_(&NoJournal::instance())
{
}

SortPreferences SortPreferencesStore::read(const QString& profileId) const
{
    // SortRules.parse decides the defaults, and it also gets Undefined for a missing or unreadable
    // entry.
    return SortRules::parse(storedJson(keyValues_, keyFor(profileId)));
}

void SortPreferencesStore::save(const QString& profileId, const SortPreferences& preferences, bool journal)
{
    // Unlike the playback store, a blank profile is ignored without an error, and nothing is
    // written or journaled.
    if (blank(profileId))
        return;
    keyValues_.set(keyFor(profileId), jsonText(SortRules::encode(preferences)));
    if (journal)
        journal_->record(JournalKeys::sorting(profileId), nowMs());
}

bool SortPreferencesStore::has(const QString& profileId) const
{
    return keyValues_.get(keyFor(profileId)).has_value();
}

void SortPreferencesStore::remove(const QString& profileId)
{
    keyValues_.remove(keyFor(profileId));
}
