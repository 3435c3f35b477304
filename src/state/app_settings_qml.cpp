// The settings screen's sorting as QML reads and writes it: every library's two orders by their
// stored codes.

#include "state/app_model.h"

#include <algorithm>

namespace {

// Scans the fixed list for the order whose stored code equals the text; an unknown code gives no
// value, which the caller treats as a rejected request.
template <class Order, std::size_t N>
std::optional<Order> orderOf(const std::array<Order, N>& orders, const QString& code)
{
    for (const Order order : orders)
        if (sortCode(order) == code)
            return order;
    return std::nullopt;
}

} // namespace

// Builds one entry per library, keyed by the library's name, holding its category and title sort
// codes.
QVariantMap AppModel::sortPreferencesVariant() const
{
    QVariantMap all;
    for (const Library library : allLibraries) {
        const LibrarySort& sort = state_.sortPreferences.of(library);
        all.insert(name(library), QVariantMap{{QStringLiteral("categorySort"), sortCode(sort.categories)},
                                              {QStringLiteral("titleSort"), sortCode(sort.titles)}});
    }
    return all;
}

// Changes go into a copy and are saved only at the end, so an unknown code or a title order the
// library does not offer returns before anything is saved, and a request that changes nothing
// saves nothing.
void AppModel::saveSortsFrom(const QVariantMap& sorts)
{
    SortPreferences next = state_.sortPreferences;
    for (const Library library : allLibraries) {
        const QVariantMap changes = sorts.value(name(library)).toMap();
        // A library absent from the map, or given an empty entry, keeps its current orders.
        if (changes.isEmpty())
            continue;
        LibrarySort sort = next.of(library);
        if (const QVariant code = changes.value(QStringLiteral("categorySort")); code.isValid()) {
            const auto order = orderOf(allCategorySorts, code.toString());
            if (!order)
                return;
            sort.categories = *order;
        }
        if (const QVariant code = changes.value(QStringLiteral("titleSort")); code.isValid()) {
            const auto order = orderOf(allTitleSorts, code.toString());
            // a year or a rating has no meaning for channels
            const auto& offered = SortRules::offered(library);
            if (!order || std::find(offered.begin(), offered.end(), *order) == offered.end())
                return;
            sort.titles = *order;
        }
        next = next.withLibrary(library, sort);
    }
    if (next != state_.sortPreferences)
        saveSorts(next);
}
