#pragma once

// What a search finds: categories, movies, series and channels of one playlist whose names contain
// the query, movies and series found through their genre, cast or director with the entry that
// matched, and people the metadata service knows by that name.

#include "core/models.h"
#include "data/playlists/catalog_reader.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class SearchField { genre, cast, director };

// Why a title was found when its name did not match: the field and its entry (trimmed, as stored).
struct SearchReason {
    SearchField field = SearchField::genre;
    QString entry;
    bool operator==(const SearchReason&) const = default;
};

struct SearchHit {
    CatalogItem item;
    // None when the title itself matched.
    std::optional<SearchReason> reason;
    bool operator==(const SearchHit&) const = default;
};

struct SearchResults {
    static constexpr int limit = 50;

    QString query; // as typed
    std::vector<CategorySummary> categories;
    std::vector<SearchHit> movies;
    std::vector<SearchHit> series;
    std::vector<CatalogItem> live;

    bool empty() const { return categories.empty() && movies.empty() && series.empty() && live.empty(); }
    bool operator==(const SearchResults&) const = default;
};

// A person of the metadata service's people search.
struct PersonResult {
    qint64 id = 0; // TMDB person id
    QString name;
    std::optional<QString> profileUrl;
    std::optional<QString> department;
    QStringList knownFor; // at most 3 titles
    bool operator==(const PersonResult&) const = default;
};

// The search state the application model keeps.
struct SearchView {
    QString playlistId;
    QString query;
    std::optional<SearchResults> results;
    std::optional<std::vector<PersonResult>> people;
    bool peopleBusy = false;
    std::optional<QString> peopleError;

    struct Changes {
        std::optional<QString> playlistId;
        std::optional<QString> query;
        std::optional<std::optional<SearchResults>> results;
        std::optional<std::optional<std::vector<PersonResult>>> people;
        std::optional<bool> peopleBusy;
        std::optional<std::optional<QString>> peopleError;
        // Empties `results` whatever `results` says.
        bool clearResults = false;
    };
    SearchView copyWith(Changes changes) const
    {
        SearchView copy = *this;
        if (changes.playlistId)
            copy.playlistId = std::move(*changes.playlistId);
        if (changes.query)
            copy.query = std::move(*changes.query);
        if (changes.results)
            copy.results = std::move(*changes.results);
        if (changes.clearResults)
            copy.results.reset();
        if (changes.people)
            copy.people = std::move(*changes.people);
        if (changes.peopleBusy)
            copy.peopleBusy = *changes.peopleBusy;
        if (changes.peopleError)
            copy.peopleError = std::move(*changes.peopleError);
        return copy;
    }
    bool operator==(const SearchView&) const = default;
};
