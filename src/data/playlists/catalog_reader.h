#pragma once

// Reads of the imported catalogs for browsing, search and the guide. A library's top-level titles
// are read once and handed out as one immutable snapshot until the catalog changes; then the next
// read builds a new one, and a snapshot already handed out stays as it was. Every read is
// synchronous: the repository's asynchronous queries are built on them, and list models may call
// them directly.

#include "core/models.h"
#include "data/storage/rows.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
struct SortAvailability;

// A category with the number of its library's top-level titles.
struct CategorySummary {
    Category category;
    int titleCount = 0;
    bool operator==(const CategorySummary&) const = default;
};

// A library's top-level titles in provider order, shared and never changed, so any thread may read it.
using SummarySnapshot = std::shared_ptr<const std::vector<ItemRow>>;

class CatalogReader {
public:
    explicit CatalogReader(AppDatabase& database);
    ~CatalogReader();
    CatalogReader(const CatalogReader&) = delete;
    CatalogReader& operator=(const CatalogReader&) = delete;

    SummarySnapshot summaries(const QString& playlistId, Library library) const;
    std::vector<CategorySummary> categories(const QString& playlistId, Library library) const;
    SortAvailability sortAvailability(const QString& playlistId, Library library) const;
    // A series' episodes in season and episode order.
    std::vector<CatalogItem> episodes(const QString& seriesId) const;
    std::optional<CatalogItem> item(const QString& id) const;

    // The catalog was written: the next reads build new snapshots. Writers call it at once, since
    // the change bus delivers its notice a turn of the loop later.
    void catalogChanged();
    // A library was stored and its titles read back on the writer's connection, inside the same
    // transaction: it becomes the library's snapshot, so the first browse after an import reads
    // nothing. Other libraries keep theirs, and the change bus's notice of this write (the union of
    // one turn) clears none of them. Returns the snapshot it replaces, for the caller to let go of.
    SummarySnapshot libraryStored(const QString& playlistId, Library library, SummarySnapshot titles);

private:
    AppDatabase& database_;
    mutable QHash<QString, SummarySnapshot> summaries_;
    // libraries stored since the change bus last spoke: its next notice is about them
    bool storedSinceNotice_ = false;
    std::function<void()> unsubscribe_;
};
