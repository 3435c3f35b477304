#pragma once

// What the viewer sees when browsing a playlist's library: a category's titles filtered by a typed
// query, by the profile's favorites or by what it watched, in the chosen title order; each profile's
// favorites; the continue-watching and history rows; an episode's neighbours. Reads the catalog
// through the playlist repository's cached summaries and the "favorites", "progress" and "items"
// tables; writes only "favorites".

#include "data/browsing/browse_request.h"
#include "data/browsing/title_views.h"

#include <QSet>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AppDatabase;
class SyncJournal;

class BrowsingRepository {
public:
    static constexpr int favoritesShown = 100;
    static constexpr int historyShown = 50;

    BrowsingRepository(AppDatabase& database, BrowsingCatalog catalog);
    ~BrowsingRepository();
    BrowsingRepository(const BrowsingRepository&) = delete;
    BrowsingRepository& operator=(const BrowsingRepository&) = delete;

    // The change journal; the sync engine replaces the no-op journal once it exists.
    void setJournal(SyncJournal& journal) { journal_ = &journal; }

    QCoro::Task<BrowseResult> browse(BrowseRequest request);
    // Newest favorite first; favorites whose titles left the catalog stay stored but are not shown.
    QCoro::Task<std::vector<CatalogItem>> favorites(QString profileId);
    QCoro::Task<QSet<QString>> favoriteIds(QString profileId);
    QCoro::Task<void> setFavorite(QString profileId, CatalogItem item, bool favorite);
    // Most recently watched first; `continueOnly` keeps what can be resumed.
    QCoro::Task<std::vector<CatalogItem>> history(QString profileId, bool continueOnly);
    QCoro::Task<std::optional<CatalogItem>> previousEpisode(CatalogItem item);
    QCoro::Task<std::optional<CatalogItem>> nextEpisode(CatalogItem item);
    // The sync engine's entry point: no journal entry.
    QCoro::Task<void> applyRemoteFavorite(FavoriteRow row, bool deleted);

    // The synchronous forms the tasks above are made of.
    BrowseResult browseNow(const BrowseRequest& request);
    std::vector<CatalogItem> historyNow(const QString& profileId, bool continueOnly);

private:
    BrowseResult watched(TitleView& view, const BrowseRequest& request);
    std::vector<bool> favoriteMarks(TitleView& view, const BrowseRequest& request);
    std::optional<CatalogItem> neighbour(const CatalogItem& item, bool next);

    AppDatabase& database_;
    BrowsingCatalog catalog_;
    SyncJournal* journal_;
    TitleViews views_;
    std::function<void()> unsubscribe_;
};
