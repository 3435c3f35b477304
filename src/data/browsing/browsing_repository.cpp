/*
 * Serves browse lists, favorites, history and episode neighbours by combining the catalog's shared
 * title snapshot with per-profile rows read from the database. browseNow takes the snapshot from
 * the catalog functions and the TitleView that views_ holds for that playlist and library, then
 * either builds a watched list itself or hands a TitleSelection to the view. The views are dropped
 * whenever the items store changes, so the next browse starts from a fresh snapshot. None of the
 * tasks awaits anything: each completes with the result of the synchronous work it wraps.
 */
#include "data/browsing/browsing_repository.h"

#include "core/clock.h"
#include "data/storage/database.h"
#include "data/sync/sync_journal.h"

#include <QHash>

namespace {
// What decides whether a watched row still names an item of the catalog.
struct ItemPlace {
    QString playlistId;
    QString kind;
    std::optional<QString> parentId;
};

// Maps an items row to the three columns that decide whether a watched entry belongs to the
// requested playlist and library.
ItemPlace itemPlace(const SqlRow& row)
{
    return {row.text("playlistId"), row.text("kind"), row.optText("parentId")};
}

struct Watched {
    QString contentId;
    QString kind;
    qint64 updatedAt;
};

Watched watchedRow(const SqlRow& row)
{
    return {row.text("contentId"), row.text("kind"), row.integer("updatedAt")};
}

// Absent text and text of only whitespace both count as blank.
bool blank(const std::optional<QString>& text)
{
    return !text || text->trimmed().isEmpty();
}

// A movie or episode that can be resumed: watched for 30 s at least and not finished (95 %),
// or watched with no duration known.
bool resumable(const PlaybackProgress& progress)
{
    // For example 60 000 of 100 000 ms is resumable, 96 000 is not (at least 95 000), and 40 000
    // with a duration of 0 is resumable because no end is known.
    if (progress.kind != ContentKind::MOVIE && progress.kind != ContentKind::EPISODE)
        return false;
    if (progress.positionMs < 30000)
        return false;
    return progress.durationMs <= 0 || double(progress.positionMs) < 0.95 * double(progress.durationMs);
}
} // namespace

BrowsingRepository::BrowsingRepository(AppDatabase& database, BrowsingCatalog catalog)
    : database_(database), catalog_(std::move(catalog)), journal_(&NoJournal::instance())
{
    // the views hold their snapshots; a changed catalog lets them go at once
    unsubscribe_ = database_.changes().subscribe([this](StoreSet stores) {
        // Only item changes clear the views; favorites and progress are read fresh on every call,
        // so their changes need no clearing.
        if (stores.contains(Store::items))
            views_.clear();
    });
}

BrowsingRepository::~BrowsingRepository()
{
    // Ends the subscription so the callback, which captures this object, cannot run after
    // destruction.
    unsubscribe_();
}

QCoro::Task<BrowseResult> BrowsingRepository::browse(BrowseRequest request)
{
    co_return browseNow(request);
}

BrowseResult BrowsingRepository::browseNow(const BrowseRequest& request)
{
    // A missing catalog function or a null snapshot becomes an empty list, so the view and
    // selection code never sees a null snapshot.
    TitleSnapshot titles = catalog_.titles ? catalog_.titles(request.playlistId, request.library) : nullptr;
    if (!titles)
        titles = std::make_shared<const std::vector<ItemRow>>();
    TitleView& view = views_.view(request.playlistId, request.library, titles);
    // The history list ignores category, favorites filter and sort: it builds its own newest-first
    // order.
    if (request.historyOnly)
        return watched(view, request);

    TitleSelection selection;
    selection.categoryId = request.categoryId;
    selection.loweredQuery = request.query.toLower();
    std::vector<bool> favorites;
    // The selection keeps only a pointer to the marks, so the vector must stay alive until select
    // returns below.
    if (request.favoritesOnly) {
        favorites = favoriteMarks(view, request);
        selection.favorites = &favorites;
    }
    // The requested sort passes through SortRules::effective with the library's availability;
    // without an availability function the selection keeps its default order.
    if (request.sort != TitleSort::provider && catalog_.availability)
        selection.order = SortRules::effective(request.library, request.sort,
                                               catalog_.availability(request.playlistId, request.library));
    // a sorted channel list keeps the numbers its channels have in provider order
    selection.numbered = request.library == Library::LIVE && selection.order != TitleSort::provider;
    return view.select(selection);
}

std::vector<bool> BrowsingRepository::favoriteMarks(TitleView& view, const BrowseRequest& request)
{
    // Marks are indexed by snapshot position, one per title, so the selection can test a title
    // without a lookup.
    const auto& rows = *view.titles();
    const auto& index = view.index();
    std::vector<bool> marks(rows.size(), false);
    auto& statement = database_.connection().cached("SELECT playlistId, contentId, kind FROM favorites WHERE profileId = ?");
    statement.bindAll(request.profileId);
    while (statement.step()) {
        const SqlRow favorite = statement.row();
        const auto found = index.constFind(favorite.text("contentId"));
        if (found == index.constEnd())
            continue;
        const ItemRow& row = rows[*found];
        // A favorite counts only if its content id is a title of this snapshot and its playlist
        // and kind also match the title.
        if (row.playlistId == favorite.text("playlistId") && name(row.kind) == favorite.text("kind"))
            marks[*found] = true;
    }
    // Resetting the cached statement lets the next call bind and step it again.
    statement.reset();
    return marks;
}

BrowseResult BrowsingRepository::watched(TitleView& view, const BrowseRequest& request)
{
    const auto& rows = *view.titles();
    const auto& index = view.index();
    auto& connection = database_.connection();
    // Maps a snapshot position to the newest update time seen for that title.
    QHash<quint32, qint64> latest;
    const auto progress = connection.query(
        "SELECT contentId, kind, updatedAt FROM progress WHERE profileId = ? AND playlistId = ? AND positionMs > 0",
        watchedRow, request.profileId, request.playlistId);
    latest.reserve(qsizetype(progress.size()));
    // Keeps the largest time per position, so several episodes of one series collapse into a
    // single entry: episodes watched at 100 and 300 leave the series at 300.
    const auto note = [&latest](quint32 position, qint64 time) {
        auto found = latest.find(position);
        if (found == latest.end())
            latest.insert(position, time);
        else if (*found < time)
            *found = time;
    };
    for (const auto& watched : progress) {
        const auto found = index.constFind(watched.contentId);
        if (found != index.constEnd()) {
            // a title of this library is its own top-level title
            const ItemRow& row = rows[*found];
            if (row.playlistId == request.playlistId && name(row.kind) == watched.kind)
                note(*found, watched.updatedAt);
            continue;
        }
        // an episode, or a title of another library: only the items table knows its parent
        const auto place = connection.queryOne("SELECT playlistId, kind, parentId FROM items WHERE id = ?", itemPlace,
                                               watched.contentId);
        // Skipped when the item is gone, belongs to another playlist, has another kind or has no
        // parent.
        if (!place || place->playlistId != request.playlistId || place->kind != watched.kind || !place->parentId)
            continue;
        // The parent must itself be a title of this library's snapshot; otherwise the entry is
        // dropped.
        const auto series = index.constFind(*place->parentId);
        if (series != index.constEnd())
            note(*series, watched.updatedAt);
    }

    const QString query = request.query.toLower();
    const QueryMatcher matcher(query);
    std::vector<std::pair<qint64, quint32>> ordered;
    ordered.reserve(std::size_t(latest.size()));
    for (auto it = latest.cbegin(); it != latest.cend(); ++it) {
        // With a typed query, only titles whose lowered text the matcher accepts are kept.
        if (query.isEmpty() || matcher.matches(view.lowered(it.key())))
            ordered.emplace_back(it.value(), it.key());
    }
    // Newest first; equal times fall back to ascending title id, so the order does not depend on
    // hash iteration order.
    std::sort(ordered.begin(), ordered.end(), [&rows](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return rows[a.second].id < rows[b.second].id;
    });
    auto positions = std::make_shared<std::vector<quint32>>();
    positions->reserve(ordered.size());
    for (const auto& entry : ordered)
        positions->push_back(entry.second);
    // No numbers are passed, so entries of the watched list never carry a channel number.
    return {view.titles(), positions};
}

QCoro::Task<std::vector<CatalogItem>> BrowsingRepository::favorites(QString profileId)
{
    std::vector<CatalogItem> result;
    const auto rows = database_.connection().query(
        "SELECT * FROM favorites WHERE profileId = ? ORDER BY createdAt DESC, contentId", favoriteRow, profileId);
    for (const auto& favorite : rows) {
        // Stops once 100 items are collected; favorites whose titles are gone are skipped and do
        // not count toward the limit.
        if (int(result.size()) >= favoritesShown)
            break;
        const auto item = database_.item(favorite.contentId);
        // A favorite whose content id now names an item of another playlist or kind is not shown.
        if (item && item->playlistId == favorite.playlistId && item->kind == favorite.kind)
            result.push_back(itemModel(*item));
    }
    co_return result;
}

QCoro::Task<QSet<QString>> BrowsingRepository::favoriteIds(QString profileId)
{
    QSet<QString> ids;
    for (auto& id : database_.connection().query("SELECT contentId FROM favorites WHERE profileId = ?",
                                                 [](const SqlRow& row) { return row.text("contentId"); }, profileId))
        ids.insert(std::move(id));
    co_return ids;
}

QCoro::Task<void> BrowsingRepository::setFavorite(QString profileId, CatalogItem item, bool favorite)
{
    const qint64 now = nowMs();
    if (favorite) {
        // a title the catalog no longer has is not stored, yet the choice still travels to other devices
        if (database_.item(item.id))
            database_.putFavorite({profileId, item.playlistId, item.id, item.kind, now});
    } else {
        database_.connection().execute("DELETE FROM favorites WHERE profileId = ? AND contentId = ?", profileId,
                                       item.id);
    }
    // The journal entry is written for adding and for removing, and also when the title was
    // missing and nothing was stored.
    journal_->record(JournalKeys::favorite(profileId, item.playlistId, item.id, item.kind), now);
    // Only the favorites store is announced, so the browsing views stay as they are.
    database_.changes().notify({Store::favorites});
    co_return;
}

QCoro::Task<std::vector<CatalogItem>> BrowsingRepository::history(QString profileId, bool continueOnly)
{
    co_return historyNow(profileId, continueOnly);
}

std::vector<CatalogItem> BrowsingRepository::historyNow(const QString& profileId, bool continueOnly)
{
    std::vector<CatalogItem> result;
    QHash<QString, std::optional<QString>> parentArtwork;
    // read row by row, and only until the list is full: a profile may have watched thousands of titles
    auto& statement = database_.connection().cached(
        "SELECT * FROM progress WHERE profileId = ? ORDER BY updatedAt DESC, contentId");
    statement.bindAll(profileId);
    // Resets the cached statement on every way out of the function, including an exception thrown
    // by the reads inside the loop.
    struct ResetOnExit {
        SqlStatement& statement;
        ~ResetOnExit() { statement.reset(); }
    } reset{statement};
    // Stepping stops as soon as 50 items are collected, so the remaining rows are never read.
    while (int(result.size()) < historyShown && statement.step()) {
        const PlaybackProgress progress = progressRow(statement.row());
        // Rows with no position yet are not treated as watched.
        if (progress.positionMs <= 0)
            continue;
        // With continueOnly only resumable movies and episodes pass; otherwise every kind except
        // SERIES is listed.
        if (continueOnly ? !resumable(progress) : progress.kind == ContentKind::SERIES)
            continue;
        const auto row = database_.item(progress.contentId);
        if (!row || row->playlistId != progress.playlistId || row->kind != progress.kind)
            continue;
        CatalogItem item = itemModel(*row);
        // An episode without artwork borrows its series' artwork; parentArtwork also stores an
        // absent result, so each parent is read at most once per call.
        if (item.kind == ContentKind::EPISODE && blank(item.artworkUrl) && item.parentId) {
            auto cached = parentArtwork.constFind(*item.parentId);
            if (cached == parentArtwork.constEnd()) {
                const auto parent = database_.item(*item.parentId);
                cached = parentArtwork.insert(*item.parentId, parent ? parent->artworkUrl : std::nullopt);
            }
            item.artworkUrl = *cached;
        }
        result.push_back(std::move(item));
    }
    return result;
}

QCoro::Task<std::optional<CatalogItem>> BrowsingRepository::previousEpisode(CatalogItem item)
{
    co_return neighbour(item, false);
}

QCoro::Task<std::optional<CatalogItem>> BrowsingRepository::nextEpisode(CatalogItem item)
{
    co_return neighbour(item, true);
}

std::optional<CatalogItem> BrowsingRepository::neighbour(const CatalogItem& item, bool next)
{
    // Only items with a parent, such as episodes, have neighbours.
    if (!item.parentId)
        return std::nullopt;
    // the stored row, for the sortOrder the catalog has now
    const auto current = database_.item(item.id);
    if (!current)
        return std::nullopt;
    // The parent the catalog stores now wins over the one the caller holds.
    const QString parentId = current->parentId.value_or(*item.parentId);
    // Order is by sortOrder then id, so equal sortOrders still step one by one: from sortOrder 3
    // and id "b", next finds sortOrder 3 and id "c" before any sortOrder 4.
    const char* sql = next ? "SELECT * FROM items WHERE parentId = ? AND (sortOrder > ? OR (sortOrder = ? AND id > ?)) "
                             "ORDER BY sortOrder, id LIMIT 1"
                           : "SELECT * FROM items WHERE parentId = ? AND (sortOrder < ? OR (sortOrder = ? AND id < ?)) "
                             "ORDER BY sortOrder DESC, id DESC LIMIT 1";
    const auto found = database_.connection().queryOne(sql, itemRow, parentId, current->sortOrder,
                                                       current->sortOrder, current->id);
    if (!found)
        return std::nullopt;
    return itemModel(*found);
}

QCoro::Task<void> BrowsingRepository::applyRemoteFavorite(FavoriteRow row, bool deleted)
{
    // A remote deletion removes only the row matching all four columns.
    if (deleted)
        database_.connection().execute(
            "DELETE FROM favorites WHERE profileId = ? AND playlistId = ? AND contentId = ? AND kind = ?",
            row.profileId, row.playlistId, row.contentId, name(row.kind));
    else
        database_.putFavorite(row);
    database_.changes().notify({Store::favorites});
    co_return;
}
