/*
 * Serves browse queries from per-library title snapshots, cached under "playlistId|library name"
 * and otherwise read from the database on first request. A change notice that touches items drops
 * every cached snapshot. The exception is the first such notice after libraryStored, which has
 * just installed a fresh snapshot itself.
 */
#include "data/playlists/catalog_reader.h"

#include "data/browsing/sorting.h"
#include "data/playlists/playlist_meta.h"
#include "data/playlists/summary_rows.h"
#include "data/storage/database.h"

#include <utility>

CatalogReader::CatalogReader(AppDatabase& database) : database_(database)
{
    unsubscribe_ = database_.changes().subscribe([this](StoreSet stores) {
        if (!stores.contains(Store::items))
            return;
        // The import notifies items right after libraryStored. Skipping that one notice keeps the
        // snapshot just stored, along with every other cached library.
        if (std::exchange(storedSinceNotice_, false))
            return;
        catalogChanged();
    });
}

CatalogReader::~CatalogReader()
{
    unsubscribe_();
}

void CatalogReader::catalogChanged()
{
    summaries_.clear();
}

SummarySnapshot CatalogReader::libraryStored(const QString& playlistId, Library library, SummarySnapshot titles)
{
    // The old snapshot is handed back rather than destroyed here, so the caller decides where the
    // last reference is released.
    SummarySnapshot& slot = summaries_[playlistId + QLatin1Char('|') + name(library)];
    storedSinceNotice_ = true;
    return std::exchange(slot, std::move(titles));
}

SummarySnapshot CatalogReader::summaries(const QString& playlistId, Library library) const
{
    const QString key = playlistId + QLatin1Char('|') + name(library);
    auto found = summaries_.constFind(key);
    if (found != summaries_.constEnd())
        return *found;
    // On a miss the snapshot is read and cached even from this const method, so later counts and
    // sort checks reuse it.
    SummarySnapshot snapshot = std::make_shared<const std::vector<ItemRow>>(
        readLibraryTitles(database_.connection(), playlistId, library));
    summaries_.insert(key, snapshot);
    return snapshot;
}

std::vector<CategorySummary> CatalogReader::categories(const QString& playlistId, Library library) const
{
    std::vector<CategorySummary> result;
    if (!database_.playlist(playlistId))
        return result;
    QHash<QString, int> counts;
    const SummarySnapshot titles = summaries(playlistId, library);
    // Titles are counted per category in one pass. A category with no titles gets 0 from
    // counts.value.
    for (const auto& row : *titles)
        ++counts[row.categoryId];
    for (const auto& row : database_.connection().query(
             "SELECT * FROM categories WHERE playlistId = ? AND library = ? ORDER BY sortOrder, id", categoryRow,
             playlistId, name(library))) {
        Category category{row.id, row.playlistId, row.name, row.library, int(row.sortOrder)};
        result.push_back({category, counts.value(row.id)});
    }
    return result;
}

SortAvailability CatalogReader::sortAvailability(const QString& playlistId, Library library) const
{
    SortAvailability availability;
    const bool live = library == Library::LIVE;
    const SummarySnapshot titles = summaries(playlistId, library);
    for (const auto& row : *titles) {
        availability.added = availability.added || row.added.has_value();
        availability.year = availability.year || row.year.has_value();
        availability.rating = availability.rating || row.rating.has_value();
        // The scan stops as soon as every flag that matters is set; for live channels only added
        // matters.
        if (availability.added && (live || (availability.year && availability.rating)))
            break;
    }
    availability.imported = database_.getMeta(PlaylistMeta::sortFields(playlistId)).has_value();
    return availability;
}

std::vector<CatalogItem> CatalogReader::episodes(const QString& seriesId) const
{
    std::vector<CatalogItem> result;
    if (seriesId.isEmpty())
        return result;
    for (const auto& row : database_.connection().query("SELECT * FROM items WHERE parentId = ? ORDER BY sortOrder, title",
                                                        itemRow, seriesId))
        result.push_back(itemModel(row));
    return result;
}

std::optional<CatalogItem> CatalogReader::item(const QString& id) const
{
    const auto row = database_.item(id);
    if (!row)
        return std::nullopt;
    return itemModel(*row);
}
