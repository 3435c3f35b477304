/*
 * Serves searches for one playlist at a time. prepared keeps a future per library of a Prepared,
 * which pairs a LibrarySearchIndex built on the background pool with the playlist's non-empty
 * categories; it rebuilds only when the catalog snapshot changes. search folds the query, awaits
 * all three libraries, and matches categories and titles on a background thread. A shared
 * generation counter makes older searches stop and return none once a newer one starts. people
 * looks up persons through the metadata client, behind a small cache kept in recency order.
 */
#include "data/search/search_repository.h"

#include "core/background.h"
#include "data/metadata/metadata_client.h"
#include "data/metadata/metadata_failures.h"
#include "data/metadata/metadata_repository.h"
#include "data/playlists/catalog_reader.h"
#include "data/search/library_search_index.h"
#include "data/search/search_rules.h"
#include "data/search/text_folding.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <array>

// A library of the searched playlist, ready for any number of searches on any thread.
struct SearchRepository::Prepared {
    std::shared_ptr<const LibrarySearchIndex> index;
    // Only categories with titles can be found.
    std::vector<CategorySummary> categories;
    // Folded category names, at the same positions as categories.
    std::vector<std::string> foldedNames;
};

namespace {

// Categories are listed movies first, then series, then channels.
constexpr std::array<Library, 3> categoryOrder{Library::MOVIES, Library::SERIES, Library::LIVE};

std::vector<SearchHit> hitsOf(const LibrarySearchIndex& index, std::vector<LibrarySearchIndex::Hit> hits)
{
    // Hit rows are positions in the index's own snapshot, so items are read from that snapshot
    // rather than from a newer catalog.
    std::vector<SearchHit> out;
    out.reserve(hits.size());
    for (auto& hit : hits)
        out.push_back({itemModel((*index.rows())[hit.row]), std::move(hit.reason)});
    return out;
}

} // namespace

SearchRepository::SearchRepository(const CatalogReader& catalog, MetadataRepository& metadata)
    : catalog_(catalog), metadata_(metadata)
{
}

SearchRepository::~SearchRepository() = default;

QFuture<std::shared_ptr<const SearchRepository::Prepared>> SearchRepository::prepared(const QString& playlistId,
                                                                                     Library library)
{
    // Switching to another playlist drops every library's cached build.
    if (playlistId != playlistId_) {
        // only the searched playlist keeps its indexes
        slots_.clear();
        playlistId_ = playlistId;
    }
    SummarySnapshot snapshot = catalog_.summaries(playlistId, library);
    Slot& slot = slots_[int(library)];
    // An unchanged snapshot returns the same future, so repeated or overlapping searches share one
    // build. Categories are read here on the calling thread; only the index is built on the pool.
    if (slot.snapshot != snapshot) {
        auto prepared = std::make_shared<Prepared>();
        for (auto& summary : catalog_.categories(playlistId, library)) {
            if (summary.titleCount < 1)
                continue;
            prepared->foldedNames.push_back(TextFolding::foldedUtf8(summary.category.name));
            prepared->categories.push_back(std::move(summary));
        }
        // Channels get no genre, cast or director index.
        const bool withReasons = library != Library::LIVE;
        slot.snapshot = snapshot;
        slot.building = QtConcurrent::run(&backgroundPool(), [prepared, snapshot, withReasons] {
            prepared->index = std::make_shared<const LibrarySearchIndex>(snapshot, withReasons);
            return std::shared_ptr<const Prepared>(prepared);
        });
    }
    return slot.building;
}

QCoro::Task<std::optional<SearchResults>> SearchRepository::search(QString playlistId, QString query)
{
    // The counter is held through a shared_ptr so the background matching can still read it after
    // the repository is gone. Incrementing it marks this search as the newest; any older search
    // then sees a different value and gives up.
    const std::shared_ptr<std::atomic<quint64>> generation = generation_;
    const quint64 mine = ++*generation;
    SearchResults empty;
    empty.query = query;
    const std::string folded = TextFolding::foldedQuery(query);
    // A query that folds to nothing gives empty results that echo the query, not none.
    if (folded.empty())
        co_return empty;

    const Lifetime::Watch watch = lifetime_.watch();
    // every library's index starts building before the first is awaited
    std::array<QFuture<std::shared_ptr<const Prepared>>, 3> preparing;
    // All three builds start before the first await, so they run in parallel.
    for (std::size_t at = 0; at < categoryOrder.size(); ++at)
        preparing[at] = prepared(playlistId, categoryOrder[at]);
    std::array<std::shared_ptr<const Prepared>, 3> libraries;
    for (std::size_t at = 0; at < categoryOrder.size(); ++at) {
        QFuture<std::shared_ptr<const Prepared>> building = preparing[at];
        libraries[at] = co_await building;
        // None here means the repository is gone or a newer search has started.
        if (!watch.alive() || generation->load() != mine)
            co_return std::nullopt;
    }

    auto matching = [libraries, folded, generation, mine]() -> std::optional<SearchResults> {
        const auto stopped = [&generation, mine] { return generation->load() != mine; };
        SearchResults results;
        for (const auto& library : libraries) {
            for (std::size_t at = 0; at < library->categories.size(); ++at) {
                // The category cap counts all three libraries together, in the order movies,
                // series, channels. Once it is reached, later libraries add nothing.
                if (int(results.categories.size()) == SearchResults::limit)
                    break;
                if (library->foldedNames[at].find(folded) != std::string::npos)
                    results.categories.push_back(library->categories[at]);
            }
        }
        // Positions 0, 1 and 2 follow categoryOrder.
        const LibrarySearchIndex& movies = *libraries[0]->index;
        const LibrarySearchIndex& series = *libraries[1]->index;
        const LibrarySearchIndex& live = *libraries[2]->index;
        results.movies = hitsOf(movies, movies.search(folded, stopped));
        results.series = hitsOf(series, series.search(folded, stopped));
        // Channels are indexed without reasons, so only their items are kept.
        for (auto& hit : hitsOf(live, live.search(folded, stopped)))
            results.live.push_back(std::move(hit.item));
        // A stopped index search returns an empty list that looks like no hits, so the generation
        // is checked once more and the whole result is dropped.
        if (stopped())
            return std::nullopt;
        return results;
    };
    auto running = inBackground(std::move(matching));
    std::optional<SearchResults> results = co_await std::move(running);
    if (!watch.alive() || generation->load() != mine || !results)
        co_return std::nullopt;
    // The results carry the query as typed, not the folded form used for matching.
    results->query = query;
    co_return results;
}

QCoro::Task<std::vector<PersonResult>> SearchRepository::people(QString query, QString language)
{
    const QString trimmed = query.trimmed();
    MetadataServerClient* client = metadata_.people();
    // Without a client, or with a query shorter than peopleMinimumLength, the result is empty and
    // the server is not asked.
    if (!client || trimmed.size() < peopleMinimumLength)
        co_return std::vector<PersonResult>{};
    // The key combines language and trimmed query, so the same name in two languages is cached
    // twice.
    const QString key = language + QLatin1Char('|') + trimmed;
    const auto cached = std::find_if(people_.begin(), people_.end(), [&](const PeopleEntry& entry) { return entry.key == key; });
    if (cached != people_.end()) {
        // A cache hit moves to the back, the most recently used end. Eviction removes entries from
        // the front.
        std::rotate(cached, cached + 1, people_.end());
        auto copy = people_.back().people;
        co_return copy;
    }
    const Lifetime::Watch watch = lifetime_.watch();
    auto asking = client->people(trimmed, language);
    const QJsonObject answer = co_await std::move(asking);
    std::vector<PersonResult> found;
    try {
        found = SearchRules::parsePeople(answer);
    } catch (...) {
        // Parse failures are rethrown as metadata_failures classifies them. Failures of the
        // request itself propagate from the await above.
        throw metadata_failures::classify(std::current_exception());
    }
    // Results are cached only while the repository is alive. Beyond peopleCacheSize, the oldest
    // entries are evicted.
    if (watch.alive()) {
        people_.push_back({key, found});
        while (int(people_.size()) > peopleCacheSize)
            people_.erase(people_.begin());
    }
    co_return found;
}

std::size_t SearchRepository::indexBytes() const
{
    std::size_t bytes = 0;
    for (const Slot& slot : slots_) {
        // Builds still running are left out, so the figure can grow once they finish.
        if (slot.building.isFinished())
            bytes += slot.building.result()->index->memoryBytes();
    }
    return bytes;
}
