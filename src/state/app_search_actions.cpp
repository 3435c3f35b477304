// Search within one playlist: titles after a short pause in typing, people after a longer one,
// only the newest query's answers shown.

#include "state/app_model.h"

namespace {

// Trimmed queries shorter than this never start a people search.
constexpr int peopleQueryMinimum = 3;

} // namespace

void AppModel::showSearch()
{
    // Search needs an active playlist.
    if (!state_.activePlaylistId)
        return;
    emptyPeopleFrames();
    set([](AppState& s) {
        // An existing view is kept only when it belongs to the active playlist; otherwise a new,
        // empty one starts.
        if (!s.searchView || s.searchView->playlistId != *s.activePlaylistId)
            s.searchView = SearchView{*s.activePlaylistId, {}, {}, {}, false, false};
        s.error.reset();
        s.route = AppRoute::search;
    });
    // Reopening with a non-blank query searches again at once.
    if (!state_.searchView->query.trimmed().isEmpty())
        runSearch();
}

void AppModel::setSearchQuery(const QString& text)
{
    // The same text changes nothing, so the timers are not restarted.
    if (state_.searchView && state_.searchView->query == text)
        return;
    if (!state_.searchView && !state_.activePlaylistId)
        return;
    const bool peopleWanted = text.trimmed().size() >= peopleQueryMinimum && peopleSearchEnabled();
    set([&](AppState& s) {
        SearchView view = s.searchView.value_or(SearchView{s.activePlaylistId.value_or(QString()), {}, {}, {}, false, false});
        if (view.playlistId.isEmpty())
            view.playlistId = s.activePlaylistId.value_or(QString());
        view.query = text;
        // A blank query clears the results. A non-blank one keeps the old results until new ones
        // arrive.
        if (text.trimmed().isEmpty())
            view.results.reset();
        if (!peopleWanted)
            view.people = std::vector<AppPersonResult>();
        view.peopleBusy = peopleWanted;
        view.peopleError = false;
        s.searchView = std::move(view);
    });
    // The timer is restarted on every change.
    searchTimer_.start();
    if (peopleWanted) {
        peopleSearchTimer_.start();
    } else {
        peopleSearchTimer_.stop();
        // Taking a new ticket means a people search already in flight no longer holds the newest
        // one, so its answer is dropped.
        latest(QStringLiteral("searchPeople"));
    }
}

QCoro::Task<void> AppModel::runSearch()
{
    // a search after its playlist was removed has nothing to ask
    if (!state_.searchView || state_.searchView->playlistId.isEmpty() || !playlist(state_.searchView->playlistId)
        || !hooks_.search.titles)
        co_return;
    const QPointer<AppModel> self = this;
    const QString playlistId = state_.searchView->playlistId;
    const QString query = state_.searchView->query;
    const quint64 ticket = latest(QStringLiteral("search"));
    std::optional<AppSearchResults> results;
    try {
        auto searching = hooks_.search.titles(playlistId, query);
        results = co_await std::move(searching);
    } catch (...) {
    }
    // The answer is dropped if a newer search took the ticket, the view is gone, or the query has
    // changed since.
    if (!self || !holds(QStringLiteral("search"), ticket) || !state_.searchView || state_.searchView->query != query)
        co_return;
    // Results for another playlist are dropped; a failed search for another playlist falls
    // through.
    if (results && state_.searchView->playlistId != playlistId)
        co_return;
    // A failed search shows empty results for its query, not the previous ones.
    if (!results) {
        results = AppSearchResults();
        results->query = query;
    }
    set([&](AppState& s) { s.searchView->results = std::move(results); });
}

void AppModel::searchPeople()
{
    runPeopleSearch();
}

QCoro::Task<void> AppModel::runPeopleSearch()
{
    if (!state_.searchView || state_.searchView->query.trimmed().size() < peopleQueryMinimum || !hooks_.search.people)
        co_return;
    const QPointer<AppModel> self = this;
    const QString query = state_.searchView->query;
    set([](AppState& s) {
        s.searchView->peopleBusy = true;
        s.searchView->peopleError = false;
    });
    const quint64 ticket = latest(QStringLiteral("searchPeople"));
    std::optional<std::vector<AppPersonResult>> people;
    try {
        auto searching = hooks_.search.people(query.trimmed(), state_.language);
        people = co_await std::move(searching);
    } catch (...) {
    }
    // The same staleness checks as the title search, against its own ticket.
    if (!self || !holds(QStringLiteral("searchPeople"), ticket) || !state_.searchView || state_.searchView->query != query)
        co_return;
    set([&](AppState& s) {
        s.searchView->people = people.value_or(std::vector<AppPersonResult>());
        s.searchView->peopleBusy = false;
        // The error flag is set only when the call threw; an empty answer is not an error.
        s.searchView->peopleError = !people;
    });
}
