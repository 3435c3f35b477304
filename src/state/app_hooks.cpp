/*
 * Adapts the service container into the model's hook functions. Each hook is a lambda holding a
 * raw pointer to one member of Services, so the hooks work only while that container lives. The
 * search hooks run repository queries as coroutines and convert their results into the app-side
 * search and person types. The downloads hook wraps the repository's synchronous list in a task,
 * and pairingTimers is left at its default.
 */
#include "state/app_hooks.h"

#include "data/downloads/download_repository.h"
#include "data/refresh/sync_scheduler.h"
#include "data/search/search_repository.h"
#include "data/sync_engine/sync_engine.h"
#include "state/app_status_maps.h"
#include "state/services.h"

namespace {
std::optional<QString> reasonFieldName(const std::optional<SearchReason>& reason)
{
    // No reason, or a field outside the three cases, gives no field name.
    if (!reason)
        return std::nullopt;
    switch (reason->field) {
    case SearchField::genre:
        return QStringLiteral("genre");
    case SearchField::cast:
        return QStringLiteral("cast");
    case SearchField::director:
        return QStringLiteral("director");
    }
    return std::nullopt;
}

std::vector<AppSearchHit> appHits(std::vector<SearchHit> hits)
{
    std::vector<AppSearchHit> converted;
    converted.reserve(hits.size());
    for (SearchHit& hit : hits) {
        // The entry is copied before hit.item is moved, and only when the hit carries a reason.
        std::optional<QString> entry = hit.reason ? std::optional<QString>(hit.reason->entry) : std::nullopt;
        converted.push_back({std::move(hit.item), reasonFieldName(hit.reason), std::move(entry)});
    }
    return converted;
}

QCoro::Task<AppSearchResults> searchTitles(SearchRepository* search, QString playlistId, QString query)
{
    // The query is copied rather than moved because it is still needed for the empty answer below.
    auto searching = search->search(std::move(playlistId), query);
    std::optional<SearchResults> found = co_await std::move(searching);
    // overtaken by a newer query: the model drops this answer for the newer one anyway
    if (!found)
        co_return AppSearchResults{query, {}, {}, {}, {}};
    // A found answer reports the query the repository hands back, not the local copy.
    co_return AppSearchResults{std::move(found->query), std::move(found->categories), appHits(std::move(found->movies)),
                               appHits(std::move(found->series)), std::move(found->live)};
}

QCoro::Task<std::vector<AppPersonResult>> searchPeople(SearchRepository* search, QString query, QString language)
{
    auto asking = search->people(std::move(query), std::move(language));
    std::vector<PersonResult> people = co_await std::move(asking);
    std::vector<AppPersonResult> converted;
    converted.reserve(people.size());
    for (PersonResult& person : people)
        converted.push_back({person.id, std::move(person.name), std::move(person.profileUrl),
                             std::move(person.department), std::move(person.knownFor)});
    co_return converted;
}

QCoro::Task<QVariantList> readDownloads(DownloadRepository* downloads)
{
    // Reads synchronously and returns at once; the task shape only matches what the model's load
    // takes.
    co_return downloadList(downloads->all());
}
} // namespace

AppServiceHooks appServiceHooks(Services& services)
{
    SearchRepository* search = &services.search;
    DownloadRepository* downloads = &services.downloads;
    SyncScheduler* scheduler = &services.scheduler;
    SyncEngine* engine = &services.syncEngine;
    AppServiceHooks hooks;
    hooks.search.titles = [search](QString playlistId, QString query) {
        return searchTitles(search, std::move(playlistId), std::move(query));
    };
    hooks.search.people = [search](QString query, QString language) {
        return searchPeople(search, std::move(query), std::move(language));
    };
    hooks.startScheduler = [scheduler] { scheduler->start(); };
    hooks.startDownloads = [downloads] { downloads->start(); };
    // Only startSync hands back its task, so the caller can await the engine's start.
    hooks.startSync = [engine] { return engine->start(); };
    hooks.downloads = [downloads] { return readDownloads(downloads); };
    hooks.setPlaybackHold = [downloads](std::optional<QString> playlistId) {
        downloads->setPlaybackHold(std::move(playlistId));
    };
    hooks.foreground = [engine] { engine->onForeground(); };
    return hooks;
}
