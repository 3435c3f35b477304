/*
 * Serves the browse result to a view row by row. setResult, setFavorites and setGuide each compare
 * against the held value and signal only on a difference. New rows get a model reset; favorite or
 * guide changes get a dataChanged over every row. data() reads items through a one-item cache, and
 * the guide roles look up the channel's current programme at read time, against nowMs_.
 */
#include "state/lists/browse_list_model.h"

namespace {

// Same rows means the same underlying list, or equal length with each row at the same address and
// the same channel number. Comparing addresses avoids comparing row contents.
bool sameRows(const BrowseResult& a, const BrowseResult& b)
{
    if (a.sameListAs(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (&a.row(i) != &b.row(i) || a.channelNumber(i) != b.channelNumber(i))
            return false;
    return true;
}

} // namespace

BrowseListModel::BrowseListModel(QObject* parent) : QAbstractListModel(parent) {}

void BrowseListModel::setResult(const std::optional<BrowseResult>& result, const QString& viewKey)
{
    const bool sameView = viewKey == viewKey_;
    viewKey_ = viewKey;
    // No result for the same view keeps the current rows. No result for a new view falls through
    // and clears the list to an empty result.
    if (!result && sameView)
        return;
    const BrowseResult next = result.value_or(BrowseResult());
    if (sameRows(next, result_))
        return;
    const int before = result_.size();
    beginResetModel();
    result_ = next;
    // The cache holds an item read from the old result, so it must be dropped with the reset or
    // data() would keep serving the old item for that index.
    cachedIndex_ = -1;
    endResetModel();
    // The count only signals when the number of rows really changes.
    if (before != result_.size())
        emit countChanged();
}

void BrowseListModel::setFavorites(const QSet<QString>& favoriteIds)
{
    if (favoriteIds == favorites_)
        return;
    favorites_ = favoriteIds;
    rolesChanged({FavoriteRole});
}

void BrowseListModel::setGuide(const std::map<QString, std::vector<Programme>>& programmes, qint64 nowMs)
{
    if (nowMs == nowMs_ && programmes == programmes_)
        return;
    programmes_ = programmes;
    nowMs_ = nowMs;
    rolesChanged({NowTitleRole, NowFractionRole, AccessibleNameRole});
}

void BrowseListModel::rolesChanged(const QList<int>& roles)
{
    // An empty list has no valid index range, so nothing is signalled. Otherwise one dataChanged
    // spans every row, since favorites and guide changes can touch any row.
    if (result_.empty())
        return;
    emit dataChanged(index(0), index(result_.size() - 1), roles);
}

int BrowseListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : result_.size();
}

// Keeps one materialized item, so the several role reads a delegate makes for one row build it
// only once. The fields are mutable because data() is const.
const CatalogItem& BrowseListModel::cachedItem(int index) const
{
    if (index != cachedIndex_) {
        cached_ = result_.item(index);
        cachedIndex_ = index;
    }
    return cached_;
}

// Only live items are looked up, and only when a guide is set. The first programme whose half-open
// range contains nowMs_ wins.
const Programme* BrowseListModel::currentProgramme(const CatalogItem& item) const
{
    if (item.kind != ContentKind::LIVE || programmes_.empty())
        return nullptr;
    const auto found = programmes_.find(epgChannelKey(item));
    if (found == programmes_.end())
        return nullptr;
    for (const Programme& programme : found->second)
        if (programme.startsAt <= nowMs_ && nowMs_ < programme.endsAt)
            return &programme;
    return nullptr;
}

QVariant BrowseListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= result_.size())
        return {};
    const int row = index.row();
    const CatalogItem& item = cachedItem(row);
    switch (role) {
    case ItemIdRole:
        return item.id;
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case SubtitleRole:
        return item.subtitle;
    case KindRole:
        return name(item.kind);
    case ArtworkUrlRole:
        return item.artworkUrl.value_or(QString());
    case ArtSeedRole:
        return item.artSeed;
    case NumberTextRole:
        // Zero-padded to three digits: channel number 7 shows 007. Without a channel number the
        // 1-based row is used, so row 41 shows 042.
        return QStringLiteral("%1").arg(item.channelNumber.value_or(row + 1), 3, 10, QLatin1Char('0'));
    case FavoriteRole:
        return favorites_.contains(item.id);
    case NowTitleRole: {
        const Programme* now = currentProgramme(item);
        return now ? now->title : QString();
    }
    case NowFractionRole: {
        const Programme* now = currentProgramme(item);
        // -1 means there is no current programme or its span is empty. Otherwise the fraction is
        // elapsed time over span, e.g. 15 minutes into an hour gives 0.25.
        if (!now || now->endsAt <= now->startsAt)
            return -1.0;
        return double(nowMs_ - now->startsAt) / double(now->endsAt - now->startsAt);
    }
    case AccessibleNameRole: {
        const Programme* now = currentProgramme(item);
        return now ? item.title + QStringLiteral(", ") + now->title : item.title;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> BrowseListModel::roleNames() const
{
    return {{ItemIdRole, "itemId"},         {TitleRole, "title"},           {SubtitleRole, "subtitle"},
            {KindRole, "kind"},             {ArtworkUrlRole, "artworkUrl"}, {ArtSeedRole, "artSeed"},
            {NumberTextRole, "numberText"}, {FavoriteRole, "favorite"},     {NowTitleRole, "nowTitle"},
            {NowFractionRole, "nowFraction"}, {AccessibleNameRole, "accessibleName"}};
}

// Returns a copy, so the caller keeps a valid item after the cache moves to another row.
std::optional<CatalogItem> BrowseListModel::itemAt(int index) const
{
    if (index < 0 || index >= result_.size())
        return std::nullopt;
    return cachedItem(index);
}

// Scans every row through result_.row rather than the cache, so cachedIndex_ is left alone.
// Returns -1 when no row has the id.
int BrowseListModel::indexOfId(const QString& itemId) const
{
    for (int i = 0; i < result_.size(); ++i)
        if (result_.row(i).id == itemId)
            return i;
    return -1;
}
