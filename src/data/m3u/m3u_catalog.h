#pragma once

// An M3U playlist as a provider catalog: live channels, movies and series grouped from their
// episodes, with the snapshot that keeps stream URLs and episodes for later.

#include "data/m3u/m3u_snapshot.h"
#include "core/models.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

struct ItemRow;
struct LibrarySnapshot;
struct M3uList;

struct M3uCatalogEntry {
    QString id; // 16 hex digits
    QString name;
    QString group;
    std::optional<QString> logo;
    std::optional<QString> tvgId;
    QString extension;
    ContentKind kind = ContentKind::LIVE;
    bool operator==(const M3uCatalogEntry&) const = default;
};

class M3uCatalog {
public:
    static M3uCatalog build(const M3uList& list);

    // The categories and titles of one library as the playlist repository stores them.
    LibrarySnapshot library(const QString& playlistId, Library library) const;
    // The stored episodes of a series row, in playlist order.
    static std::vector<ItemRow> episodes(const ItemRow& series, const M3uSnapshot& snapshot);

    const M3uSnapshot& snapshot() const { return snapshot_; }
    // Group names of a library, without repeats, in first-seen order.
    const QStringList& groups(Library library) const { return groups_[size_t(library)]; }
    const std::vector<M3uCatalogEntry>& entries(Library library) const { return entries_[size_t(library)]; }

private:
    M3uSnapshot snapshot_;
    std::array<QStringList, 3> groups_;
    std::array<std::vector<M3uCatalogEntry>, 3> entries_;
};
