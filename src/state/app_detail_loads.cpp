// A title's detail loads (provider details, metadata, related titles, people rows), person pages
// and the person/detail stack that back unwinds.

#include "state/app_model.h"

#include "state/services.h"

#include "data/metadata/filmography_repository.h"
#include "data/metadata/metadata_repository.h"
#include "data/playlists/playlist_repository.h"
#include "data/providers/provider_errors.h"
#include "text/message_table.h"

namespace {

// The most titles one people row keeps; longer lists are cut after the current title is filtered
// out.
constexpr size_t peopleRowTitles = 12;

// Rethrows to check the type: a ProviderException gives its own message, and anything else gives
// the fallback.
QString providerMessageOr(std::exception_ptr failure, const QString& fallback)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ProviderException& error) {
        return error.message();
    } catch (...) {
    }
    return fallback;
}

bool hasDetails(const CatalogItem& item)
{
    // Only movies and series get detail loads; for other kinds refreshDetails just resets the
    // detail state.
    return item.kind == ContentKind::MOVIE || item.kind == ContentKind::SERIES;
}

// The provider details load of one refresh; the metadata load waits for it before its second look.
QCoro::Task<void> loadProviderDetails(QPointer<AppModel> self, std::function<bool()> current,
                                      std::function<void(const AppModel::Mutation&)> apply, PlaylistRepository& playlists,
                                      CatalogItem item, bool force)
{
    std::exception_ptr failure;
    try {
        auto loading = playlists.loadDetails(item, force);
        co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer refresh or a destroyed model makes this result stale, so the earlier load never
    // overwrites the newer one.
    if (!self || !current())
        co_return;
    const QString message = failure ? providerMessageOr(failure, S().errDetails) : QString();
    apply([&](AppState& s) {
        if (failure)
            s.detailsError = message;
        s.detailsLoading = false;
    });
}

} // namespace

void AppModel::refreshDetails(std::optional<CatalogItem> item, bool force)
{
    // With no item given, the current selectedItem is reloaded.
    const std::optional<CatalogItem> target = item ? item : state_.selectedItem;
    // Bumping the generation makes every earlier load still in flight stale: its current() check
    // fails and its apply calls do nothing.
    const quint64 generation = ++detailGeneration_;
    std::optional<DetailPeopleRecord> cachedPeople;
    // Cached people rows for the title show at once, while everything else is reset.
    if (target)
        if (const auto* rows = peopleCache_.find(target->id))
            cachedPeople = DetailPeopleRecord{target->id, *rows};
    set([&](AppState& s) {
        s.detailsError.reset();
        s.detailsLoading = false;
        s.metadata.reset();
        s.metadataLoading = false;
        s.metadataError.reset();
        s.related.reset();
        s.detailPeople = cachedPeople;
    });
    if (!target || !hasDetails(*target))
        return;
    runDetailLoad(*target, force, generation);
}

QCoro::Task<void> AppModel::runDetailLoad(CatalogItem item, bool force, quint64 generation)
{
    const QPointer<AppModel> self = this;
    // Each later state change in this load goes through apply, which drops it once current() is
    // false.
    const auto current = [self, generation] { return self && self->detailGeneration_ == generation; };
    const auto apply = [self, current](const Mutation& mutation) {
        if (current())
            self->set(mutation);
    };
    apply([](AppState& s) { s.detailsLoading = true; });
    // The provider details load starts here and runs alongside the metadata lookup. It is awaited
    // exactly once, either before the second look or at the end.
    auto details = loadProviderDetails(self, current, apply, services_.playlists, item, force);
    // Without metadata set up, only the provider details are loaded.
    if (!metadataConfigured()) {
        co_await std::move(details);
        co_return;
    }

    MetadataRepository& metadata = services_.metadata;
    const QString language = state_.language;
    bool detailsAwaited = false;
    std::optional<MediaMetadata> found;
    try {
        apply([](AppState& s) { s.metadataLoading = true; });
        // idBefore is read before the details arrive; comparing it with idAfter shows whether the
        // details changed the provider's id.
        const std::optional<qint64> idBefore = metadata.providerTmdbId(item);
        auto lookingUp = metadata.lookup(item, force, language);
        found = co_await std::move(lookingUp);
        if (!current())
            co_return;
        if (found)
            apply([&](AppState& s) {
                s.metadata = MetadataRecord{item.id, *found};
                s.metadataLoading = false;
            });
        detailsAwaited = true;
        co_await std::move(details);
        if (!current())
            co_return;
        const std::optional<qint64> idAfter = metadata.providerTmdbId(item);
        // Example: the list gave id 100 and the lookup found 100, but the details report 200. A
        // forced second lookup then runs. If idAfter equalled the found tmdbId, nothing would
        // repeat.
        if (idAfter && idAfter != idBefore && (!found || *idAfter != found->tmdbId)) {
            // the provider's details named another title than its list did
            apply([](AppState& s) { s.metadataLoading = true; });
            auto again = metadata.lookup(item, true, language);
            found = co_await std::move(again);
            if (!current())
                co_return;
            if (!found)
                apply([](AppState& s) { s.metadata.reset(); });
        }
        if (found) {
            apply([&](AppState& s) { s.metadata = MetadataRecord{item.id, *found}; });
            // Both loads are started without being awaited; they apply their own checks when they
            // finish.
            loadDetailRelated(item, *found, generation);
            loadDetailPeople(item, *found);
        }
    } catch (...) {
        // Any failure in the lookups, or in awaiting the details, becomes metadataError; a
        // provider message is preferred over the generic text.
        const QString message = providerMessageOr(std::current_exception(), S().errTmdbUnavailable);
        apply([&](AppState& s) { s.metadataError = message; });
    }
    apply([](AppState& s) { s.metadataLoading = false; });
    // If an exception came before the details were awaited, they are still awaited so their own
    // error or completion is applied.
    if (!detailsAwaited)
        co_await std::move(details);
}

QCoro::Task<void> AppModel::loadDetailRelated(CatalogItem item, MediaMetadata metadata, quint64 generation)
{
    // Related titles load only for verified metadata of a title in the active playlist.
    if (!metadata.verified || item.playlistId != state_.activePlaylistId)
        co_return;
    const QPointer<AppModel> self = this;
    const QString language = state_.language;
    const std::optional<Playlist> active = playlist(item.playlistId);
    const std::optional<qint64> lastSync = active ? active->lastSync : std::nullopt;
    std::vector<RelatedRow> rows;
    try {
        auto loading = services_.metadata.filmographies().relatedTitles(item, metadata.tmdbId, language);
        rows = co_await std::move(loading);
    } catch (...) {
        co_return;
    }
    // Dropped if a newer refresh started, or if the active playlist or language changed during the
    // load.
    if (!self || detailGeneration_ != generation || item.playlistId != state_.activePlaylistId
        || language != state_.language)
        co_return;
    RelatedRecord record{item.id, language, lastSync, std::move(rows)};
    // Cached under id and language; returnToDetail reads this cache instead of reloading.
    relatedCache_.put({item.id, language}, record);
    set([&](AppState& s) { s.related = std::move(record); });
}

QCoro::Task<void> AppModel::loadDetailPeople(CatalogItem item, MediaMetadata metadata)
{
    // At most two people: the first cast member and the first crew member in the lead role. For
    // example, a director who is also the lead actor yields only the cast row, with crew false.
    std::vector<std::pair<MediaCredit, bool>> credits;
    if (!metadata.cast.empty())
        credits.emplace_back(metadata.cast.front(), false);
    const QString leadRole = item.kind == ContentKind::SERIES ? QStringLiteral("Creator") : QStringLiteral("Director");
    for (const auto& member : metadata.crew) {
        if (member.role != leadRole)
            continue;
        if (credits.empty() || credits.front().first.id != member.id)
            credits.emplace_back(member, true);
        break;
    }
    if (credits.empty())
        co_return;
    const QPointer<AppModel> self = this;
    FilmographyRepository& filmographies = services_.metadata.filmographies();
    filmographies.warm(item.playlistId);
    const QString language = state_.language;
    std::vector<DetailPeopleRow> rows;
    for (const auto& [credit, crew] : credits) {
        try {
            auto reading = filmographies.filmography(credit.id, language);
            std::optional<Filmography> filmography = co_await std::move(reading);
            if (!self)
                co_return;
            if (!filmography)
                continue;
            auto matching = filmographies.titles(item.playlistId, *filmography);
            std::vector<FilmographyTitle> titles = co_await std::move(matching);
            if (!self)
                co_return;
            std::erase_if(titles, [&](const FilmographyTitle& title) {
                return title.item.id == item.id
                    || (title.credit.tmdbId == metadata.tmdbId && title.credit.kind == metadata.kind);
            });
            if (titles.empty())
                continue;
            if (titles.size() > peopleRowTitles)
                titles.resize(peopleRowTitles);
            rows.push_back(DetailPeopleRow{credit, crew, std::move(titles)});
            // The cache is updated after each row, so partial results survive. State changes only
            // while this title is still shown on the detail route; there is no generation check
            // here.
            peopleCache_.put(item.id, rows);
            if (state_.selectedItemId == item.id && state_.route == AppRoute::detail)
                set([&](AppState& s) { s.detailPeople = DetailPeopleRecord{item.id, rows}; });
        } catch (...) {
            // A failure for one person skips that person; the loop goes on unless the model is
            // gone.
            if (!self)
                co_return;
        }
    }
}

void AppModel::showSeries(const QString& seriesId, std::optional<QString> episodeId)
{
    set([&](AppState& s) {
        s.selectedItemId = seriesId;
        s.seriesId.reset();
        s.focusEpisodeId = episodeId;
        s.route = AppRoute::detail;
    });
    // Metadata already loaded for this series is kept as is, and no reload runs.
    if (state_.metadata && state_.metadata->itemId == seriesId)
        return;
    const QPointer<AppModel> self = this;
    auto reload = [](QPointer<AppModel> self, QString seriesId) -> QCoro::Task<void> {
        std::optional<CatalogItem> series;
        try {
            auto reading = self->services_.playlists.item(seriesId);
            series = co_await std::move(reading);
        } catch (...) {
            co_return;
        }
        // Nothing happens if the series is not found or another title was selected meanwhile.
        if (self && series && self->state_.selectedItemId == seriesId)
            self->refreshDetails(series);
    };
    reload(self, seriesId);
}

void AppModel::returnToDetail()
{
    if (peopleFrames_.empty())
        return;
    const PeopleFrame frame = peopleFrames_.back();
    peopleFrames_.pop_back();
    // Both generations are bumped, so any person or detail load in flight can no longer change
    // state.
    ++personGeneration_;
    ++detailGeneration_;
    // A frame pushed from search has no selected item, so the empty id misses both caches.
    const QString itemId = frame.selectedItemId.value_or(QString());
    std::optional<RelatedRecord> related;
    if (const auto* cached = relatedCache_.find({itemId, state_.language}))
        related = *cached;
    std::optional<DetailPeopleRecord> people;
    if (const auto* rows = peopleCache_.find(itemId))
        people = DetailPeopleRecord{itemId, *rows};
    set([&](AppState& s) {
        s.selectedItemId = frame.selectedItemId;
        s.seriesId = frame.seriesId;
        s.returnRoute = frame.returnRoute;
        s.focusEpisodeId.reset();
        // Metadata comes back from the frame and the related titles and people from the caches;
        // nothing is reloaded.
        s.metadata = frame.metadata;
        s.related = related;
        s.detailPeople = people;
        s.detailsLoading = false;
        s.metadataLoading = false;
        s.detailsError.reset();
        s.metadataError.reset();
        s.personView.reset();
        s.route = AppRoute::detail;
    });
}

void AppModel::openPerson(const MediaCredit& credit)
{
    // People open only from a title's detail page.
    if (state_.route != AppRoute::detail || !state_.selectedItemId)
        return;
    const QString playlistId =
        state_.selectedItem ? state_.selectedItem->playlistId : state_.selectedPlaylistId.value_or(QString());
    PersonView view{credit, playlistId, std::nullopt, std::nullopt, true, std::nullopt};
    PeopleFrame frame;
    frame.person = view;
    frame.selectedItemId = state_.selectedItemId;
    frame.seriesId = state_.seriesId;
    frame.returnRoute = state_.returnRoute;
    // Metadata is saved only if it belongs to the selected title, never one left over from an
    // earlier title.
    if (state_.metadata && state_.metadata->itemId == state_.selectedItemId)
        frame.metadata = state_.metadata;
    peopleFrames_.push_back(std::move(frame));
    set([&](AppState& s) {
        s.personView = view;
        s.route = AppRoute::person;
    });
    loadPerson();
}

void AppModel::openSearchPerson(const AppPersonResult& result)
{
    if (state_.route != AppRoute::search || !state_.searchView || state_.searchView->playlistId.isEmpty())
        return;
    const MediaCredit credit{result.id, result.name, result.department.value_or(QString()), result.profileUrl};
    PersonView view{credit, state_.searchView->playlistId, std::nullopt, std::nullopt, true, std::nullopt};
    // A person opened from search starts a fresh stack with a single frame marked fromSearch.
    emptyPeopleFrames();
    PeopleFrame frame;
    frame.fromSearch = true;
    frame.person = view;
    peopleFrames_.push_back(std::move(frame));
    set([&](AppState& s) {
        s.personView = view;
        s.route = AppRoute::person;
    });
    loadPerson();
}

void AppModel::selectLinkedTitle(const CatalogItem& item)
{
    // On a person page, the top frame records the linked title and no frame is added. On a detail
    // page, a frame is pushed so back returns to the current title.
    if (state_.route == AppRoute::person && !peopleFrames_.empty()) {
        peopleFrames_.back().linkedTitle = item.id;
    } else if (state_.route == AppRoute::detail) {
        PeopleFrame frame;
        frame.selectedItemId = state_.selectedItemId;
        frame.seriesId = state_.seriesId;
        frame.returnRoute = state_.returnRoute;
        if (state_.metadata && state_.metadata->itemId == state_.selectedItemId)
            frame.metadata = state_.metadata;
        frame.linkedTitle = item.id;
        peopleFrames_.push_back(std::move(frame));
    } else {
        return;
    }
    set([&](AppState& s) {
        s.seriesId.reset();
        s.focusEpisodeId.reset();
        s.selectedItemId = item.id;
        s.route = AppRoute::detail;
    });
    refreshDetails(item);
}

void AppModel::selectPersonTitle(const FilmographyTitle& title)
{
    selectLinkedTitle(title.item);
}

void AppModel::loadPerson()
{
    if (!state_.personView)
        return;
    // Each load gets a new generation; updatePerson ignores results carrying an older one.
    runPersonLoad(++personGeneration_);
}

void AppModel::updatePerson(quint64 generation, qint64 personId, const PersonView::Changes& changes)
{
    if (generation != personGeneration_ || !state_.personView || state_.personView->person.id != personId)
        return;
    const PersonView view = state_.personView->copyWith(changes);
    // The top frame's copy is kept in step when it holds the same person.
    if (!peopleFrames_.empty() && peopleFrames_.back().person && peopleFrames_.back().person->person.id == personId)
        peopleFrames_.back().person = view;
    set([&](AppState& s) { s.personView = view; });
}

QCoro::Task<void> AppModel::runPersonLoad(quint64 generation)
{
    const QPointer<AppModel> self = this;
    const PersonView view = *state_.personView;
    const qint64 personId = view.person.id;
    FilmographyRepository& filmographies = services_.metadata.filmographies();
    updatePerson(generation, personId, {.busy = true, .clearError = true});
    try {
        auto reading = filmographies.filmography(personId, state_.language);
        std::optional<Filmography> filmography = co_await std::move(reading);
        if (!self)
            co_return;
        // No filmography ends the load with an empty title list instead of none, and clears busy.
        if (!filmography) {
            updatePerson(generation, personId,
                         {.filmography = std::optional<Filmography>(), .titles = std::optional<std::vector<FilmographyTitle>>(
                                                                           std::vector<FilmographyTitle>()),
                          .busy = false});
            co_return;
        }
        // The filmography shows before its titles are matched against the playlist.
        updatePerson(generation, personId, {.filmography = filmography});
        auto matching = filmographies.titles(view.playlistId, *filmography);
        std::vector<FilmographyTitle> titles = co_await std::move(matching);
        if (!self)
            co_return;
        updatePerson(generation, personId, {.titles = std::optional(std::move(titles)), .busy = false});
    } catch (...) {
        const QString message = providerMessageOr(std::current_exception(), S().errTmdbUnavailable);
        if (self)
            updatePerson(generation, personId, {.busy = false, .error = std::optional(message)});
    }
}
