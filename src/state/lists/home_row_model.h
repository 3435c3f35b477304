#pragma once

// One row of the home screen (continue watching, favorites, recently watched) as a list model.
// A change that removes or adds one entry moves only that delegate, so the focus stays on its tile.

#include "core/models.h"

#include <QAbstractListModel>
#include <vector>

class HomeRowModel : public QAbstractListModel {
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
        FractionRole,
        ResumeTextRole,
        ResumeMsRole,
    };

    explicit HomeRowModel(QObject* parent = nullptr);

    // The row's visible entries, with the profile's progress for the fraction and resume columns.
    void setItems(std::vector<CatalogItem> items, const std::vector<PlaybackProgress>& progress);

    int count() const { return int(items_.size()); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Entry {
        CatalogItem item;
        double fraction = 0.0;
        QString resumeText;  // empty when the title cannot be resumed
        qint64 resumeMs = 0;  // where playback resumes: 0 when it starts over
        bool operator==(const Entry&) const = default;
    };
    static Entry entryFor(CatalogItem item, const std::vector<PlaybackProgress>& progress);
    // Applies `next` by one removal or one insertion when that is the difference, else by a reset.
    void apply(std::vector<Entry> next);

    std::vector<Entry> items_;
};
