/*
 * Builds and owns the app's services. create picks a data directory, opens the database, and
 * constructs the stores, clients and repositories in dependency order inside one Owned bundle,
 * routing the provider clients through a single request gate and transport. It then builds the
 * sync engine from those parts and installs it as the journal of the seven objects that hold
 * shared data. The constructor binds the public references to the bundle's objects and keeps the
 * bundle, so every reference lives as long as the Services object.
 */
#include "state/services.h"

#include "state/services_options.h"

#include "data/crypto/credential_cipher.h"
#include "data/storage/database.h"
#include "core/errors.h"
#include "data/guide/guide_repository.h"
#include "data/browsing/browsing_repository.h"
#include "data/profiles/user_repository.h"
#include "data/providers/http.h"
#include "data/storage/key_value_store.h"
#include "data/m3u/m3u_client.h"
#include "data/playlists/playlist_repository.h"
#include "data/settings/preferences.h"
#include "data/settings/profile_settings.h"
#include "data/providers/provider_throttle.h"
#include "data/providers/request_gate.h"
#include "core/system_clock.h"
#include "core/config.h"
#include "data/sync/supabase_sync_api.h"
#include "data/refresh/sync_scheduler.h"
#include "data/sync_engine/sync_engine.h"
#include "data/guide/xmltv_client.h"
#include "data/metadata/metadata_client.h"
#include "data/metadata/metadata_repository.h"
#include "data/search/search_repository.h"
#include "data/providers/xtream_client.h"
#include "data/downloads/download_repository.h"

#include <QDir>
#include <QStandardPaths>

// Everything the container owns, built in start-up order.
struct Services::Owned {
    QString dataDirectory;
    // Members are destroyed in reverse order of declaration, so each object goes before the ones
    // it was constructed from. A new member belongs after everything it refers to.
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<FileKeyCredentialCipher> cipher;
    std::unique_ptr<KeyValueProviderThrottleStore> throttle;
    std::unique_ptr<SystemClock> systemClock;
    // Points at either the owned systemClock or a clock supplied in the options, which the
    // container does not own.
    SystemClock* clock = nullptr;
    std::unique_ptr<ProviderRequestGate> requestGate;
    // Only set when the options supply no transport; the transport field then holds its function.
    std::unique_ptr<IoTransport> io;
    HttpTransport transport;
    std::unique_ptr<HttpXtreamClient> xtream;
    std::unique_ptr<M3uClient> m3u;
    std::unique_ptr<PlaylistRepository> playlists;
    std::unique_ptr<XmlTvClient> xmltv;
    std::unique_ptr<GuideRepository> guide;
    std::unique_ptr<UserRepository> users;
    std::unique_ptr<BrowsingRepository> browsing;
    std::unique_ptr<PlaybackPreferencesStore> playbackPreferences;
    std::unique_ptr<ActivePlaylistStore> activePlaylist;
    std::unique_ptr<SortPreferencesStore> sortPreferences;
    std::unique_ptr<ProfileSettingsStore> profileSettings;
    std::unique_ptr<SyncScheduler> scheduler;
    std::unique_ptr<MetadataSettingsStore> metadataSettings;
    std::unique_ptr<MetadataServerClient> metadataClient;
    std::unique_ptr<MetadataRepository> metadata;
    std::unique_ptr<DownloadRepository> downloads;
    std::unique_ptr<SearchRepository> search;
    std::unique_ptr<SealedSessionStore> syncSessions;
    std::unique_ptr<IoJsonTransport> syncTransport;
    std::unique_ptr<SupabaseSyncApi> syncApi;
    std::unique_ptr<SyncEngine> syncEngine;
};

namespace {
// A playlist that arrived from another device, or whose login changed there: its catalog, then
// its guide; failures stay on the playlist's own status.
QCoro::Task<void> importRemotePlaylist(PlaylistRepository* playlists, GuideRepository* guide, QString id)
{
    // The guide sync waits for the catalog import to finish, and a throwing import skips the
    // guide. The empty catch keeps any exception from escaping a task that no one awaits.
    try {
        auto importing = playlists->sync(id);
        co_await std::move(importing);
        auto guiding = guide->sync(id, true);
        co_await std::move(guiding);
    } catch (...) {
    }
}
} // namespace

QString Services::dataDirectory()
{
    // Resolves the platform's writable app data location. It can be empty, which create treats as
    // an error.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The references are bound before owned_ takes the bundle. Moving the unique_ptr leaves the
// pointed-to objects where they are, so the references stay valid.
Services::Services(std::unique_ptr<Owned> owned)
    : database(*owned->database),
      playlists(*owned->playlists),
      guide(*owned->guide),
      users(*owned->users),
      browsing(*owned->browsing),
      playbackPreferences(*owned->playbackPreferences),
      sortPreferences(*owned->sortPreferences),
      profileSettings(*owned->profileSettings),
      activePlaylist(*owned->activePlaylist),
      keyValues(owned->database->keyValues()),
      cipher(*owned->cipher),
      clock(*owned->clock),
      requestGate(*owned->requestGate),
      xtream(*owned->xtream),
      m3u(*owned->m3u),
      xmltv(*owned->xmltv),
      metadata(*owned->metadata),
      scheduler(*owned->scheduler),
      downloads(*owned->downloads),
      search(*owned->search),
      syncApi(*owned->syncApi),
      syncEngine(*owned->syncEngine),
      transport(owned->transport),
      directory(owned->dataDirectory),
      owned_(std::move(owned))
{
}

Services::~Services() = default;

QCoro::Task<std::unique_ptr<Services>> Services::create()
{
    // Uses default options; the overload below fills in whatever they leave empty.
    return create(ServicesOptions{});
}

QCoro::Task<std::unique_ptr<Services>> Services::create(ServicesOptions options)
{
    // An empty option means the platform location. A path that is still empty, or that cannot be
    // created, ends start-up with a StorageError before anything is opened.
    const QString dataDirectory = options.dataDirectory.isEmpty() ? Services::dataDirectory() : options.dataDirectory;
    if (dataDirectory.isEmpty() || !QDir().mkpath(dataDirectory))
        throw StorageError(0, "data directory unavailable");
    auto owned = std::make_unique<Owned>();
    owned->dataDirectory = dataDirectory;
    owned->database = AppDatabase::open(dataDirectory + QStringLiteral("/olva.db"));
    // reads the whole kv table into memory
    auto& keyValues = owned->database->keyValues();
    // the key file is only read or created at first use
    owned->cipher = std::make_unique<FileKeyCredentialCipher>(dataDirectory + QStringLiteral("/device.key"));
    // provider access: throttle state under "provider_throttle:", one gate, one transport
    owned->throttle = std::make_unique<KeyValueProviderThrottleStore>(keyValues);
    // A supplied clock is used but not owned. Otherwise the container makes and owns a system
    // clock.
    if (!options.clock)
        owned->systemClock = std::make_unique<SystemClock>();
    owned->clock = options.clock ? options.clock : owned->systemClock.get();
    owned->requestGate = std::make_unique<ProviderRequestGate>(*owned->throttle, *owned->clock, options.requestPolicy);
    // Without a supplied transport, an owned IoTransport provides one. Every provider client below
    // shares this function and the one request gate.
    if (!options.transport) {
        owned->io = std::make_unique<IoTransport>();
        options.transport = owned->io->function();
    }
    owned->transport = std::move(options.transport);
    owned->xtream = std::make_unique<HttpXtreamClient>(*owned->requestGate, owned->transport);
    owned->m3u = std::make_unique<M3uClient>(*owned->requestGate, owned->transport, options.m3uLimits);
    // gives the M3U client its snapshot store
    owned->playlists =
        std::make_unique<PlaylistRepository>(*owned->database, *owned->cipher, *owned->xtream, *owned->m3u);
    owned->xmltv = std::make_unique<XmlTvClient>(*owned->requestGate, owned->transport);
    owned->guide = std::make_unique<GuideRepository>(*owned->database, *owned->cipher, *owned->xmltv, *owned->xtream,
                                                     *owned->m3u);
    owned->users = std::make_unique<UserRepository>(*owned->database, keyValues);
    // browsing reads the catalogs through the playlist repository's cached summaries
    const CatalogReader& catalog = owned->playlists->catalog();
    // The lambdas capture the catalog reader by reference. It stays valid because the playlist
    // repository is declared before browsing in Owned and is therefore destroyed after it.
    owned->browsing = std::make_unique<BrowsingRepository>(
        *owned->database,
        BrowsingCatalog{[&catalog](const QString& id, Library library) { return catalog.summaries(id, library); },
                        [&catalog](const QString& id, Library library) { return catalog.sortAvailability(id, library); }});
    // the stores journal into NoJournal until the sync engine is installed
    owned->playbackPreferences = std::make_unique<PlaybackPreferencesStore>(keyValues);
    owned->activePlaylist = std::make_unique<ActivePlaylistStore>(keyValues);
    owned->sortPreferences = std::make_unique<SortPreferencesStore>(keyValues);
    owned->profileSettings = std::make_unique<ProfileSettingsStore>(keyValues);
    owned->scheduler = std::make_unique<SyncScheduler>(*owned->playlists, *owned->guide);
    // metadata: settings, client over the gate and transport, repository (with the filmographies)
    owned->metadataSettings = options.metadataUrl ? std::make_unique<MetadataSettingsStore>(*options.metadataUrl)
                                                  : std::make_unique<MetadataSettingsStore>();
    owned->metadataClient = std::make_unique<MetadataServerClient>(*owned->requestGate, owned->transport,
                                                                   owned->metadataSettings->baseUrl());
    owned->metadata =
        std::make_unique<MetadataRepository>(*owned->database, *owned->metadataSettings, *owned->metadataClient);
    // downloads: deleting a playlist deletes its downloads and their files
    owned->downloads = std::make_unique<DownloadRepository>(*owned->database, *owned->cipher, owned->transport,
                                                            *owned->clock, dataDirectory + QStringLiteral("/downloads"));
    // Set only after the download repository exists, since the hook calls into it. Whatever
    // removePlaylist returns is handed back to the playlist repository.
    owned->playlists->setDeletionHook(
        [downloads = owned->downloads.get()](QString playlistId) { return downloads->removePlaylist(std::move(playlistId)); });
    // search reads the catalog reader's snapshots and asks the metadata client for people
    owned->search = std::make_unique<SearchRepository>(owned->playlists->catalog(), *owned->metadata);
    // sync: empty build settings leave it unconfigured
    owned->syncSessions = std::make_unique<SealedSessionStore>(keyValues, *owned->cipher);
    owned->syncTransport = std::make_unique<IoJsonTransport>();
    // Sync settings given in the options take precedence; otherwise the build's configured URL and
    // publishable key are used.
    const SyncApiSettings sync = options.sync.value_or(SyncApiSettings{AppConfig::syncUrl(), AppConfig::syncPublishableKey()});
    owned->syncApi = std::make_unique<SupabaseSyncApi>(sync, *owned->syncSessions, owned->syncTransport->function());
    // the sync engine, then installed as the journal of everything holding shared data
    PlaylistRepository* playlists = owned->playlists.get();
    GuideRepository* guide = owned->guide.get();
    SyncScheduler* scheduler = owned->scheduler.get();
    owned->syncEngine = std::make_unique<SyncEngine>(SyncEngineParts{
        .api = *owned->syncApi, .cipher = *owned->cipher, .keyValues = keyValues, .database = *owned->database,
        .users = *owned->users, .playlists = *owned->playlists, .browsing = *owned->browsing,
        .activePlaylist = *owned->activePlaylist, .playbackPreferences = *owned->playbackPreferences,
        .sortPreferences = *owned->sortPreferences, .profileSettings = *owned->profileSettings,
        .importPlaylist =
            [playlists, guide, scheduler](QString id) {
                // The import task is not awaited, so the engine's callback returns at once. The
                // schedule for the id is forgotten immediately, not after the import ends.
                auto importing = importRemotePlaylist(playlists, guide, id);
                (void)importing;
                scheduler->forget(id);
            },
        .forgetSchedule = [scheduler](QString id) { scheduler->forget(id); }});
    // The journals are installed only after the engine exists, because the engine is itself
    // constructed from these same objects. Guide, metadata, downloads and search get no journal
    // here.
    SyncEngine& journal = *owned->syncEngine;
    owned->users->setJournal(journal);
    owned->playlists->setJournal(journal);
    owned->browsing->setJournal(journal);
    owned->playbackPreferences->setJournal(journal);
    owned->sortPreferences->setJournal(journal);
    owned->profileSettings->setJournal(journal);
    owned->activePlaylist->setJournal(journal);
    // An exception thrown anywhere above reaches the awaiting caller, and the partly built bundle
    // is freed through its unique_ptr.
    co_return std::unique_ptr<Services>(new Services(std::move(owned)));
}
