#pragma once

// The service container: every repository, store and client exists here exactly once for the
// life of the process. Built once at start-up and never replaced.

#include "data/providers/http_transport.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class AppDatabase;
class GuideRepository;
class SqliteKeyValueStore;
class FileKeyCredentialCipher;
class PlaybackPreferencesStore;
class SortPreferencesStore;
class ProfileSettingsStore;
class ActivePlaylistStore;
class PlaylistRepository;
class BrowsingRepository;
class UserRepository;
class SystemClock;
class ProviderRequestGate;
class HttpXtreamClient;
class M3uClient;
class XmlTvClient;
class MetadataRepository;
class MetadataServerClient;
class SearchRepository;
class SupabaseSyncApi;
class SyncScheduler;
class SyncEngine;
class DownloadRepository;
struct ServicesOptions;

class Services {
    struct Owned;

public:
    ~Services();

    // Builds the container over the per-user data directory, creating it when missing.
    // Any failure (directory, database, migrations, stores) propagates to the caller.
    static QCoro::Task<std::unique_ptr<Services>> create();
    // The same graph over what the options give (the app, tests, benchmarks and child processes of
    // tests all build it here).
    static QCoro::Task<std::unique_ptr<Services>> create(ServicesOptions options);

    // The per-user application-support directory.
    static QString dataDirectory();

    AppDatabase& database;
    PlaylistRepository& playlists;
    GuideRepository& guide;
    // Profiles and their progress; browsing, favorites and history over the playlists' catalogs.
    UserRepository& users;
    BrowsingRepository& browsing;
    PlaybackPreferencesStore& playbackPreferences;
    SortPreferencesStore& sortPreferences;
    ProfileSettingsStore& profileSettings;
    ActivePlaylistStore& activePlaylist;
    SqliteKeyValueStore& keyValues;
    // Seals provider logins and other secrets with the device key ("device.key").
    FileKeyCredentialCipher& cipher;
    // Provider access, shared by every client that talks to a provider or the metadata server.
    SystemClock& clock;
    ProviderRequestGate& requestGate;
    HttpXtreamClient& xtream;
    // M3U playlists as a provider; the playlist repository gives it its snapshot store.
    M3uClient& m3u;
    XmlTvClient& xmltv;
    // Title metadata, filmographies and related titles (metadata.filmographies()); people search
    // asks metadata.people(), which is none when the build switched metadata off.
    MetadataRepository& metadata;
    // Re-imports stale catalogs every 5 minutes once the app model starts it.
    SyncScheduler& scheduler;
    // The offline-copy queue under <directory>/downloads; its runner starts with the app model.
    DownloadRepository& downloads;
    // Search over the catalogs (indexes built on the worker pool, newest search wins) and people search.
    SearchRepository& search;
    // The sync backend's client; it keeps the signed-in session sealed in the key-value store.
    SupabaseSyncApi& syncApi;
    // Keeps this device's profiles, playlists, favorites, progress and settings in step with the
    // viewer's other devices; the change journal of every store and repository above.
    SyncEngine& syncEngine;
    // How every provider, guide and metadata request travels.
    const HttpTransport& transport;
    // The directory the container was built over.
    const QString& directory;

private:
    explicit Services(std::unique_ptr<Owned> owned);
    std::unique_ptr<Owned> owned_;
};
