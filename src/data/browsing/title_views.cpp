#include "data/browsing/title_views.h"

CatalogItem BrowseResult::item(int index) const
{
    CatalogItem item = itemModel(row(index));
    item.channelNumber = channelNumber(index);
    return item;
}

std::vector<CatalogItem> BrowseResult::items() const
{
    std::vector<CatalogItem> result;
    result.reserve(std::size_t(size()));
    for (int i = 0; i < size(); ++i)
        result.push_back(item(i));
    return result;
}

std::vector<QString> BrowseResult::ids() const
{
    std::vector<QString> result;
    result.reserve(std::size_t(size()));
    for (int i = 0; i < size(); ++i)
        result.push_back(row(i).id);
    return result;
}

TitleView::TitleView(TitleSnapshot titles) : titles_(std::move(titles)) {}

const std::vector<QString>& TitleView::lowered()
{
    if (!loweredBuilt_) {
        lowered_.reserve(titles_->size());
        for (const auto& row : *titles_)
            lowered_.push_back(row.title.toLower());
        loweredBuilt_ = true;
    }
    return lowered_;
}

const QHash<QString, quint32>& TitleView::index()
{
    if (!indexBuilt_) {
        index_.reserve(qsizetype(titles_->size()));
        for (quint32 position = 0; position < titles_->size(); ++position)
            index_.insert((*titles_)[position].id, position);
        indexBuilt_ = true;
    }
    return index_;
}

BrowseResult::Positions TitleView::ordered(TitleSort order)
{
    auto& slot = orders_[std::size_t(order)];
    if (!slot) {
        const bool byName = order == TitleSort::name || order == TitleSort::nameDesc;
        const auto positions = SortRules::titleOrder(*titles_, order, byName ? &lowered() : nullptr);
        slot = std::make_shared<const std::vector<quint32>>(positions.begin(), positions.end());
    }
    return slot;
}

BrowseResult TitleView::select(const TitleSelection& selection)
{
    const auto ordered = this->ordered(selection.order);
    const bool filtered = selection.categoryId || !selection.loweredQuery.isEmpty() || selection.favorites;
    if (!filtered) {
        BrowseResult::Numbers numbers;
        if (selection.numbered)
            numbers = numbersFor(*ordered);
        return {titles_, ordered, numbers};
    }
    // a query that extends the last one can only match titles the last one matched
    const std::vector<quint32>* candidates = ordered.get();
    if (!selection.favorites && last_ && last_->order == selection.order && last_->categoryId == selection.categoryId
        && selection.loweredQuery.contains(last_->loweredQuery))
        candidates = last_->kept.get();

    const auto& rows = *titles_;
    const std::vector<QString>* lowered = selection.loweredQuery.isEmpty() ? nullptr : &this->lowered();
    auto kept = std::make_shared<std::vector<quint32>>();
    for (const quint32 position : *candidates) {
        if (selection.categoryId && rows[position].categoryId != *selection.categoryId)
            continue;
        if (lowered && !(*lowered)[position].contains(selection.loweredQuery))
            continue;
        if (selection.favorites && !(*selection.favorites)[position])
            continue;
        kept->push_back(position);
    }
    kept->shrink_to_fit();
    // favorites change between calls, so a favorites list never serves as the next candidates
    if (!selection.favorites)
        last_ = LastFilter{selection.order, selection.categoryId, selection.loweredQuery, kept};
    BrowseResult::Numbers numbers;
    if (selection.numbered)
        numbers = numbersFor(*kept);
    return {titles_, kept, numbers};
}

BrowseResult::Numbers TitleView::numbersFor(const std::vector<quint32>& kept) const
{
    // a channel's number is its place among the kept channels in provider order
    std::vector<int> numberAt(titles_->size(), 0);
    for (const quint32 position : kept)
        numberAt[position] = -1;
    int next = 0;
    for (auto& number : numberAt) {
        if (number < 0)
            number = ++next;
    }
    auto numbers = std::make_shared<std::vector<int>>();
    numbers->reserve(kept.size());
    for (const quint32 position : kept)
        numbers->push_back(numberAt[position]);
    return numbers;
}

TitleView& TitleViews::view(const QString& playlistId, Library library, const TitleSnapshot& titles)
{
    const QString key = playlistId + QLatin1Char('|') + name(library);
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.key == key; });
    Entry entry;
    if (found != entries_.end()) {
        entry = std::move(*found);
        entries_.erase(found);
    }
    if (!entry.view || entry.view->titles() != titles)
        entry = Entry{key, std::make_unique<TitleView>(titles)};
    entries_.insert(entries_.begin(), std::move(entry));
    if (entries_.size() > kept)
        entries_.resize(kept);
    return *entries_.front().view;
}
