/*
 * Builds the repository's parts and forwards each public call to one of them. The sealed M3U
 * store, catalog reader, imports and accounts are declared and built in that order, since the
 * imports take the reader and the accounts take the imports and the reader. The M3U client is
 * pointed at the owned store for the repository's lifetime. Account, credential and deletion calls
 * go to the accounts, import calls go to the imports, and catalog queries are answered
 * synchronously by the reader inside a coroutine.
 */
#include "data/playlists/playlist_repository.h"

#include "data/browsing/sorting.h"
#include "data/crypto/credential_cipher.h"
#include "data/m3u/m3u_client.h"
#include "data/m3u/m3u_snapshot_store.h"
#include "data/playlists/catalog_imports.h"
#include "data/playlists/playlist_accounts.h"

PlaylistRepository::PlaylistRepository(AppDatabase& database, FileKeyCredentialCipher& cipher, XtreamClient& xtream,
                                       M3uClient& m3u)
    : m3u_(m3u), m3uStore_(std::make_unique<SealedM3uStore>(database, cipher)),
      catalog_(std::make_unique<CatalogReader>(database)),
      imports_(std::make_unique<CatalogImports>(database, cipher, xtream, m3u, *catalog_)),
      accounts_(std::make_unique<PlaylistAccounts>(database, cipher, xtream, m3u, *imports_, *catalog_))
{
    // The client gets the address of the store this object owns; it stays valid until the
    // destructor clears it.
    m3u_.setStore(m3uStore_.get());
}

PlaylistRepository::~PlaylistRepository()
{
    // This runs before the members are destroyed, so the client no longer holds the store's
    // address when m3uStore_ is freed.
    m3u_.setStore(nullptr);
}

void PlaylistRepository::setJournal(SyncJournal& journal)
{
    // The repository keeps no reference to the journal itself; only the accounts hold it.
    accounts_->setJournal(journal);
}

void PlaylistRepository::setDeletionHook(DeletionHook hook)
{
    accounts_->setDeletionHook(std::move(hook));
}

QString PlaylistRepository::validName(const QString& name)
{
    return PlaylistAccounts::validName(name);
}

// The accounts answer synchronously, and the coroutine only wraps their result.
QCoro::Task<std::vector<Playlist>> PlaylistRepository::playlists()
{
    co_return accounts_->playlists();
}

QCoro::Task<QString> PlaylistRepository::add(PlaylistInput input, ProgressCallback onProgress)
{
    // The accounts' task is returned as it is instead of being awaited here, and the arguments are
    // moved into that task.
    return accounts_->add(std::move(input), std::move(onProgress));
}

QCoro::Task<bool> PlaylistRepository::update(QString id, PlaylistInput input)
{
    return accounts_->update(std::move(id), std::move(input));
}

QCoro::Task<PlaylistInput> PlaylistRepository::editable(QString id)
{
    return accounts_->editable(std::move(id));
}

QCoro::Task<void> PlaylistRepository::remove(QString id, bool journal)
{
    // The removal runs entirely in the accounts, including its lock and the journal flag.
    return accounts_->remove(std::move(id), journal);
}

QCoro::Task<void> PlaylistRepository::sync(QString id, bool force, ProgressCallback onProgress)
{
    return imports_->sync(std::move(id), force, false, std::move(onProgress));
}

QCoro::Task<void> PlaylistRepository::refreshStale()
{
    // Leftover files are removed synchronously, and only after that are the stale imports started
    // and awaited.
    accounts_->removeLeftoverFiles();
    auto refreshing = imports_->refreshStale();
    co_await std::move(refreshing);
}

QCoro::Task<void> PlaylistRepository::clearSaved(QString id)
{
    return accounts_->clearSaved(std::move(id));
}

void PlaylistRepository::cancelSync(const QString& id)
{
    // Cancelling is synchronous and waits for no lock.
    imports_->cancel(id);
}

QCoro::Task<void> PlaylistRepository::loadDetails(CatalogItem item, bool force)
{
    return imports_->loadDetails(std::move(item), force);
}

QCoro::Task<CatalogItem> PlaylistRepository::resolvePlayback(CatalogItem item)
{
    return accounts_->resolvePlayback(std::move(item));
}

QCoro::Task<Credentials> PlaylistRepository::readCredentials(PlaylistRow row)
{
    return accounts_->readCredentials(std::move(row));
}

QCoro::Task<std::vector<CatalogItem>> PlaylistRepository::episodes(QString seriesId)
{
    // The coroutine contains no await, so the reader does all the work before the task completes.
    co_return catalog_->episodes(seriesId);
}

QCoro::Task<std::optional<CatalogItem>> PlaylistRepository::item(QString id)
{
    co_return catalog_->item(id);
}

QCoro::Task<SummarySnapshot> PlaylistRepository::librarySummaries(QString playlistId, Library library)
{
    // Whether the snapshot is shared and cached is decided by the reader.
    co_return catalog_->summaries(playlistId, library);
}

QCoro::Task<std::vector<CategorySummary>> PlaylistRepository::categories(QString playlistId, Library library)
{
    co_return catalog_->categories(playlistId, library);
}

QCoro::Task<SortAvailability> PlaylistRepository::sortAvailability(QString playlistId, Library library)
{
    co_return catalog_->sortAvailability(playlistId, library);
}

QCoro::Task<std::optional<SyncDetails>> PlaylistRepository::syncDetails(QString id)
{
    // Login details for the sync engine come from the accounts, which also apply the remote ones
    // below.
    return accounts_->syncDetails(std::move(id));
}

QCoro::Task<RemoteResult> PlaylistRepository::applyRemote(QString id, SyncDetails details)
{
    return accounts_->applyRemote(std::move(id), std::move(details));
}
