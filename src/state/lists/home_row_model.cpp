/*
 * Turns a home row's catalog items into entries carrying watch progress and updates the view with
 * the smallest change it can express. setItems pairs every item with its latest matching progress
 * record, then apply compares the new entries with the old ones. The same ids in the same order
 * give dataChanged; one id dropped gives a single removal; one id added gives a single insertion;
 * anything else gives a reset.
 */
#include "state/lists/home_row_model.h"

#include "text/format.h"

#include <algorithm>

namespace {

template <class Entries>
bool sameIds(const Entries& a, const Entries& b, std::size_t skipA, std::size_t skipB)
{
    // Compares the ids of a and b in order, skipping position skipA in a and skipB in b. Passing a
    // size as the skip skips nothing. For example, a = [x, y, z], b = [x, z] and skipA = 1 gives
    // true.
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i == skipA) {
            ++i;
            continue;
        }
        if (j == skipB) {
            ++j;
            continue;
        }
        // One side running out while the other still has entries means the two lists do not line
        // up after the skips.
        if (i >= a.size() || j >= b.size() || a[i].item.id != b[j].item.id)
            return false;
        ++i;
        ++j;
    }
    return true;
}

// The first position where the ids differ.
template <class Entries>
std::size_t firstDifference(const Entries& a, const Entries& b)
{
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i].item.id == b[i].item.id)
        ++i;
    return i;
}

} // namespace

HomeRowModel::HomeRowModel(QObject* parent) : QAbstractListModel(parent) {}

// Uses the most recently updated matching record. With no match, the fraction stays 0 and there is
// no resume point.
HomeRowModel::Entry HomeRowModel::entryFor(CatalogItem item, const std::vector<PlaybackProgress>& progress)
{
    Entry entry{std::move(item), 0.0, {}, 0};
    const PlaybackProgress* latest = nullptr;
    for (const auto& record : progress)
        if (record.matches(entry.item) && (!latest || record.updatedAt > latest->updatedAt))
            latest = &record;
    if (latest) {
        entry.fraction = latest->fractionWatched();
        // Resume text and position are only set when the record allows resuming; otherwise
        // playback starts over from 0.
        if (latest->canResume()) {
            entry.resumeText = formatTime(latest->positionMs);
            entry.resumeMs = latest->positionMs;
        }
    }
    return entry;
}

void HomeRowModel::setItems(std::vector<CatalogItem> items, const std::vector<PlaybackProgress>& progress)
{
    std::vector<Entry> next;
    next.reserve(items.size());
    for (auto& item : items)
        next.push_back(entryFor(std::move(item), progress));
    apply(std::move(next));
}

void HomeRowModel::apply(std::vector<Entry> next)
{
    if (next == items_)
        return;
    const std::size_t oldSize = items_.size();
    const std::size_t at = firstDifference(items_, next);
    // Same length and same ids means only fields such as progress changed, so every row gets
    // dataChanged and the delegates stay. oldSize is never 0 here, because two empty lists are
    // equal and returned above.
    if (next.size() == oldSize && sameIds(items_, next, oldSize, next.size())) {
        items_ = std::move(next);
        emit dataChanged(index(0), index(int(oldSize) - 1));
        return;
    }
    // For old [a, b, c] and new [a, c], the first difference is 1, and skipping old row 1 makes
    // the rest match, so only row 1 is removed.
    if (next.size() + 1 == oldSize && sameIds(items_, next, at, next.size())) {
        beginRemoveRows({}, int(at), int(at));
        items_ = std::move(next);
        endRemoveRows();
    } else if (next.size() == oldSize + 1 && sameIds(items_, next, oldSize, at)) {
        // For old [a, c] and new [a, b, c], the first difference is 1, and skipping new row 1
        // makes the rest match, so one row is inserted at 1.
        beginInsertRows({}, int(at), int(at));
        items_ = std::move(next);
        endInsertRows();
    } else {
        beginResetModel();
        items_ = std::move(next);
        endResetModel();
    }
    // After a removal, insertion or reset, the surviving rows' progress may also have changed, so
    // the progress roles are refreshed across all rows. countChanged is sent on every path that
    // reaches this point.
    if (!items_.empty())
        emit dataChanged(index(0), index(int(items_.size()) - 1), {FractionRole, ResumeTextRole, ResumeMsRole});
    emit countChanged();
}

int HomeRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant HomeRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(items_.size()))
        return {};
    const Entry& entry = items_[std::size_t(index.row())];
    const CatalogItem& item = entry.item;
    switch (role) {
    case ItemIdRole:
        return item.id;
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case SubtitleRole:
        return item.kind == ContentKind::EPISODE ? item.subtitle : QString();
    case KindRole:
        return name(item.kind);
    case ArtworkUrlRole:
        return item.artworkUrl.value_or(QString());
    case ArtSeedRole:
        return item.artSeed;
    case FractionRole:
        return entry.fraction;
    case ResumeTextRole:
        return entry.resumeText;
    case ResumeMsRole:
        return entry.resumeMs;
    default:
        return {};
    }
}

QHash<int, QByteArray> HomeRowModel::roleNames() const
{
    return {{ItemIdRole, "itemId"},         {TitleRole, "title"},     {SubtitleRole, "subtitle"},
            {KindRole, "kind"},             {ArtworkUrlRole, "artworkUrl"}, {ArtSeedRole, "artSeed"},
            {FractionRole, "fraction"},     {ResumeTextRole, "resumeText"}, {ResumeMsRole, "resumeMs"}};
}
