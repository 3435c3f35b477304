#include "state/services.h"

#include "data/credential_cipher.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/key_value_store.h"
#include "data/preferences.h"
#include "data/profile_settings.h"

#include <QDir>
#include <QStandardPaths>

// Everything the container owns, built in start-up order.
struct Services::Owned {
    QString dataDirectory;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<FileKeyCredentialCipher> cipher;
    std::unique_ptr<PlaybackPreferencesStore> playbackPreferences;
    std::unique_ptr<ActivePlaylistStore> activePlaylist;
    std::unique_ptr<SortPreferencesStore> sortPreferences;
    std::unique_ptr<ProfileSettingsStore> profileSettings;
};

QString Services::dataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

Services::Services(std::unique_ptr<Owned> owned)
    : database(*owned->database),
      playbackPreferences(*owned->playbackPreferences),
      sortPreferences(*owned->sortPreferences),
      profileSettings(*owned->profileSettings),
      activePlaylist(*owned->activePlaylist),
      keyValues(owned->database->keyValues()),
      cipher(*owned->cipher),
      owned_(std::move(owned))
{
}

Services::~Services() = default;

QCoro::Task<std::unique_ptr<Services>> Services::create()
{
    return create(dataDirectory());
}

QCoro::Task<std::unique_ptr<Services>> Services::create(QString dataDirectory)
{
    if (dataDirectory.isEmpty() || !QDir().mkpath(dataDirectory))
        throw StorageError(0, "data directory unavailable");
    auto owned = std::make_unique<Owned>();
    owned->dataDirectory = dataDirectory;
    owned->database = AppDatabase::open(dataDirectory + QStringLiteral("/olva.db"));
    // reads the whole kv table into memory
    auto& keyValues = owned->database->keyValues();
    // the key file is only read or created at first use
    owned->cipher = std::make_unique<FileKeyCredentialCipher>(dataDirectory + QStringLiteral("/device.key"));
    // the stores journal into NoJournal until the sync engine is installed
    owned->playbackPreferences = std::make_unique<PlaybackPreferencesStore>(keyValues);
    owned->activePlaylist = std::make_unique<ActivePlaylistStore>(keyValues);
    owned->sortPreferences = std::make_unique<SortPreferencesStore>(keyValues);
    owned->profileSettings = std::make_unique<ProfileSettingsStore>(keyValues);
    co_return std::unique_ptr<Services>(new Services(std::move(owned)));
}
