#pragma once

// What the browser asks for and what it gets back. A result does not copy the catalog: it is the
// library's shared snapshot and the positions of the titles it shows, in order, so a list of
// 180 000 titles costs a vector of integers and rows become catalog items only when read.

#include "data/browsing/sorting.h"
#include "data/storage/rows.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A library's top-level titles in provider order, shared and never changed.
using TitleSnapshot = std::shared_ptr<const std::vector<ItemRow>>;

// The catalog reads browsing is built on: the playlist repository's cached library summaries and
// its sort availability. Given as functions so that browsing needs nothing above the storage layer.
struct BrowsingCatalog {
    std::function<TitleSnapshot(const QString& playlistId, Library library)> titles;
    std::function<SortAvailability(const QString& playlistId, Library library)> availability;
};

struct BrowseRequest {
    QString playlistId;
    Library library = Library::LIVE;
    std::optional<QString> categoryId;
    QString query;
    QString profileId;
    bool favoritesOnly = false;
    bool historyOnly = false;
    TitleSort sort = TitleSort::provider;
    bool operator==(const BrowseRequest&) const = default;
};

class BrowseResult {
public:
    using Positions = std::shared_ptr<const std::vector<quint32>>;
    using Numbers = std::shared_ptr<const std::vector<int>>;

    BrowseResult() = default;
    // `numbers`, when given, runs alongside `positions`: the channel number of each entry.
    BrowseResult(TitleSnapshot titles, Positions positions, Numbers numbers = {})
        : titles_(std::move(titles)), positions_(std::move(positions)), numbers_(std::move(numbers))
    {
    }

    int size() const { return positions_ ? int(positions_->size()) : 0; }
    // The same positions and numbers of the same snapshot: nothing to compare row by row.
    bool sameListAs(const BrowseResult& other) const
    {
        return titles_ == other.titles_ && positions_ == other.positions_ && numbers_ == other.numbers_;
    }
    bool empty() const { return size() == 0; }
    const ItemRow& row(int index) const { return (*titles_)[(*positions_)[std::size_t(index)]]; }
    std::optional<int> channelNumber(int index) const
    {
        if (!numbers_)
            return std::nullopt;
        return (*numbers_)[std::size_t(index)];
    }
    // The catalog item of one entry, with its channel number when the list is numbered.
    CatalogItem item(int index) const;
    std::vector<CatalogItem> items() const;
    std::vector<QString> ids() const;

private:
    TitleSnapshot titles_;
    Positions positions_;
    Numbers numbers_;
};
