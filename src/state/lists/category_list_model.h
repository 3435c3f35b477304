#pragma once

// The browser's categories with their title counts, in the profile's category order.

#include "data/browsing/sorting.h"
#include "data/playlists/catalog_reader.h"

#include <QAbstractListModel>
#include <vector>

class CategoryListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { CategoryIdRole = Qt::UserRole + 1, NameRole, TitleCountRole, BadgeRole };

    explicit CategoryListModel(QObject* parent = nullptr);

    void setCategories(const std::vector<CategorySummary>& categories, CategorySort order);

    int count() const { return int(categories_.size()); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The name of the category with that id, or none when it is not in the list.
    Q_INVOKABLE QVariant nameOf(const QString& categoryId) const;

signals:
    void countChanged();

private:
    std::vector<CategorySummary> categories_;
};
