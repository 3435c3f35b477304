// The app model's list models, sort sheet and channel guide as QML reads them.

#include "state/app_model.h"
#include "state/lists/app_lists.h"

#include "text/format.h"

namespace {

// Searches every category order for the one whose code matches. An empty or unknown code gives
// none, and saveLibrarySort tells those two cases apart.
std::optional<CategorySort> categorySortFrom(const QString& code)
{
    for (const CategorySort order : allCategorySorts)
        if (sortCode(order) == code)
            return order;
    return std::nullopt;
}

// Same search over the title orders, with the same none result for an empty or unknown code.
std::optional<TitleSort> titleSortFrom(const QString& code)
{
    for (const TitleSort order : allTitleSorts)
        if (sortCode(order) == code)
            return order;
    return std::nullopt;
}

} // namespace

// The lists are built lazily on the first request, even through this const getter. The const_cast
// lets the model parent the lists, fill them once from the current state, and resync them on every
// changed signal afterwards. Because lists_ is the connection's receiver, the connection ends with
// the lists.
AppLists& AppModel::lists() const
{
    if (!lists_) {
        auto* self = const_cast<AppModel*>(this);
        lists_ = new AppLists(self);
        lists_->sync(state_, profileProgress());
        // The lambda reads self's state and progress when the signal fires, not values captured
        // here.
        connect(self, &AppModel::changed, lists_, [self] { self->lists_->sync(self->state_, self->profileProgress()); });
    }
    return *lists_;
}

// All five list getters go through lists(), so whichever one QML reads first creates and fills
// every model.
QAbstractItemModel* AppModel::browseList() const
{
    return &lists().browse;
}

QAbstractItemModel* AppModel::categoryList() const
{
    return &lists().categories;
}

QAbstractItemModel* AppModel::continueList() const
{
    return &lists().continueWatching;
}

QAbstractItemModel* AppModel::favoriteList() const
{
    return &lists().favorites;
}

QAbstractItemModel* AppModel::recentList() const
{
    return &lists().recent;
}

// The index is a browse model row. A row outside the list does nothing.
void AppModel::toggleFavoriteAt(int index)
{
    if (const auto item = lists().browse.itemAt(index))
        toggleFavorite(*item);
}

// Builds the sort sheet for the current library. It has one entry per offered title order,
// disabled with its reason when the availability rules it out, plus the stored and effective
// orders.
QVariantMap AppModel::sortSheetVariant() const
{
    const Library library = state_.library;
    const LibrarySort& stored = state_.sortPreferences.of(library);
    const SortAvailability& availability = state_.sortAvailability;
    QVariantList titleOrders;
    for (const TitleSort order : SortRules::offered(library)) {
        const auto reason = SortRules::unavailableReason(order, availability);
        titleOrders.append(QVariantMap{{QStringLiteral("code"), sortCode(order)},
                                       {QStringLiteral("label"), SortRules::titleSortLabel(library, order)},
                                       {QStringLiteral("enabled"), !reason},
                                       {QStringLiteral("reason"), reason.value_or(QString())}});
    }
    // effectiveTitleOrder comes from SortRules with the availability, while titleOrder is the
    // stored choice. resetEnabled is true as soon as either stored order is not the provider
    // order.
    return {{QStringLiteral("library"), name(library)},
            {QStringLiteral("categoryOrder"), sortCode(stored.categories)},
            {QStringLiteral("titleOrder"), sortCode(stored.titles)},
            {QStringLiteral("effectiveTitleOrder"), sortCode(SortRules::effective(library, stored.titles, availability))},
            {QStringLiteral("titleOrders"), titleOrders},
            {QStringLiteral("resetEnabled"),
             stored.categories != CategorySort::provider || stored.titles != TitleSort::provider}};
}

void AppModel::saveLibrarySort(const QString& categoryOrder, const QString& titleOrder)
{
    const LibrarySort current = state_.sortPreferences.of(state_.library);
    const auto categories = categorySortFrom(categoryOrder);
    const auto titles = titleSortFrom(titleOrder);
    // An empty code passes none to copyWith. A non-empty code that names no order cancels the
    // whole save, so one bad value never applies only half of the change.
    if ((!categoryOrder.isEmpty() && !categories) || (!titleOrder.isEmpty() && !titles))
        return;
    saveSort(state_.library, current.copyWith(categories, titles));
}

// Guide card for a browse row. It holds the programme airing at state_.now, the next one to start,
// and up to eleven after that, all found by the row's channel key.
QVariantMap AppModel::guideAt(int index) const
{
    const auto item = lists().browse.itemAt(index);
    if (!item)
        return {};
    // Stays null when the channel has no guide entry, which leaves now, next and upcoming empty.
    const std::vector<Programme>* programmes = nullptr;
    if (const auto found = state_.guideProgrammes.find(epgChannelKey(*item)); found != state_.guideProgrammes.end())
        programmes = &found->second;
    QVariantMap now, next;
    QVariantList upcoming;
    if (programmes) {
        for (const Programme& programme : *programmes) {
            // Only the first programme spanning now is taken; a later overlapping one falls
            // through to the else branch instead. The fraction is elapsed time over length:
            // starting at 0, ending at 3 600 000 and read at 900 000 gives 0.25. A zero length
            // gives 0.
            if (programme.startsAt <= state_.now && state_.now < programme.endsAt && now.isEmpty()) {
                const double length = double(programme.endsAt - programme.startsAt);
                now = {{QStringLiteral("start"), clock(programme.startsAt)},
                       {QStringLiteral("end"), clock(programme.endsAt)},
                       {QStringLiteral("title"), programme.title},
                       {QStringLiteral("fraction"), length > 0 ? double(state_.now - programme.startsAt) / length : 0.0}};
            } else if (programme.startsAt > state_.now) {
                const QVariantMap entry{{QStringLiteral("start"), clock(programme.startsAt)},
                                        {QStringLiteral("title"), programme.title}};
                // Programmes are visited in stored order. The first future one becomes next, and
                // later ones fill upcoming until it holds 11.
                if (next.isEmpty())
                    next = entry;
                else if (upcoming.size() < 11)
                    upcoming.append(entry);
            }
        }
    }
    // stored is true when any channel has guide data, not just this one. The error text shows only
    // when nothing is stored and no sync is running.
    const bool stored = !state_.guideProgrammes.empty();
    const bool syncing = state_.guideStatus && state_.guideStatus->syncing;
    QString status;
    if (!stored && !syncing && state_.guideStatus && state_.guideStatus->error)
        status = *state_.guideStatus->error;
    return {{QStringLiteral("itemId"), item->id},
            {QStringLiteral("title"), item->title},
            {QStringLiteral("artworkUrl"), item->artworkUrl.value_or(QString())},
            {QStringLiteral("syncing"), syncing},
            {QStringLiteral("stored"), stored},
            {QStringLiteral("failure"), status},
            {QStringLiteral("now"), now},
            {QStringLiteral("next"), next},
            {QStringLiteral("upcoming"), upcoming}};
}
