// The model as QML reads it: records as maps and lists, actions by id, name or position.

#include "state/app_model.h"

#include "data/browsing/home_rules.h"

namespace {

QVariant text(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant number(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariantMap itemMap(const CatalogItem& item)
{
    return {
        {QStringLiteral("id"), item.id},
        {QStringLiteral("playlistId"), item.playlistId},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("subtitle"), item.subtitle},
        {QStringLiteral("description"), item.description},
        {QStringLiteral("kind"), name(item.kind)},
        {QStringLiteral("artSeed"), item.artSeed},
        {QStringLiteral("artworkUrl"), text(item.artworkUrl)},
        {QStringLiteral("parentId"), text(item.parentId)},
        {QStringLiteral("seasonNumber"), number(item.seasonNumber)},
        {QStringLiteral("episodeNumber"), number(item.episodeNumber)},
        {QStringLiteral("channelNumber"), number(item.channelNumber)},
    };
}

QVariantList itemList(const std::vector<CatalogItem>& items)
{
    QVariantList list;
    list.reserve(qsizetype(items.size()));
    for (const auto& item : items)
        list.append(itemMap(item));
    return list;
}

QVariantMap creditMap(const MediaCredit& credit)
{
    return {{QStringLiteral("id"), credit.id},
            {QStringLiteral("name"), credit.name},
            {QStringLiteral("role"), credit.role},
            {QStringLiteral("profileUrl"), text(credit.profileUrl)}};
}

QVariantList titleList(const std::vector<FilmographyTitle>& titles)
{
    QVariantList list;
    for (const auto& title : titles) {
        QVariantMap map = itemMap(title.item);
        map.insert(QStringLiteral("role"), title.credit.role);
        list.append(map);
    }
    return list;
}

QVariantList hitList(const std::vector<AppSearchHit>& hits)
{
    QVariantList list;
    for (const auto& hit : hits) {
        QVariantMap map = itemMap(hit.item);
        map.insert(QStringLiteral("reasonField"), text(hit.reasonField));
        map.insert(QStringLiteral("reasonEntry"), text(hit.reasonEntry));
        list.append(map);
    }
    return list;
}

std::optional<HomeRow> homeRowFrom(const QString& row)
{
    if (row == QStringLiteral("continueWatching"))
        return HomeRow::continueWatching;
    if (row == QStringLiteral("favorites"))
        return HomeRow::favorites;
    if (row == QStringLiteral("recent"))
        return HomeRow::recent;
    return std::nullopt;
}

} // namespace

QVariantList AppModel::profilesVariant() const
{
    QVariantList list;
    for (const auto& profile : state_.profiles)
        list.append(QVariantMap{{QStringLiteral("id"), profile.id},
                                {QStringLiteral("name"), profile.name},
                                {QStringLiteral("avatar"), profile.avatar}});
    return list;
}

QVariantList AppModel::playlistsVariant() const
{
    QVariantList list;
    for (const auto& playlist : state_.playlists)
        list.append(QVariantMap{{QStringLiteral("id"), playlist.id},
                                {QStringLiteral("name"), playlist.name},
                                {QStringLiteral("syncing"), playlist.syncing},
                                {QStringLiteral("error"), text(playlist.error)}});
    return list;
}

QVariantList AppModel::categoriesVariant() const
{
    QVariantList list;
    for (const auto& summary : state_.categories)
        list.append(QVariantMap{{QStringLiteral("id"), summary.category.id},
                                {QStringLiteral("name"), summary.category.name},
                                {QStringLiteral("titleCount"), summary.titleCount}});
    return list;
}

QVariantList AppModel::favoriteItemsVariant() const
{
    return itemList(HomeRules::visible(state_.favoriteItems, HomeRow::favorites, state_.hiddenHomeRemovals));
}

QVariantList AppModel::continueItemsVariant() const
{
    return itemList(HomeRules::visible(state_.continueItems, HomeRow::continueWatching, state_.hiddenHomeRemovals));
}

QVariantList AppModel::recentItemsVariant() const
{
    return itemList(HomeRules::visible(state_.recentItems, HomeRow::recent, state_.hiddenHomeRemovals));
}

QVariantMap AppModel::selectedItemVariant() const
{
    return state_.selectedItem ? itemMap(*state_.selectedItem) : QVariantMap();
}

QVariantList AppModel::episodesVariant() const
{
    return itemList(state_.episodes);
}

QVariantMap AppModel::metadataVariant() const
{
    if (!state_.metadata)
        return {};
    const MediaMetadata& m = state_.metadata->metadata;
    QVariantList cast, crew;
    for (const auto& credit : m.cast)
        cast.append(creditMap(credit));
    for (const auto& credit : m.crew)
        crew.append(creditMap(credit));
    return {{QStringLiteral("itemId"), state_.metadata->itemId},
            {QStringLiteral("tmdbId"), m.tmdbId},
            {QStringLiteral("title"), m.title},
            {QStringLiteral("overview"), m.overview},
            {QStringLiteral("posterUrl"), text(m.posterUrl)},
            {QStringLiteral("releaseDate"), text(m.releaseDate)},
            {QStringLiteral("rating"), m.rating ? QVariant(*m.rating) : QVariant()},
            {QStringLiteral("genres"), m.genres},
            {QStringLiteral("tagline"), text(m.tagline)},
            {QStringLiteral("runtimeMinutes"), number(m.runtimeMinutes)},
            {QStringLiteral("cast"), cast},
            {QStringLiteral("crew"), crew}};
}

QVariantMap AppModel::personViewVariant() const
{
    if (!state_.personView)
        return {};
    const PersonView& view = *state_.personView;
    return {{QStringLiteral("person"), creditMap(view.person)},
            {QStringLiteral("busy"), view.busy},
            {QStringLiteral("error"), text(view.error)},
            {QStringLiteral("titles"), view.titles ? titleList(*view.titles) : QVariantList()}};
}

QVariantMap AppModel::searchResultsVariant() const
{
    if (!state_.searchView || !state_.searchView->results)
        return {};
    const AppSearchResults& results = *state_.searchView->results;
    QVariantList categories;
    for (const auto& summary : results.categories)
        categories.append(QVariantMap{{QStringLiteral("id"), summary.category.id},
                                      {QStringLiteral("name"), summary.category.name},
                                      {QStringLiteral("titleCount"), summary.titleCount}});
    return {{QStringLiteral("query"), results.query},
            {QStringLiteral("categories"), categories},
            {QStringLiteral("movies"), hitList(results.movies)},
            {QStringLiteral("series"), hitList(results.series)},
            {QStringLiteral("live"), itemList(results.live)}};
}

void AppModel::selectPlaylistById(const QString& playlistId)
{
    if (const auto found = playlist(playlistId))
        selectPlaylist(*found);
}

void AppModel::selectLibraryByName(const QString& library)
{
    for (const Library candidate : allLibraries)
        if (name(candidate) == library)
            selectLibrary(candidate);
}

QVariantMap AppModel::browseItemAt(int index) const
{
    if (!state_.browseItems || index < 0 || index >= state_.browseItems->size())
        return {};
    return itemMap(state_.browseItems->item(index));
}

void AppModel::selectCategoryItemAt(int index)
{
    if (!state_.browseItems || index < 0 || index >= state_.browseItems->size())
        return;
    selectCategoryItem(state_.browseItems->item(index), index);
}

namespace {

std::optional<CatalogItem> findIn(const std::vector<CatalogItem>& items, const QString& id)
{
    for (const auto& item : items)
        if (item.id == id)
            return item;
    return std::nullopt;
}

} // namespace

void AppModel::selectHomeItemById(const QString& itemId)
{
    for (const auto* row : {&state_.continueItems, &state_.favoriteItems, &state_.recentItems})
        if (const auto item = findIn(*row, itemId)) {
            selectHomeItem(*item);
            return;
        }
}

void AppModel::selectEpisodeById(const QString& itemId)
{
    if (const auto episode = findIn(state_.episodes, itemId))
        selectEpisode(*episode);
}

void AppModel::toggleFavoriteById(const QString& itemId)
{
    if (state_.selectedItem && state_.selectedItem->id == itemId)
        toggleFavorite(*state_.selectedItem);
    else if (const auto item = findIn(state_.favoriteItems, itemId))
        toggleFavorite(*item);
}

void AppModel::removeFromHomeById(const QString& row, const QString& itemId)
{
    const auto homeRow = homeRowFrom(row);
    if (!homeRow)
        return;
    const auto& items = *homeRow == HomeRow::favorites ? state_.favoriteItems
        : *homeRow == HomeRow::continueWatching        ? state_.continueItems
                                                       : state_.recentItems;
    if (const auto item = findIn(items, itemId))
        removeFromHome(*homeRow, *item);
}

void AppModel::openCastMember(int index, bool crew)
{
    if (!state_.metadata)
        return;
    const auto& credits = crew ? state_.metadata->metadata.crew : state_.metadata->metadata.cast;
    if (index >= 0 && size_t(index) < credits.size())
        openPerson(credits[size_t(index)]);
}

// Playback: the playing item carries its stream URL; a neighbour episode that is the playing
// item is no neighbour.

QVariantMap AppModel::playingItemVariant() const
{
    if (!state_.playingItem)
        return {};
    QVariantMap map = itemMap(*state_.playingItem);
    map.insert(QStringLiteral("streamUrl"), state_.playingItem->streamUrl);
    return map;
}

QVariantMap AppModel::nextEpisodeVariant() const
{
    const auto& next = state_.nextEpisode;
    if (!next || (state_.playingItem && state_.playingItem->id == next->id))
        return {};
    return itemMap(*next);
}

QVariantMap AppModel::previousEpisodeVariant() const
{
    const auto& previous = state_.previousEpisode;
    if (!previous || (state_.playingItem && state_.playingItem->id == previous->id))
        return {};
    return itemMap(*previous);
}
