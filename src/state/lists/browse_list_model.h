#pragma once

// The browser's titles as a list model: rows are read from the browse result's shared snapshot only
// when a view asks for them, so a library of 180 000 titles costs the view nothing up front.

#include "data/browsing/browse_request.h"
#include "data/storage/rows.h"

#include <QAbstractListModel>
#include <QSet>
#include <map>
#include <optional>
#include <vector>

class BrowseListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        KindRole,
        ArtworkUrlRole,
        ArtSeedRole,
        NumberTextRole,
        FavoriteRole,
        NowTitleRole,
        NowFractionRole,
        AccessibleNameRole,
    };

    explicit BrowseListModel(QObject* parent = nullptr);

    // A result over the same rows in the same order keeps the view as it is; none (still loading)
    // keeps the rows while `viewKey` (playlist and library) stays the same, so typing a filter never
    // empties the grid between keystrokes.
    void setResult(const std::optional<BrowseResult>& result, const QString& viewKey);
    void setFavorites(const QSet<QString>& favoriteIds);
    // The guide's programmes by channel key and the time the "now" columns are read at.
    void setGuide(const std::map<QString, std::vector<Programme>>& programmes, qint64 nowMs);

    int count() const { return result_.size(); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The catalog item of a row, or none outside the list.
    std::optional<CatalogItem> itemAt(int index) const;
    Q_INVOKABLE int indexOfId(const QString& itemId) const;

signals:
    void countChanged();

private:
    const CatalogItem& cachedItem(int index) const;
    const Programme* currentProgramme(const CatalogItem& item) const;
    void rolesChanged(const QList<int>& roles);

    BrowseResult result_;
    QString viewKey_;
    QSet<QString> favorites_;
    std::map<QString, std::vector<Programme>> programmes_;
    qint64 nowMs_ = 0;
    mutable int cachedIndex_ = -1;
    mutable CatalogItem cached_;
};
