// The person and search pages as their screens read them, and the screens' actions by id.

#include "state/app_model.h"

namespace {

// An empty optional becomes an invalid QVariant, which QML reads as null rather than as an empty
// string.
QVariant optionalText(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// Holds the fields that every catalog tile shares. A missing artwork URL becomes an empty string,
// so QML always gets a string for it.
QVariantMap tileMap(const CatalogItem& item)
{
    return {{QStringLiteral("id"), item.id},
            {QStringLiteral("playlistId"), item.playlistId},
            {QStringLiteral("title"), item.title},
            {QStringLiteral("subtitle"), item.subtitle},
            {QStringLiteral("kind"), name(item.kind)},
            {QStringLiteral("artSeed"), item.artSeed},
            {QStringLiteral("artworkUrl"), item.artworkUrl.value_or(QString())}};
}

// Builds each hit as a tile plus the field and entry that matched, with empty strings when the
// search gave no reason.
QVariantList hitMaps(const std::vector<AppSearchHit>& hits)
{
    QVariantList list;
    list.reserve(qsizetype(hits.size()));
    for (const auto& hit : hits) {
        QVariantMap map = tileMap(hit.item);
        map.insert(QStringLiteral("reasonField"), hit.reasonField.value_or(QString()));
        map.insert(QStringLiteral("reasonEntry"), hit.reasonEntry.value_or(QString()));
        list.append(map);
    }
    return list;
}

// Scans the hits in order and returns a copy of the first item whose id matches, or nullopt when
// none does.
std::optional<CatalogItem> hitIn(const std::vector<AppSearchHit>& hits, const QString& id)
{
    for (const auto& hit : hits)
        if (hit.item.id == id)
            return hit.item;
    return std::nullopt;
}

} // namespace

// Returns an empty map until a person view exists. It starts from the person record held in the
// view. The filmography, when loaded, overrides the name only if that name is non-blank after
// trimming, and it overrides the portrait and department only when they are present.
QVariantMap AppModel::personPageVariant() const
{
    if (!state_.personView)
        return {};
    const PersonView& view = *state_.personView;
    const std::optional<Filmography>& filmography = view.filmography;
    QString name = view.person.name;
    std::optional<QString> portrait = view.person.profileUrl;
    // An empty role means there is no department, so the map shows an empty string instead of a
    // blank role.
    std::optional<QString> department = view.person.role.isEmpty() ? std::nullopt : std::optional(view.person.role);
    if (filmography) {
        if (!filmography->person.name.trimmed().isEmpty())
            name = filmography->person.name;
        if (filmography->person.profileUrl)
            portrait = filmography->person.profileUrl;
        if (filmography->person.department)
            department = filmography->person.department;
    }
    QVariantList titles;
    if (view.titles) {
        for (const auto& title : *view.titles) {
            QVariantMap map = tileMap(title.item);
            // The global qualifier is needed because the local variable name hides the free name()
            // function inside this method.
            map.insert(QStringLiteral("creditKind"), ::name(title.credit.kind));
            // An unknown year is null in QML, not 0.
            map.insert(QStringLiteral("year"), title.credit.year ? QVariant(*title.credit.year) : QVariant());
            map.insert(QStringLiteral("role"), title.credit.role);
            map.insert(QStringLiteral("departments"), title.credit.departments);
            map.insert(QStringLiteral("creditPosterUrl"), title.credit.posterUrl.value_or(QString()));
            titles.append(map);
        }
    }
    // The playlist name is empty when the view's playlist is not found.
    const auto shown = playlist(view.playlistId);
    return {{QStringLiteral("id"), view.person.id},
            {QStringLiteral("name"), name},
            {QStringLiteral("profileUrl"), portrait.value_or(QString())},
            {QStringLiteral("department"), department.value_or(QString())},
            {QStringLiteral("playlistName"), shown ? shown->name : QString()},
            {QStringLiteral("busy"), view.busy},
            {QStringLiteral("error"), optionalText(view.error)},
            // the service answered and knows nobody by that id
            {QStringLiteral("missing"), !view.busy && !view.error && view.titles && !filmography},
            {QStringLiteral("titlesKnown"), bool(view.titles)},
            {QStringLiteral("titles"), titles}};
}

// Returns an empty map until a search view exists. peopleApplies needs people search enabled and a
// trimmed query of at least 3 characters; for example, " ab " trims to 2 characters and gives
// false.
QVariantMap AppModel::searchPageVariant() const
{
    if (!state_.searchView)
        return {};
    const SearchView& view = *state_.searchView;
    const auto shown = playlist(view.playlistId);
    const bool enabled = peopleSearchEnabled();
    QVariantList people;
    // People that have not loaded yet give an empty list, the same as a search that found nobody.
    if (view.people)
        for (const auto& person : *view.people)
            people.append(QVariantMap{{QStringLiteral("id"), person.id},
                                      {QStringLiteral("name"), person.name},
                                      {QStringLiteral("profileUrl"), person.profileUrl.value_or(QString())},
                                      {QStringLiteral("department"), person.department.value_or(QString())},
                                      {QStringLiteral("knownFor"), person.knownFor}});
    QVariantMap page{{QStringLiteral("query"), view.query},
                     {QStringLiteral("playlistName"), shown ? shown->name : QString()},
                     {QStringLiteral("peopleEnabled"), enabled},
                     {QStringLiteral("peopleApplies"), enabled && view.query.trimmed().size() >= 3},
                     {QStringLiteral("peopleBusy"), view.peopleBusy},
                     {QStringLiteral("peopleError"), view.peopleError},
                     {QStringLiteral("people"), people},
                     // results shown belong to the query in the field
                     {QStringLiteral("resultsCurrent"), view.results && view.results->query == view.query}};
    // The results keys (resultsQuery, categories, movies, series, live) are added only once
    // results exist, so QML must handle their absence.
    if (view.results) {
        const AppSearchResults& results = *view.results;
        QVariantList categories;
        for (const auto& summary : results.categories)
            categories.append(QVariantMap{{QStringLiteral("id"), summary.category.id},
                                          {QStringLiteral("name"), summary.category.name},
                                          {QStringLiteral("library"), name(summary.category.library)},
                                          {QStringLiteral("titleCount"), summary.titleCount}});
        QVariantList live;
        for (const auto& channel : results.live)
            live.append(tileMap(channel));
        page.insert(QStringLiteral("resultsQuery"), results.query);
        page.insert(QStringLiteral("categories"), categories);
        page.insert(QStringLiteral("movies"), hitMaps(results.movies));
        page.insert(QStringLiteral("series"), hitMaps(results.series));
        page.insert(QStringLiteral("live"), live);
    }
    return page;
}

// Retrying loads the person again, using whatever person the state currently names.
void AppModel::retryPerson()
{
    loadPerson();
}

// Does nothing while there is no person view or its titles have not loaded. Otherwise it selects
// the first title whose item id matches, and an unknown id changes nothing.
void AppModel::selectPersonTitleById(const QString& itemId)
{
    if (!state_.personView || !state_.personView->titles)
        return;
    for (const auto& title : *state_.personView->titles)
        if (title.item.id == itemId) {
            selectPersonTitle(title);
            return;
        }
}

// Looks for the id in movies, then series, then live channels. An id found in none of them opens
// nothing.
void AppModel::openSearchItemById(const QString& itemId)
{
    if (!state_.searchView || !state_.searchView->results)
        return;
    const AppSearchResults& results = *state_.searchView->results;
    std::optional<CatalogItem> item = hitIn(results.movies, itemId);
    if (!item)
        item = hitIn(results.series, itemId);
    if (!item)
        for (const auto& channel : results.live)
            if (channel.id == itemId)
                item = channel;
    if (item)
        openSearchItem(*item);
}

void AppModel::openSearchCategoryById(const QString& categoryId)
{
    if (!state_.searchView || !state_.searchView->results)
        return;
    for (const auto& summary : state_.searchView->results->categories)
        if (summary.category.id == categoryId) {
            // The summary is copied so that the call gets a value that does not point into
            // state_.searchView. This keeps it valid even if the call replaces the search results.
            const CategorySummary chosen = summary;
            openSearchCategory(chosen);
            return;
        }
}

void AppModel::openSearchPersonById(qint64 personId)
{
    if (!state_.searchView || !state_.searchView->people)
        return;
    for (const auto& person : *state_.searchView->people)
        if (person.id == personId) {
            // The person is copied for the same reason: the argument must not point into the
            // search view that the call may change.
            const AppPersonResult chosen = person;
            openSearchPerson(chosen);
            return;
        }
}

// An empty key removes the scope's entry, and focusKey then returns an empty string for that
// scope.
void AppModel::setFocusKey(const QString& scope, const QString& key)
{
    if (key.isEmpty())
        focusKeys_.remove(scope);
    else
        focusKeys_.insert(scope, key);
}

QString AppModel::focusKey(const QString& scope) const
{
    return focusKeys_.value(scope);
}
