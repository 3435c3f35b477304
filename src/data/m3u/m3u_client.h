#pragma once

// Makes an M3U playlist look like a provider to the playlist repository: downloads (or reads) the
// playlist, parses it while it arrives, builds the catalog and keeps the snapshot of stream URLs
// and episodes, in memory and sealed in the database.

#include "core/lifetime.h"
#include "data/providers/http.h"
#include "data/providers/xtream_client.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class M3uCatalog;
class M3uSnapshotStore;
class ProviderRequestGate;
struct M3uSnapshot;

struct M3uClientLimits {
    // A longer download fails with errM3uTooLarge (the parser keeps at most 200 000 entries).
    qint64 characters = 268435456;
    // A finished load serves later callers this long.
    qint64 cacheLifeMs = 600000;
};

class M3uClient : public XtreamClient {
public:
    using Limits = M3uClientLimits;

    M3uClient(ProviderRequestGate& gate, HttpTransport transport, Limits limits = {});
    ~M3uClient() override;

    // Where snapshots are kept between runs; none keeps them in memory only.
    void setStore(M3uSnapshotStore* store);

    // Loads the playlist, which stays cached for the import that follows. A download several callers
    // share is given up only once every one of them has aborted.
    QCoro::Task<void> validate(QString baseUrl, Credentials credentials,
                               std::optional<QString> playlistId = std::nullopt, AbortHandle abort = {}) override;
    QCoro::Task<LibrarySnapshot> library(QString playlistId, QString baseUrl, Credentials credentials,
                                         Library library, AbortHandle abort = {}) override;
    QCoro::Task<DetailSnapshot> details(QString baseUrl, Credentials credentials, ItemRow item) override;

    QCoro::Task<QString> streamUrl(QString playlistId, Credentials credentials, QString remoteId);
    QCoro::Task<QStringList> guideUrls(QString playlistId, Credentials credentials);

    // Parses a file's text (on a worker thread) and caches it; raises ProviderException(errNotM3u)
    // when it has no entries.
    QCoro::Task<std::shared_ptr<const M3uCatalog>> importText(QString playlistId, QString text);
    // Waits until the playlist's snapshot, sealed on a worker thread while the import goes on, is
    // stored (or could not be).
    QCoro::Task<void> saved(QString playlistId);
    // Drops the cached load of a source, so that the next load downloads again.
    void forget(const QString& source, const std::optional<QString>& playlistId = std::nullopt);
    // Drops the playlist's snapshot and catalog from memory.
    void drop(const QString& playlistId);

private:
    class Load;
    using CatalogPtr = std::shared_ptr<const M3uCatalog>;

    QCoro::Task<CatalogPtr> load(QString source, std::optional<QString> playlistId, AbortHandle abort = {});
    QCoro::Task<CatalogPtr> fetch(QString source, std::optional<QString> playlistId, AbortHandle abort);
    QCoro::Task<CatalogPtr> download(QString url, AbortHandle abort);
    QCoro::Task<CatalogPtr> readFile(std::optional<QString> playlistId);
    QCoro::Task<std::shared_ptr<const M3uSnapshot>> snapshot(QString playlistId, Credentials credentials);
    // Keeps the catalog and its snapshot for the playlist and starts storing the snapshot.
    void hold(const QString& playlistId, const CatalogPtr& catalog);

    ProviderRequestGate& gate_;
    HttpTransport transport_;
    Limits limits_;
    // Shared with the saves still running, which outlive neither the client nor their store.
    struct Saves;
    std::shared_ptr<Saves> saves_;
    struct Started {
        qint64 at = 0;
        std::shared_ptr<Load> load;
    };
    QHash<QString, Started> loads_;
    QHash<QString, std::shared_ptr<const M3uSnapshot>> snapshots_;
    QHash<QString, CatalogPtr> catalogs_;
    // Last, so that it ends first: loads that outlive the client check it.
    Lifetime lifetime_;
};
