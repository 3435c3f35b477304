#pragma once

// The rows sync pushes and pulls, as the backend's procedures take and return them. Ids are the
// backend's; "content_ref" is a catalog id without its playlist prefix; times are ms since the
// epoch. Building a push never fails; reading a pull skips rows of the wrong shape (counted) and
// fails only when the page itself cannot be followed.

#include "core/models.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <optional>

namespace SyncWire {

struct Profile {
    QString id;
    QString name;
    int avatar = 0;
    qint64 updatedAt = 0;
    bool deleted = false;
    // What a deleted profile travels as: no name, no avatar.
    static Profile removed(QString id, qint64 updatedAt) { return {std::move(id), QStringLiteral("-"), 0, updatedAt, true}; }
    bool operator==(const Profile&) const = default;
};

struct Playlist {
    QString id;
    QString fingerprint; // Base64 of the keyed login hash
    QString payload;     // the sealed login
    qint64 updatedAt = 0;
    bool deleted = false;
    static Playlist removed(QString id, qint64 updatedAt) { return {std::move(id), QStringLiteral("-"), {}, updatedAt, true}; }
    QString toString() const { return QStringLiteral("SyncWire::Playlist([redacted])"); }
    bool operator==(const Playlist&) const = default;
};

struct Settings {
    std::optional<QString> activePlaylistId;
    qint64 updatedAt = 0;
    bool operator==(const Settings&) const = default;
};

struct Progress {
    QString profileId;
    QString playlistId;
    QString contentRef;
    ContentKind kind = ContentKind::MOVIE;
    qint64 positionMs = 0;
    qint64 durationMs = 0;
    qint64 updatedAt = 0;
    bool operator==(const Progress&) const = default;
};

struct Favorite {
    QString profileId;
    QString playlistId;
    QString contentRef;
    ContentKind kind = ContentKind::MOVIE;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    bool deleted = false;
    bool operator==(const Favorite&) const = default;
};

// Preferences, sort rules or profile settings of one profile, as their encoded JSON.
struct ProfileData {
    QString profileId;
    QJsonValue data;
    qint64 updatedAt = 0;
    bool operator==(const ProfileData&) const = default;
};

// Profiles, playlists and the account's settings.
struct AccountChanges {
    QString verifier;
    QList<Profile> profiles;
    QList<Playlist> playlists;
    std::optional<Settings> settings;
    QJsonObject toJson() const;
};

// One batch of per-profile records.
struct ProfileChanges {
    QString verifier;
    QList<Progress> progress;
    QList<Favorite> favorites;
    QList<ProfileData> preferences;
    QList<ProfileData> sorting;
    QList<ProfileData> profileSettings;
    QJsonObject toJson() const;
};

// Pushed id → the id the backend already holds the same record under.
struct PushReply {
    QHash<QString, QString> profiles;
    QHash<QString, QString> playlists;
    static PushReply fromJson(const std::optional<QJsonObject>& reply);
};

struct PullPage {
    QString verifier;
    qint64 cursor = 0;
    bool more = false;
    QList<Profile> profiles;
    QList<Playlist> playlists;
    QList<Progress> progress;
    QList<Favorite> favorites;
    QList<ProfileData> preferences;
    QList<ProfileData> sorting;
    QList<ProfileData> profileSettings;
    std::optional<Settings> settings;
    // rows left out because a member was missing or of the wrong type
    int skippedRows = 0;

    // SyncError (server, unexpected reply) when the verifier, cursor or "more" is unusable.
    static PullPage fromJson(const QJsonObject& page);
};

} // namespace SyncWire
