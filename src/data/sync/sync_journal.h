#pragma once

// The change journal: every store and repository that owns data shared between devices records
// which record changed and when. The sync engine is the journal; until it exists, NoJournal.

#include "core/models.h"

#include <optional>
#include <variant>

class SyncJournal {
public:
    virtual ~SyncJournal() = default;
    virtual void record(const QString& key, qint64 timestamp) = 0;
};

class NoJournal final : public SyncJournal {
public:
    void record(const QString&, qint64) override {}
    // One shared instance: stores hold it until the sync engine is installed.
    static NoJournal& instance();
};

// Journal keys are compact JSON arrays of strings; the exact text is the wire between the
// journal and the sync engine, so every key for one record always comes out the same.
namespace JournalKeys {
QString settings();
QString profile(const QString& profileId);
QString playlist(const QString& playlistId);
QString preferences(const QString& profileId);
QString sorting(const QString& profileId);
QString profileSettings(const QString& profileId);
QString progress(const QString& profileId, const QString& playlistId, const QString& contentId, ContentKind kind);
QString favorite(const QString& profileId, const QString& playlistId, const QString& contentId, ContentKind kind);
}

struct SettingsEntry {
    bool operator==(const SettingsEntry&) const = default;
};
struct ProfileEntry {
    QString profileId;
    bool operator==(const ProfileEntry&) const = default;
};
struct PlaylistEntry {
    QString playlistId;
    bool operator==(const PlaylistEntry&) const = default;
};
struct PreferencesEntry {
    QString profileId;
    bool operator==(const PreferencesEntry&) const = default;
};
struct SortingEntry {
    QString profileId;
    bool operator==(const SortingEntry&) const = default;
};
struct ProfileSettingsEntry {
    QString profileId;
    bool operator==(const ProfileSettingsEntry&) const = default;
};
// A watch-progress row (favorite false) or a favorite (favorite true).
struct RecordEntry {
    bool favorite = false;
    QString profileId;
    QString playlistId;
    QString contentId;
    ContentKind kind = ContentKind::MOVIE;
    bool operator==(const RecordEntry&) const = default;
};

using JournalEntry = std::variant<SettingsEntry, ProfileEntry, PlaylistEntry, PreferencesEntry, SortingEntry,
                                  ProfileSettingsEntry, RecordEntry>;

// The entry a key names, or none for a text that is not a key. Never raises.
std::optional<JournalEntry> parseJournalKey(const QString& key);
