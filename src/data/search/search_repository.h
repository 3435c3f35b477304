#pragma once

// Search over the active playlist's catalog, and people search through the metadata service.
//
// `search` is meant to be called on every keystroke. The first search of a playlist folds its
// libraries into a LibrarySearchIndex each, on the worker pool; later searches reuse them until the
// catalog reader hands out a new snapshot. Matching runs on the worker pool too, so the event loop
// never scans a library. The newest search wins: a search that a newer one overtakes stops early
// and ends with none. Call it on the event loop.

#include "core/lifetime.h"
#include "data/search/search_results.h"

#include <QFuture>
#include <QHash>
#include <atomic>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

class CatalogReader;
class MetadataRepository;
class LibrarySearchIndex;

class SearchRepository {
public:
    static constexpr int peopleCacheSize = 50;
    // Shorter people queries are not sent.
    static constexpr int peopleMinimumLength = 3;

    SearchRepository(const CatalogReader& catalog, MetadataRepository& metadata);
    ~SearchRepository();
    SearchRepository(const SearchRepository&) = delete;
    SearchRepository& operator=(const SearchRepository&) = delete;

    // Categories, movies, series and channels of the playlist matching the query (each at most
    // 50), with the query as typed. A query that is empty once trimmed and folded gives empty
    // results at once. None when a newer search began before this one finished.
    QCoro::Task<std::optional<SearchResults>> search(QString playlistId, QString query);

    // Up to 8 people named like the query, from the metadata service; empty when metadata is off
    // or the trimmed query has fewer than 3 characters. Answers are kept per language and query as
    // typed (50, least recently used dropped); a failure is a ProviderException and is not kept.
    QCoro::Task<std::vector<PersonResult>> people(QString query, QString language);

    // What the indexes of the searched playlist hold beyond the catalog snapshots.
    std::size_t indexBytes() const;

    struct Prepared;

private:
    // The library's index of the current snapshot, building or built.
    QFuture<std::shared_ptr<const Prepared>> prepared(const QString& playlistId, Library library);

    struct Slot {
        SummarySnapshot snapshot;
        QFuture<std::shared_ptr<const Prepared>> building;
    };
    struct PeopleEntry {
        QString key;
        std::vector<PersonResult> people;
    };

    const CatalogReader& catalog_;
    MetadataRepository& metadata_;
    QString playlistId_;
    QHash<int, Slot> slots_;
    std::shared_ptr<std::atomic<quint64>> generation_ = std::make_shared<std::atomic<quint64>>(0);
    // least recently used first
    std::vector<PeopleEntry> people_;
    Lifetime lifetime_;
};
