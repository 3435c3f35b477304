/*
 * Orders category summaries with the shared sort rules and serves them as rows. setCategories
 * sorts lightweight id and name copies that remember their original position, then rebuilds the
 * full summaries in that order. It resets the view only when the resulting list differs from the
 * current one.
 */
#include "state/lists/category_list_model.h"

namespace {

// The sort rules order anything with an id and a name; a summary carries both in its category.
struct Sortable {
    QString id;
    QString name;
    // Index into the caller's vector, so each sorted copy maps back to its full summary.
    std::size_t position = 0;
};

} // namespace

CategoryListModel::CategoryListModel(QObject* parent) : QAbstractListModel(parent) {}

void CategoryListModel::setCategories(const std::vector<CategorySummary>& categories, CategorySort order)
{
    std::vector<Sortable> sortable;
    sortable.reserve(categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i)
        sortable.push_back({categories[i].category.id, categories[i].category.name, i});
    std::vector<CategorySummary> next;
    next.reserve(categories.size());
    for (const auto& entry : SortRules::categories(std::move(sortable), order))
        next.push_back(categories[entry.position]);
    // An equal list sends no signal, including one the new order leaves unchanged. countChanged
    // follows only a change of length.
    if (next == categories_)
        return;
    const bool countChanges = next.size() != categories_.size();
    beginResetModel();
    categories_ = std::move(next);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int CategoryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(categories_.size());
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(categories_.size()))
        return {};
    const CategorySummary& summary = categories_[std::size_t(index.row())];
    switch (role) {
    case CategoryIdRole:
        return summary.category.id;
    case Qt::DisplayRole:
    case NameRole:
        return summary.category.name;
    case TitleCountRole:
        return summary.titleCount;
    case BadgeRole: {
        // The badge is the first character of the trimmed name in upper case, so " drama" gives
        // "D". A blank name gives an empty badge.
        const QString trimmed = summary.category.name.trimmed();
        if (trimmed.isEmpty())
            return QString();
        // A whole character, not half of a surrogate pair.
        const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
        return trimmed.left(length).toUpper();
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const
{
    return {{CategoryIdRole, "categoryId"}, {NameRole, "name"}, {TitleCountRole, "titleCount"}, {BadgeRole, "badge"}};
}

// Searches the current rows in order. For an unknown id it returns an invalid QVariant, not an
// empty string.
QVariant CategoryListModel::nameOf(const QString& categoryId) const
{
    for (const auto& summary : categories_)
        if (summary.category.id == categoryId)
            return summary.category.name;
    return {};
}
