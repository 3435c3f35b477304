/*
 * Serves a library's titles sorted, filtered and numbered without copying rows: a TitleView keeps
 * one snapshot and hands out BrowseResults that hold the snapshot plus shared lists of positions
 * into it. Each title order is computed once and cached. The lowered titles sit in one buffer
 * built on first use, and the id index is built on first request. select reuses the previous
 * filter's result when a query only narrows it. TitleViews keeps a few views keyed by playlist and
 * library, most recently used first.
 */
#include "data/browsing/title_views.h"

#include <algorithm>

CatalogItem BrowseResult::item(int index) const
{
    // Takes the row at the result's index and sets on it the channel number the result holds for
    // that place.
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

QueryMatcher::QueryMatcher(const QString& loweredQuery)
    : query_(loweredQuery), matcher_(loweredQuery, Qt::CaseSensitive)
{
}

bool QueryMatcher::matches(QStringView loweredTitle) const
{
    // A one-character query is a plain character search, and longer ones use the prepared matcher.
    // Both compare exactly, because the query and the titles are already lower-cased.
    if (query_.size() == 1)
        return loweredTitle.contains(query_.front());
    return matcher_.indexIn(loweredTitle) >= 0;
}

void TitleView::lowerTitles()
{
    // Built only once: even an empty snapshot leaves one offset behind, so later calls return
    // here.
    if (!loweredStart_.empty())
        return;
    qsizetype length = 0;
    for (const auto& row : *titles_)
        length += row.title.size();
    lowered_.reserve(length + 1);
    // loweredStart_ holds one more offset than there are titles, so lowered(position) reads each
    // title's end from the next entry.
    loweredStart_.reserve(titles_->size() + 1);
    for (const auto& row : *titles_) {
        loweredStart_.push_back(quint32(lowered_.size()));
        // most titles are ASCII, whose lower case needs no tables and no copy of its own
        const QString& title = row.title;
        const bool ascii = std::all_of(title.begin(), title.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii) {
            // toLower may change the length of a non-ASCII title, so offsets are taken from the
            // buffer's size, never from the title's.
            lowered_ += title.toLower();
            continue;
        }
        const qsizetype start = lowered_.size();
        lowered_ += title;
        QChar* out = lowered_.data() + start;
        for (qsizetype i = 0; i < title.size(); ++i) {
            const char16_t c = out[i].unicode();
            // Only A–Z change, moving up by 32 to a–z; every other ASCII unit stays as it is.
            if (c >= u'A' && c <= u'Z')
                out[i] = QChar(char16_t(c + 32));
        }
    }
    loweredStart_.push_back(quint32(lowered_.size()));
}

QStringView TitleView::lowered(quint32 position)
{
    lowerTitles();
    const quint32 start = loweredStart_[position];
    return QStringView(lowered_).sliced(start, loweredStart_[position + 1] - start);
}

const QHash<QString, quint32>& TitleView::index()
{
    if (!indexBuilt_) {
        index_.reserve(qsizetype(titles_->size()));
        // When ids repeat, the later position replaces the earlier one.
        for (quint32 position = 0; position < titles_->size(); ++position)
            index_.insert((*titles_)[position].id, position);
        indexBuilt_ = true;
    }
    return index_;
}

BrowseResult::Positions TitleView::ordered(TitleSort order)
{
    // There is one cached order per TitleSort value, shared by every result that uses it. Name
    // orders read the lowered buffer instead of lowering titles again.
    auto& slot = orders_[std::size_t(order)];
    if (!slot) {
        std::vector<std::size_t> positions;
        if (order == TitleSort::name || order == TitleSort::nameDesc) {
            std::vector<QStringView> titles;
            std::vector<QStringView> lowered;
            titles.reserve(titles_->size());
            lowered.reserve(titles_->size());
            for (quint32 position = 0; position < titles_->size(); ++position) {
                titles.emplace_back((*titles_)[position].title);
                lowered.push_back(this->lowered(position));
            }
            positions = SortRules::nameOrder(titles, lowered, order == TitleSort::nameDesc);
        } else {
            positions = SortRules::titleOrder(*titles_, order);
        }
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
    // Example: after "ab" kept 40 titles under the same order and category, "abc" searches only
    // those 40, since every title containing "abc" contains "ab". An empty last query is contained
    // in any query, so its kept list serves as well.
    if (!selection.favorites && last_ && last_->order == selection.order && last_->categoryId == selection.categoryId
        && selection.loweredQuery.contains(last_->loweredQuery))
        candidates = last_->kept.get();

    const auto& rows = *titles_;
    const bool byQuery = !selection.loweredQuery.isEmpty();
    const QueryMatcher matcher(selection.loweredQuery);
    // Many candidates and no other filter: one pass over the lowered titles in the order they are
    // stored costs less than reaching each candidate's title out of order.
    std::vector<char> matching;
    // Example: with 10,000 titles, 2,000 candidates pass 2,000 * 8 > 10,000 and get the full pass,
    // while 1,000 candidates are checked one by one.
    if (byQuery && !selection.categoryId && !selection.favorites && candidates->size() * 8 > rows.size()) {
        matching.resize(rows.size());
        for (quint32 position = 0; position < rows.size(); ++position)
            matching[position] = matcher.matches(lowered(position));
    }
    auto kept = std::make_shared<std::vector<quint32>>();
    // Candidates arrive in the selected order and are kept in that order, so the result stays
    // sorted. The favorites flags are indexed by snapshot position.
    for (const quint32 position : *candidates) {
        if (selection.favorites && !(*selection.favorites)[position])
            continue;
        if (selection.categoryId && rows[position].categoryId != *selection.categoryId)
            continue;
        if (byQuery && !(matching.empty() ? matcher.matches(lowered(position)) : matching[position]))
            continue;
        kept->push_back(position);
    }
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
    // Example: kept positions 5, 2, 9 in name order are marked, and counting in position order
    // numbers 2, 5, 9 as 1, 2, 3, so the result is 2, 1, 3.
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
    // The list runs from most to least recently used. A found entry is taken out and put back at
    // the front. It is rebuilt when its snapshot differs from the one given, which drops its
    // cached orders and last filter.
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.key == key; });
    Entry entry;
    if (found != entries_.end()) {
        entry = std::move(*found);
        entries_.erase(found);
    }
    if (!entry.view || entry.view->titles() != titles)
        entry = Entry{key, std::make_unique<TitleView>(titles)};
    entries_.insert(entries_.begin(), std::move(entry));
    // Entries past `kept` are destroyed, oldest first, so a reference returned by an earlier call
    // may no longer be valid.
    if (entries_.size() > kept)
        entries_.resize(kept);
    return *entries_.front().view;
}
