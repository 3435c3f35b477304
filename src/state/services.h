#pragma once

// The service container: every repository, store and client exists here exactly once for the
// life of the process. Built once at start-up and never replaced.

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class AppDatabase;
class SqliteKeyValueStore;
class FileKeyCredentialCipher;
class PlaybackPreferencesStore;
class SortPreferencesStore;
class ProfileSettingsStore;
class ActivePlaylistStore;

class Services {
    struct Owned;

public:
    ~Services();

    // Builds the container over the per-user data directory, creating it when missing.
    // Any failure (directory, database, migrations, stores) propagates to the caller.
    static QCoro::Task<std::unique_ptr<Services>> create();
    static QCoro::Task<std::unique_ptr<Services>> create(QString dataDirectory);

    // The per-user application-support directory.
    static QString dataDirectory();

    AppDatabase& database;
    PlaybackPreferencesStore& playbackPreferences;
    SortPreferencesStore& sortPreferences;
    ProfileSettingsStore& profileSettings;
    ActivePlaylistStore& activePlaylist;
    SqliteKeyValueStore& keyValues;
    // Seals provider logins and other secrets with the device key ("device.key").
    FileKeyCredentialCipher& cipher;

private:
    explicit Services(std::unique_ptr<Owned> owned);
    std::unique_ptr<Owned> owned_;
};
