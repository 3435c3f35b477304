#pragma once

// What the model needs from search, as two functions the composition root fills in. The model
// keeps newest-query-wins and the debounce itself; a source only answers one query.

#include "core/models.h"
#include "data/playlists/catalog_reader.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// A movie or series found, with the list entry (genre, cast or director) that matched, when the
// title itself did not.
struct AppSearchHit {
    CatalogItem item;
    // "genre", "cast" or "director", and the matching entry.
    std::optional<QString> reasonField;
    std::optional<QString> reasonEntry;
    bool operator==(const AppSearchHit&) const = default;
};

struct AppSearchResults {
    QString query;
    std::vector<CategorySummary> categories;
    std::vector<AppSearchHit> movies;
    std::vector<AppSearchHit> series;
    std::vector<CatalogItem> live;
    bool operator==(const AppSearchResults&) const = default;
};

struct AppPersonResult {
    qint64 id = 0;
    QString name;
    std::optional<QString> profileUrl;
    std::optional<QString> department;
    QStringList knownFor;
    bool operator==(const AppPersonResult&) const = default;
};

struct AppSearchSource {
    // Titles and categories of one playlist matching the query.
    std::function<QCoro::Task<AppSearchResults>(QString playlistId, QString query)> titles;
    // People of that name; empty when the metadata service is off.
    std::function<QCoro::Task<std::vector<AppPersonResult>>(QString query, QString language)> people;
};
