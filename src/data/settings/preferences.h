#pragma once

// Per-device and per-profile preferences kept in the key-value store: the active playlist, a
// profile's playback preferences and its sort preferences. Every local change is journalled.

#include "core/playback_types.h"
#include "data/browsing/sorting.h"

#include <QJsonObject>
#include <optional>

class SqliteKeyValueStore;
class SyncJournal;

struct PlaybackPreferences {
    VideoAspect aspect = VideoAspect::FIT;
    double speed = 1.0;
    std::optional<QString> audioLanguage;
    std::optional<QString> subtitleLanguage;
    bool subtitlesEnabled = false;
    bool autoplayNext = true;
    bool swapControls = false;

    // Fields left empty stay unchanged; for the languages, an empty inner value clears the field.
    struct Changes {
        std::optional<VideoAspect> aspect;
        std::optional<double> speed;
        std::optional<std::optional<QString>> audioLanguage;
        std::optional<std::optional<QString>> subtitleLanguage;
        std::optional<bool> subtitlesEnabled;
        std::optional<bool> autoplayNext;
        std::optional<bool> swapControls;
    };
    PlaybackPreferences copyWith(const Changes& changes) const;

    static constexpr std::array allowedSpeeds{0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    static bool allowedSpeed(double speed);

    bool operator==(const PlaybackPreferences&) const = default;
};

// The stored form: "aspect", "speed", "audio", "subtitle", "enabled", "autoplay", "swapControls".
QJsonObject encodePreferences(const PlaybackPreferences& preferences);
// The same object as compact text with its keys in that order.
QString encodedPreferencesText(const PlaybackPreferences& preferences);
// Defaults for anything that is not an object or names no aspect; raises FormatError when a
// language is neither a text nor null.
PlaybackPreferences parsePreferences(const QJsonValue& value);

// The meta key marking that a playlist's last complete import stored the sortable fields.
QString sortFieldsKey(const QString& playlistId);

// The device's active playlist.
class ActivePlaylistStore {
public:
    static const QString key;

    explicit ActivePlaylistStore(SqliteKeyValueStore& keyValues);
    void setJournal(SyncJournal& journal) { journal_ = &journal; }

    std::optional<QString> get() const;
    // None clears it; a blank id raises ValidationError("Invalid playlist").
    void select(const std::optional<QString>& id, bool journal = true);

private:
    SqliteKeyValueStore& keyValues_;
    SyncJournal* journal_;
};

class PlaybackPreferencesStore {
public:
    static QString keyFor(const QString& profileId);

    explicit PlaybackPreferencesStore(SqliteKeyValueStore& keyValues);
    void setJournal(SyncJournal& journal) { journal_ = &journal; }

    // The defaults when nothing usable is stored.
    PlaybackPreferences read(const QString& profileId) const;
    // Raises ValidationError("Invalid playback preferences") for a blank profile id or a speed
    // that is not offered; nothing is stored then.
    void save(const QString& profileId, const PlaybackPreferences& preferences, bool journal = true);
    bool has(const QString& profileId) const;
    void remove(const QString& profileId);

private:
    SqliteKeyValueStore& keyValues_;
    SyncJournal* journal_;
};

class SortPreferencesStore {
public:
    static QString keyFor(const QString& profileId);

    explicit SortPreferencesStore(SqliteKeyValueStore& keyValues);
    void setJournal(SyncJournal& journal) { journal_ = &journal; }

    // Provider order everywhere when nothing usable is stored.
    SortPreferences read(const QString& profileId) const;
    // A blank profile id stores and records nothing.
    void save(const QString& profileId, const SortPreferences& preferences, bool journal = true);
    bool has(const QString& profileId) const;
    void remove(const QString& profileId);

private:
    SqliteKeyValueStore& keyValues_;
    SyncJournal* journal_;
};

// The JSON value stored under a key, or an undefined value when absent or not JSON.
QJsonValue storedJson(const SqliteKeyValueStore& keyValues, const QString& key);
// The compact text of a JSON object as the stores write it.
QString jsonText(const QJsonObject& object);
