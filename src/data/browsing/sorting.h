#pragma once

// How categories and titles are ordered per library, the stored form of those choices, and the
// sortable values (date added, year, rating) derived from provider fields at import.

#include "core/models.h"

#include <QJsonObject>
#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

class QJsonValue;

enum class CategorySort { provider, name, nameDesc };
enum class TitleSort { provider, added, name, nameDesc, year, rating };

inline constexpr std::array allCategorySorts{CategorySort::provider, CategorySort::name, CategorySort::nameDesc};
inline constexpr std::array allTitleSorts{TitleSort::provider, TitleSort::added, TitleSort::name,
                                          TitleSort::nameDesc, TitleSort::year, TitleSort::rating};

// Stored codes: "provider", "name", "name-desc", "added", "year", "rating".
QString sortCode(CategorySort order);
QString sortCode(TitleSort order);

struct LibrarySort {
    CategorySort categories = CategorySort::provider;
    TitleSort titles = TitleSort::provider;

    LibrarySort copyWith(std::optional<CategorySort> categories, std::optional<TitleSort> titles = {}) const
    {
        return {categories.value_or(this->categories), titles.value_or(this->titles)};
    }
    bool operator==(const LibrarySort&) const = default;
};

struct SortPreferences {
    LibrarySort live;
    LibrarySort movies;
    LibrarySort series;

    const LibrarySort& of(Library library) const;
    SortPreferences withLibrary(Library library, const LibrarySort& sort) const;
    bool operator==(const SortPreferences&) const = default;
};

// Which title orders a playlist can support: a flag is set when at least one title of the
// library carries the value; `imported` when the last complete import stored these fields.
struct SortAvailability {
    bool added = false;
    bool year = false;
    bool rating = false;
    bool imported = false;

    bool supports(TitleSort order) const;
    bool operator==(const SortAvailability&) const = default;
};

// White space as the import rules' expressions mean `\s`: the ECMAScript set, which unlike PCRE's
// takes in the no-break spaces, the other Unicode spaces and the byte order mark.
bool isScriptSpace(QChar c);
// The expression with every `\s` read as above, inside a character class or outside one.
QString scriptPattern(QStringView pattern);

class SortRules {
public:
    // The title orders a library offers, in sheet order.
    static const std::vector<TitleSort>& offered(Library library);

    static QJsonObject encode(const SortPreferences& preferences);
    // Never fails: anything unrecognised reads as provider order.
    static SortPreferences parse(const QJsonValue& value);

    // The order itself when the library offers it and the playlist supports it, else provider order.
    static TitleSort effective(Library library, TitleSort order, const SortAvailability& availability);

    // Lower-cased texts by UTF-16 code units; equal ones by the texts themselves.
    static int compareNames(const QString& a, const QString& b);
    // Input positions in the order of compareNames (reversed for `descending`), equal names in input
    // order, given each title with its lower-cased form.
    static std::vector<std::size_t> nameOrder(const std::vector<QStringView>& titles,
                                              const std::vector<QStringView>& lowered, bool descending);

    // Any row type with `title`, `added`, `year` and `rating`. Stable: input order breaks ties.
    template <class Row>
    static std::vector<Row> titles(std::vector<Row> rows, TitleSort order);
    // The same order as input positions, leaving the rows where they are. `lowered` (optional) holds
    // the lower-cased titles in input order, for callers that keep them anyway.
    template <class Row>
    static std::vector<std::size_t> titleOrder(const std::vector<Row>& rows, TitleSort order,
                                               const std::vector<QString>* lowered = nullptr);
    // Any category type with `id` and `name`. The uncategorised bucket always stays last.
    template <class C>
    static std::vector<C> categories(std::vector<C> list, CategorySort order);

    // Seconds since the epoch as sent by the provider; none unless a whole number of at least 1.
    static std::optional<qint64> added(QStringView text);
    // From the year field, the release date, then a year in brackets or after a dash in the name.
    static std::optional<int> year(QStringView year, QStringView releaseDate, const QString& name);
    // A rating out of ten, else a five-point rating doubled.
    static std::optional<double> rating(QStringView rating, QStringView fivePointRating);

    // The label of a title order, as the sort sheet and the settings screen show it.
    static QString titleSortLabel(Library library, TitleSort order);
    // Why a title order cannot be used with this playlist, or none when it can.
    static std::optional<QString> unavailableReason(TitleSort order, const SortAvailability& availability);

private:
    static bool isUncategorized(const QString& id);
    // compareNames with the lower-cased texts already at hand.
    static int compareLowered(const QString& lowerA, const QString& a, const QString& lowerB, const QString& b);
    template <class Row>
    static std::optional<double> valueOf(const Row& row, TitleSort order);
};

template <class Row>
std::optional<double> SortRules::valueOf(const Row& row, TitleSort order)
{
    switch (order) {
    case TitleSort::added:
        if (row.added)
            return double(*row.added);
        return std::nullopt;
    case TitleSort::year:
        if (row.year)
            return double(*row.year);
        return std::nullopt;
    case TitleSort::rating:
        return row.rating;
    default:
        return std::nullopt;
    }
}

template <class Row>
std::vector<std::size_t> SortRules::titleOrder(const std::vector<Row>& rows, TitleSort order,
                                               const std::vector<QString>* lowered)
{
    std::vector<std::size_t> positions(rows.size());
    std::iota(positions.begin(), positions.end(), std::size_t(0));
    if (order == TitleSort::provider)
        return positions;
    if (order == TitleSort::name || order == TitleSort::nameDesc) {
        // names are lowered once each, not once per comparison
        std::vector<QString> own;
        if (!lowered || lowered->size() != rows.size()) {
            own.reserve(rows.size());
            for (const auto& row : rows)
                own.push_back(row.title.toLower());
            lowered = &own;
        }
        std::vector<QStringView> titleViews;
        std::vector<QStringView> loweredViews;
        titleViews.reserve(rows.size());
        loweredViews.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            titleViews.emplace_back(rows[i].title);
            loweredViews.emplace_back((*lowered)[i]);
        }
        return nameOrder(titleViews, loweredViews, order == TitleSort::nameDesc);
    } else {
        std::vector<std::optional<double>> values;
        values.reserve(rows.size());
        for (const auto& row : rows)
            values.push_back(valueOf(row, order));
        std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
            if (!values[a] || !values[b])
                return values[a].has_value() && !values[b].has_value();
            return *values[a] > *values[b];
        });
    }
    return positions;
}

template <class Row>
std::vector<Row> SortRules::titles(std::vector<Row> rows, TitleSort order)
{
    if (order == TitleSort::provider)
        return rows;
    // sorting positions rather than rows: rows are large
    const auto positions = titleOrder(rows, order);
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const auto position : positions)
        sorted.push_back(std::move(rows[position]));
    return sorted;
}

template <class C>
std::vector<C> SortRules::categories(std::vector<C> list, CategorySort order)
{
    if (order == CategorySort::provider)
        return list;
    const auto bucket = std::stable_partition(list.begin(), list.end(),
                                              [](const C& category) { return !isUncategorized(category.id); });
    std::stable_sort(list.begin(), bucket, [](const C& a, const C& b) {
        return compareNames(a.name.trimmed(), b.name.trimmed()) < 0;
    });
    if (order == CategorySort::nameDesc)
        std::reverse(list.begin(), bucket);
    return list;
}
