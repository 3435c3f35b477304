// The model as QML reads it: records as maps and lists, actions by id, name or position.

#include "state/app_model.h"

#include "data/browsing/home_rules.h"
#include "data/metadata/media_metadata.h"
#include "data/m3u/m3u_urls.h"
#include "data/sync_engine/pairing_rules.h"

#include <QFileInfo>
#include <algorithm>
#include <QUrl>

namespace {

QString playlistTypeName(PlaylistType type);

QVariant text(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant number(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// Flattens a catalog item into the map QML reads; the optional artwork, parent and number fields
// go through text and number, so missing ones come out as invalid values, and kind is given as its
// name string.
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

// Keeps the order of the input vector; the reserve only avoids regrowth while appending one map
// per item.
QVariantList itemList(const std::vector<CatalogItem>& items)
{
    QVariantList list;
    list.reserve(qsizetype(items.size()));
    for (const auto& item : items)
        list.append(itemMap(item));
    return list;
}

// A credit as a map; profileUrl is an invalid value when the credit has none.
QVariantMap creditMap(const MediaCredit& credit)
{
    return {{QStringLiteral("id"), credit.id},
            {QStringLiteral("name"), credit.name},
            {QStringLiteral("role"), credit.role},
            {QStringLiteral("profileUrl"), text(credit.profileUrl)}};
}

// Each filmography title is its item map plus the credit's role, so a person screen can show the
// role beside the title.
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

// Search hits reuse the item map and add reasonField and reasonEntry; either one comes out as an
// invalid value when the hit does not carry it.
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

// Maps the row string QML passes to a home row. The comparison is exact, so "favorites" gives
// HomeRow::favorites while "Favorites" or an empty string gives nullopt, and the caller then drops
// the action.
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

// One map per profile, in the order state_ holds them.
QVariantList AppModel::profilesVariant() const
{
    QVariantList list;
    for (const auto& profile : state_.profiles)
        list.append(QVariantMap{{QStringLiteral("id"), profile.id},
                                {QStringLiteral("name"), profile.name},
                                {QStringLiteral("avatar"), profile.avatar}});
    return list;
}

// lastSync and error are optional and come out as invalid values when absent; the type goes out as
// the same string draftFrom reads back.
QVariantList AppModel::playlistsVariant() const
{
    QVariantList list;
    for (const auto& playlist : state_.playlists)
        list.append(QVariantMap{{QStringLiteral("id"), playlist.id},
                                {QStringLiteral("name"), playlist.name},
                                {QStringLiteral("syncing"), playlist.syncing},
                                {QStringLiteral("error"), text(playlist.error)},
                                {QStringLiteral("baseUrl"), playlist.baseUrl},
                                {QStringLiteral("lastSync"), playlist.lastSync ? QVariant(*playlist.lastSync) : QVariant()},
                                {QStringLiteral("type"), playlistTypeName(playlist.type)}});
    return list;
}

// Flattens each summary's nested category into id and name next to its title count.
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
    // The home rows are passed through HomeRules::visible with their row and the hidden removals
    // on each read, so QML gets the filtered list and not state_'s full one.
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
    // An empty map stands for no selection, which QML can test without a null check.
    return state_.selectedItem ? itemMap(*state_.selectedItem) : QVariantMap();
}

QVariantList AppModel::episodesVariant() const
{
    return itemList(state_.episodes);
}

// With no metadata loaded the map is empty. Cast and crew keep their order, which openCastMember
// relies on when QML passes a position back.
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
            {QStringLiteral("crew"), crew},
            {QStringLiteral("backdropUrl"), text(m.backdropUrl)},
            {QStringLiteral("trailerUrl"), text(m.trailerUrl)},
            {QStringLiteral("sourceUrl"), tmdb::metadataSourceUrl(m)}};
}

// The titles list is empty both while it is absent and when it has no entries; busy and error are
// what tell those cases apart.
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

// Both a missing search view and a view still without results give an empty map. Live results are
// plain item maps, while movies and series carry the reason fields.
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

// An id that names no playlist is ignored.
void AppModel::selectPlaylistById(const QString& playlistId)
{
    if (const auto found = playlist(playlistId))
        selectPlaylist(*found);
}

// Compares the given string with the name of every library and calls selectLibrary for each one
// that matches; a name matching none selects nothing.
void AppModel::selectLibraryByName(const QString& library)
{
    for (const Library candidate : allLibraries)
        if (name(candidate) == library)
            selectLibrary(candidate);
}

// Guards against missing browse items and out-of-range positions; with three items, index 3 or -1
// gives an empty map.
QVariantMap AppModel::browseItemAt(int index) const
{
    if (!state_.browseItems || index < 0 || index >= state_.browseItems->size())
        return {};
    return itemMap(state_.browseItems->item(index));
}

// The same bounds check as browseItemAt; the position is passed on together with the item.
void AppModel::selectCategoryItemAt(int index)
{
    if (!state_.browseItems || index < 0 || index >= state_.browseItems->size())
        return;
    selectCategoryItem(state_.browseItems->item(index), index);
}

namespace {

// Linear search that returns a copy of the first item with that id, or nullopt when none matches.
std::optional<CatalogItem> findIn(const std::vector<CatalogItem>& items, const QString& id)
{
    for (const auto& item : items)
        if (item.id == id)
            return item;
    return std::nullopt;
}

} // namespace

// Searches the rows in state_ in the order continue watching, favorites, recent, and the first row
// holding the id wins. These are the full rows, not the filtered lists QML receives.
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
    // An id that is not among the current episodes is ignored.
    if (const auto episode = findIn(state_.episodes, itemId))
        selectEpisode(*episode);
}

// The selected item takes precedence; otherwise the id is looked up among the favorites only. An
// id that is neither selected nor a favorite does nothing.
void AppModel::toggleFavoriteById(const QString& itemId)
{
    if (state_.selectedItem && state_.selectedItem->id == itemId)
        toggleFavorite(*state_.selectedItem);
    else if (const auto item = findIn(state_.favoriteItems, itemId))
        toggleFavorite(*item);
}

// The row string picks both which list is searched and which row removeFromHome is told, so an
// item is removed only from the row it was found in.
void AppModel::removeFromHomeById(const QString& row, const QString& itemId)
{
    const auto homeRow = homeRowFrom(row);
    if (!homeRow)
        return;
    // A home row that is neither favorites nor continue watching is taken to be recent.
    const auto& items = *homeRow == HomeRow::favorites ? state_.favoriteItems
        : *homeRow == HomeRow::continueWatching        ? state_.continueItems
                                                       : state_.recentItems;
    if (const auto item = findIn(items, itemId))
        removeFromHome(*homeRow, *item);
}

// The crew flag picks the list that the index counts in, matching the order metadataVariant gives
// cast and crew; with no metadata or an index out of range nothing opens.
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
    // Only the playing item's map carries the stream URL; other item maps never do.
    QVariantMap map = itemMap(*state_.playingItem);
    map.insert(QStringLiteral("streamUrl"), state_.playingItem->streamUrl);
    return map;
}

QVariantMap AppModel::nextEpisodeVariant() const
{
    // The next episode is hidden when it has the same id as the playing item, so QML is never
    // offered a jump to what is already playing.
    const auto& next = state_.nextEpisode;
    if (!next || (state_.playingItem && state_.playingItem->id == next->id))
        return {};
    return itemMap(*next);
}

QVariantMap AppModel::previousEpisodeVariant() const
{
    // The same rule as nextEpisodeVariant, applied to the previous episode.
    const auto& previous = state_.previousEpisode;
    if (!previous || (state_.playingItem && state_.playingItem->id == previous->id))
        return {};
    return itemMap(*previous);
}

// Playlist forms, import progress and pairing, as the playlist and sync screens read them.
namespace {

// The strings written here are the ones draftFrom parses. A value outside the three cases falls
// through to "xtream", the same default draftFrom uses.
QString playlistTypeName(PlaylistType type)
{
    switch (type) {
    case PlaylistType::xtream:
        return QStringLiteral("xtream");
    case PlaylistType::m3uUrl:
        return QStringLiteral("m3uUrl");
    case PlaylistType::m3uFile:
        return QStringLiteral("m3uFile");
    }
    return QStringLiteral("xtream");
}

// Stage names are written in upper case, and a value outside the listed stages falls back to
// "VALIDATING".
QString importStageName(ImportStage stage)
{
    switch (stage) {
    case ImportStage::VALIDATING:
        return QStringLiteral("VALIDATING");
    case ImportStage::IMPORTING:
        return QStringLiteral("IMPORTING");
    case ImportStage::COMPLETE:
        return QStringLiteral("COMPLETE");
    case ImportStage::FAILED:
        return QStringLiteral("FAILED");
    }
    return QStringLiteral("VALIDATING");
}

// A pasted address without control or format characters (line breaks, tabs, zero-width marks)
// anywhere, and without the spaces around it; spaces inside stay for validation to judge.
QString pastedAddress(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            clean.append(c);
    return clean.trimmed();
}

// A file chooser hands over a URL; a typed path works as well.
QString localPath(const QString& text)
{
    const QUrl url(text);
    return url.isLocalFile() ? url.toLocalFile() : text;
}

PlaylistDraft draftFrom(const QVariantMap& map)
{
    PlaylistDraft draft;
    PlaylistInput& input = draft.input;
    // Any type string other than "m3uUrl" or "m3uFile", an empty or missing one included, gives an
    // xtream draft.
    const QString type = map.value(QStringLiteral("type")).toString();
    input.type = type == QStringLiteral("m3uUrl") ? PlaylistType::m3uUrl
        : type == QStringLiteral("m3uFile")        ? PlaylistType::m3uFile
                                                   : PlaylistType::xtream;
    input.name = map.value(QStringLiteral("name")).toString();
    const QString server = map.value(QStringLiteral("server")).toString();
    const QString url = map.value(QStringLiteral("url")).toString();
    // one address whichever field the form wrote it in
    input.url = input.type == PlaylistType::xtream ? (server.isEmpty() ? url : server) : (url.isEmpty() ? server : url);
    input.username = map.value(QStringLiteral("username")).toString();
    input.password = map.value(QStringLiteral("password")).toString();
    input.allowHttp = map.value(QStringLiteral("allowHttp")).toBool();
    // The path is converted even for non-file types; only an m3uFile draft goes on to set
    // input.file.
    draft.filePath = localPath(map.value(QStringLiteral("path")).toString());
    if (input.type == PlaylistType::m3uFile) {
        // The name comes from the chosen path when there is one, otherwise from the form's
        // fileName field; if both are empty, input.file stays unset.
        const QString fileName = draft.filePath.isEmpty() ? map.value(QStringLiteral("fileName")).toString()
                                                          : QFileInfo(draft.filePath).fileName();
        if (!fileName.isEmpty())
            input.file = M3uFile{fileName, {}};
    }
    return draft;
}

} // namespace

QVariantMap AppModel::playlistDraftVariant() const
{
    const PlaylistInput& input = state_.playlistDraft.input;
    // The one stored address is written to both server and url, so whichever field the form shows
    // is filled and draftFrom reads it back.
    return {{QStringLiteral("type"), playlistTypeName(input.type)},
            {QStringLiteral("name"), input.name},
            {QStringLiteral("server"), input.url},
            {QStringLiteral("url"), input.url},
            {QStringLiteral("username"), input.username},
            {QStringLiteral("password"), input.password},
            {QStringLiteral("allowHttp"), input.allowHttp},
            {QStringLiteral("path"), state_.playlistDraft.filePath},
            {QStringLiteral("fileName"), input.file ? input.file->name : QString()}};
}

QVariantMap AppModel::importProgressVariant() const
{
    if (!state_.importProgress)
        return {};
    const PlaylistImportProgress& progress = *state_.importProgress;
    QStringList completed;
    // Completed libraries go out as their names, in the order the progress holds them.
    for (const Library library : progress.completed)
        completed.append(name(library));
    return {{QStringLiteral("name"), progress.name},
            {QStringLiteral("playlistId"), text(progress.playlistId)},
            {QStringLiteral("stage"), importStageName(progress.stage)},
            {QStringLiteral("library"), progress.library ? QVariant(name(*progress.library)) : QVariant()},
            {QStringLiteral("completed"), completed},
            {QStringLiteral("titles"), progress.itemCount},
            {QStringLiteral("error"), text(progress.error)},
            {QStringLiteral("retryAt"), progress.retryAt ? QVariant(*progress.retryAt) : QVariant()},
            {QStringLiteral("cancelled"), progress.cancelled}};
}

QVariantMap AppModel::pairingStateVariant() const
{
    if (!state_.pairingState)
        return {};
    const DevicePairingState& pairing = *state_.pairingState;
    // A missing code or verification URL becomes an empty string before it is formatted into
    // displayCode and address.
    const QString code = pairing.userCode.value_or(QString());
    const QString url = pairing.verificationUrl.value_or(QString());
    return {{QStringLiteral("stage"), phaseName(pairing.phase)},
            {QStringLiteral("code"), code},
            {QStringLiteral("displayCode"), PairingRules::displayCode(code)},
            {QStringLiteral("verificationUrl"), url},
            {QStringLiteral("address"), PairingRules::shownAddress(url)},
            {QStringLiteral("link"), text(pairing.link)},
            {QStringLiteral("notice"), pairing.notice ? QVariant(noticeName(*pairing.notice)) : QVariant()},
            {QStringLiteral("expiresAt"), pairing.expiresAt ? QVariant(*pairing.expiresAt) : QVariant()}};
}

void AppModel::updatePlaylistDraft(const QVariantMap& draft)
{
    // Parses the map first, then applies the paste handling to the parsed input before the draft
    // reaches the typed overload.
    PlaylistDraft next = draftFrom(draft);
    // a paste may be a whole get.php link with the account in it, and often carries the spaces,
    // tabs or line breaks around it that were copied along
    if (draft.value(QStringLiteral("pasted")).toBool())
        next.input = M3uUrls::applyPasted(next.input, pastedAddress(next.input.url));
    updatePlaylistDraft(std::move(next));
}

void AppModel::addPlaylist(const QVariantMap& draft)
{
    // Converts the form map with draftFrom and hands it to the typed overload; the paste cleanup
    // of updatePlaylistDraft is not applied here.
    addPlaylist(draftFrom(draft));
}

void AppModel::savePlaylist(const QVariantMap& draft)
{
    // Same conversion as addPlaylist before calling the typed savePlaylist.
    savePlaylist(draftFrom(draft));
}

// The detail screen: what the selected title's screen needs beside the item, its episodes and the
// metadata, computed from the state on each read.
namespace {

QVariantMap progressMap(const PlaybackProgress& row)
{
    // fraction and canResume are computed by the progress row itself and copied into the map.
    return {{QStringLiteral("positionMs"), row.positionMs},
            {QStringLiteral("durationMs"), row.durationMs},
            {QStringLiteral("fraction"), row.fractionWatched()},
            {QStringLiteral("canResume"), row.canResume()}};
}

QVariantList filmographyItems(const std::vector<FilmographyTitle>& titles)
{
    QVariantList list;
    for (const auto& title : titles) {
        QVariantMap map = itemMap(title.item);
        // the credit's poster stands in for a title without artwork
        if (!title.item.artworkUrl && title.credit.posterUrl)
            map.insert(QStringLiteral("artworkUrl"), *title.credit.posterUrl);
        list.append(map);
    }
    return list;
}

} // namespace

QVariantMap AppModel::detailViewVariant() const
{
    const std::optional<CatalogItem>& item = state_.selectedItem;
    if (!item)
        return {};
    // Progress is fetched once and shared by the per-id map and by both SeriesRules calls. Every
    // progress row is checked against the item and every episode, so the work grows with rows
    // times episodes.
    const std::vector<PlaybackProgress> progress = profileProgress();
    QVariantMap progressById;
    for (const auto& row : progress) {
        // QVariantMap insert replaces, so when several rows match one id the last of them is the
        // one kept.
        if (row.matches(*item))
            progressById.insert(item->id, progressMap(row));
        for (const auto& episode : state_.episodes)
            if (row.matches(episode))
                progressById.insert(episode.id, progressMap(row));
    }
    const std::optional<CatalogItem> continuing = SeriesRules::continueEpisode(state_.episodes, progress);
    const std::optional<int> opening = SeriesRules::openingSeason(state_.episodes, progress, state_.focusEpisodeId);
    // downloadable below is true only when the owning playlist is found and is of the xtream type.
    const std::optional<Playlist> owner = playlist(item->playlistId);
    QVariantList peopleRows;
    // People rows are shown only when they belong to the selected item, so rows loaded for a
    // previous title never leak into the current one.
    if (state_.detailPeople && state_.detailPeople->itemId == item->id)
        for (const auto& row : state_.detailPeople->rows)
            peopleRows.append(QVariantMap{{QStringLiteral("person"), creditMap(row.credit)},
                                          {QStringLiteral("crew"), row.crew},
                                          {QStringLiteral("titles"), filmographyItems(row.titles)}});
    QVariantList relatedRows;
    // Related rows must match the selected item, the current language and the active playlist, and
    // rows with no titles are skipped.
    if (state_.related && state_.related->itemId == item->id && state_.related->language == state_.language
        && item->playlistId == state_.activePlaylistId)
        for (const auto& row : state_.related->rows)
            if (!row.titles.empty())
                relatedRows.append(QVariantMap{{QStringLiteral("id"), row.id},
                                               {QStringLiteral("titles"), filmographyItems(row.titles)}});
    return {{QStringLiteral("itemId"), item->id},
            {QStringLiteral("favorite"), state_.favoriteIds.contains(item->id)},
            {QStringLiteral("progress"), progressById},
            {QStringLiteral("anyProgress"), std::any_of(state_.episodes.begin(), state_.episodes.end(),
                                                        [&](const CatalogItem& e) { return progressById.contains(e.id); })},
            {QStringLiteral("continueEpisodeId"), continuing ? QVariant(continuing->id) : QVariant()},
            {QStringLiteral("openingSeason"), number(opening)},
            {QStringLiteral("focusEpisodeId"), text(state_.focusEpisodeId)},
            {QStringLiteral("downloadable"), owner && owner->type == PlaylistType::xtream},
            {QStringLiteral("peopleRows"), peopleRows},
            {QStringLiteral("relatedRows"), relatedRows}};
}

void AppModel::refreshDetailsNow()
{
    // Does nothing without a selected item; the true passed along is the only difference from
    // other refreshDetails calls in this file.
    if (state_.selectedItem)
        refreshDetails(state_.selectedItem, true);
}

void AppModel::openDetailPeopleRow(int row)
{
    // Opens the credit of a people row by position; a row index out of range or missing people
    // rows does nothing.
    if (state_.detailPeople && row >= 0 && size_t(row) < state_.detailPeople->rows.size())
        openPerson(state_.detailPeople->rows[size_t(row)].credit);
}

void AppModel::selectDetailTitleById(const QString& itemId)
{
    // People rows are searched before related rows, and the first match wins; a person title is
    // passed whole, a related title only as its item.
    if (state_.detailPeople)
        for (const auto& row : state_.detailPeople->rows)
            for (const auto& title : row.titles)
                if (title.item.id == itemId) {
                    selectPersonTitle(title);
                    return;
                }
    if (state_.related)
        for (const auto& row : state_.related->rows)
            for (const auto& title : row.titles)
                if (title.item.id == itemId) {
                    selectLinkedTitle(title.item);
                    return;
                }
}

void AppModel::rememberFocus(const QString& key, const QString& focusKey)
{
    // A later call with the same key replaces the earlier focus key.
    state_.focusMemory.insert(key, focusKey);
}

QString AppModel::rememberedFocus(const QString& key) const
{
    // An unknown key gives an empty string.
    return state_.focusMemory.value(key);
}
