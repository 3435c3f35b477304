// Catalog queries of browsing, search and the guide.

#include "data/storage/database.h"
#include "data/playlists/playlist_meta.h"
#include "data/playlists/playlist_repository.h"
#include "data/browsing/sorting.h"

QCoro::Task<std::vector<CatalogItem>> PlaylistRepository::episodes(QString seriesId)
{
    std::vector<CatalogItem> result;
    // An empty series id returns an empty list without querying.
    if (seriesId.isEmpty())
        co_return result;
    for (const auto& row : database_.connection().query("SELECT * FROM items WHERE parentId = ? ORDER BY sortOrder, title",
                                                        itemRow, seriesId))
        result.push_back(itemModel(row));
    co_return result;
}

QCoro::Task<std::optional<CatalogItem>> PlaylistRepository::item(QString id)
{
    const auto row = database_.item(id);
    if (!row)
        co_return std::nullopt;
    co_return itemModel(*row);
}

// Rows are cached under the playlist id and library name joined by '|', and the query runs only on
// a miss; importLibraries clears the cache after each stored library, so a later call reads fresh
// rows.
const std::vector<ItemRow>& PlaylistRepository::summaries(const QString& playlistId, Library library)
{
    const QString key = playlistId + '|' + name(library);
    auto found = summaries_.find(key);
    if (found == summaries_.end())
        found = summaries_.insert(key, database_.connection().query("SELECT * FROM items WHERE playlistId = ? AND "
                                                                    "library = ? AND parentId IS NULL "
                                                                    "ORDER BY sortOrder, id",
                                                                    itemRow, playlistId, name(library)));
    return *found;
}

QCoro::Task<std::vector<ItemRow>> PlaylistRepository::librarySummaries(QString playlistId, Library library)
{
    // The cached vector is copied into the task's result.
    co_return summaries(playlistId, library);
}

QCoro::Task<std::vector<CategorySummary>> PlaylistRepository::categories(QString playlistId, Library library)
{
    std::vector<CategorySummary> result;
    // An unknown playlist gives an empty list.
    if (!database_.playlist(playlistId))
        co_return result;
    QHash<QString, int> counts;
    // Item counts per category come from the cached summaries; a category with no items gets 0
    // from counts.value.
    for (const auto& row : summaries(playlistId, library))
        ++counts[row.categoryId];
    for (const auto& row : database_.connection().query(
             "SELECT * FROM categories WHERE playlistId = ? AND library = ? ORDER BY sortOrder, id", categoryRow,
             playlistId, name(library))) {
        Category category{row.id, row.playlistId, row.name, row.library, int(row.sortOrder)};
        result.push_back({category, counts.value(row.id)});
    }
    co_return result;
}

QCoro::Task<SortAvailability> PlaylistRepository::sortAvailability(QString playlistId, Library library)
{
    SortAvailability availability;
    const bool live = library == Library::LIVE;
    // The scan stops early once every flag the library needs is set. A live library needs only
    // added, so its first row with a date ends the loop.
    for (const auto& row : summaries(playlistId, library)) {
        availability.added = availability.added || row.added.has_value();
        availability.year = availability.year || row.year.has_value();
        availability.rating = availability.rating || row.rating.has_value();
        if (availability.added && (live || (availability.year && availability.rating)))
            break;
    }
    // imported comes from the sort-fields meta marker, not from the rows.
    availability.imported = database_.getMeta(PlaylistMeta::sortFields(playlistId)).has_value();
    co_return availability;
}
