/*
 * Builds and queries the in-memory search index of one library. The constructor folds each
 * distinct title into a FoldedTexts buffer, and maps every row to its text ids. With reasons
 * enabled, it does the same for each distinct genre, cast and director entry. search walks the
 * rows in order and asks a TextClassifier over the titles how each title matches. Rows whose title
 * does not match may get a reason from ReasonFinder, which classifies entry texts with a second
 * classifier. Hits are gathered in three ranked groups and merged up to SearchResults::limit.
 */
#include "data/search/library_search_index.h"

#include "data/search/search_rules.h"
#include "data/search/text_folding.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace {

constexpr char separator = char(0xFF);
// The stop callback is asked once every this many rows, at rows 4095, 8191 and so on.
constexpr std::size_t checkEvery = 4096;

// Stored as bytes in classes_. A text that no found occurrence ever reaches stays noMatch.
enum Match : std::uint8_t { noMatch = 0, innerMatch = 1, wordStartMatch = 2 };

// Classifies folded texts in id order, finding the next text that holds the query with one memmem
// over the rest of the buffer, so texts without the query cost nothing each.
class TextClassifier {
public:
    TextClassifier(const FoldedTexts& texts, std::string_view query)
        : texts_(texts), query_(query), classes_(texts.size(), noMatch)
    {
    }

    // Scans forward only as far as needed. Texts are classified in id order, so a request for id
    // 10 after id 3 resumes where the scan stopped. Callers ask only for ids below size().
    Match of(std::uint32_t id)
    {
        while (id >= scanned_)
            advance();
        return Match(classes_[id]);
    }

    // Whether any text holds the query at a word start (scans everything).
    bool anyWordStart()
    {
        while (scanned_ < texts_.size())
            advance();
        return std::find(classes_.begin(), classes_.end(), wordStartMatch) != classes_.end();
    }
    // Reads the class without scanning, so the result is only meaningful after anyWordStart has
    // scanned everything.
    Match at(std::uint32_t id) const { return Match(classes_[id]); }

private:
    void advance()
    {
        const std::string& bytes = texts_.bytes();
        const std::size_t from = texts_.start(scanned_);
        // Searches from the start of the first unclassified text to the end of the whole buffer.
        // Every text skipped over holds no occurrence and keeps noMatch.
        const void* found = memmem(bytes.data() + from, bytes.size() - from, query_.data(), query_.size());
        if (!found) {
            // No occurrence is left anywhere, so all remaining texts are settled as noMatch at
            // once.
            scanned_ = std::uint32_t(texts_.size());
            return;
        }
        const auto position = std::size_t(static_cast<const char*>(found) - bytes.data());
        const std::uint32_t id = texts_.idAt(position, scanned_);
        const std::string_view text = texts_.text(id);
        // offset is the occurrence's position inside its own text, which is what isWordStart
        // expects.
        const std::size_t offset = position - texts_.start(id);
        // the first occurrence may be inside a word and a later one at a word start
        const bool wordStart = TextFolding::isWordStart(text, offset) || laterWordStart(text, offset);
        classes_[id] = wordStart ? wordStartMatch : innerMatch;
        // The scan resumes at the next text. Further occurrences in this text are examined only by
        // laterWordStart.
        scanned_ = id + 1;
    }

    bool laterWordStart(std::string_view text, std::size_t offset) const
    {
        // Looks only inside this text, whose view excludes the separator, at occurrences after
        // offset one by one, until one starts a word.
        std::size_t from = offset + 1;
        while (from + query_.size() <= text.size()) {
            const void* found = memmem(text.data() + from, text.size() - from, query_.data(), query_.size());
            if (!found)
                return false;
            const auto position = std::size_t(static_cast<const char*>(found) - text.data());
            if (TextFolding::isWordStart(text, position))
                return true;
            from = position + 1;
        }
        return false;
    }

    const FoldedTexts& texts_;
    std::string_view query_;
    std::vector<std::uint8_t> classes_;
    std::uint32_t scanned_ = 0;
};

} // namespace

// Finds a row's reason: its first genre, cast or director entry that starts a word with the query.
// Entries are classified once per search, when the first row needs a reason.
class ReasonFinder {
public:
    ReasonFinder(const LibrarySearchIndex& index, std::string_view query) : index_(index), entries_(index.entries_, query)
    {
    }

    std::optional<SearchReason> of(std::size_t row)
    {
        // The first call classifies all entries once. If none holds the query at a word start,
        // every row returns none without walking its entries.
        if (!ready_) {
            ready_ = true;
            any_ = entries_.anyWordStart();
        }
        if (!any_)
            return std::nullopt;
        // rowEntryStarts_ has one more element than there are rows, so row + 1 is always valid.
        // The row's entries lie in [starts[row], starts[row + 1]).
        const std::uint32_t end = index_.rowEntryStarts_[row + 1];
        for (std::uint32_t at = index_.rowEntryStarts_[row]; at < end; ++at) {
            const std::uint32_t entry = index_.rowEntries_[at];
            // The low 30 bits give the entry id and the top two give the field. The first
            // word-start entry in genre, cast, director order wins.
            if (entries_.at(entry & LibrarySearchIndex::entryMask) == wordStartMatch)
                return SearchReason{SearchField(entry >> LibrarySearchIndex::fieldShift),
                                    index_.entryTexts_[entry & LibrarySearchIndex::entryMask]};
        }
        return std::nullopt;
    }

private:
    const LibrarySearchIndex& index_;
    TextClassifier entries_;
    bool ready_ = false;
    bool any_ = false;
};

std::uint32_t FoldedTexts::add(std::string_view folded)
{
    // The new text's id is its position in starts_. Adding "ab" and then "c" gives starts 0 and 3
    // and a 5-byte buffer, each text followed by the separator. Duplicates are not detected here;
    // callers remove them first.
    starts_.push_back(std::uint32_t(bytes_.size()));
    bytes_.append(folded);
    bytes_.push_back(separator);
    return std::uint32_t(starts_.size() - 1);
}

std::string_view FoldedTexts::text(std::uint32_t id) const
{
    const std::size_t begin = starts_[id];
    const std::size_t end = id + 1 < starts_.size() ? starts_[id + 1] : bytes_.size();
    // The trailing separator is cut off. With starts 0 and 3 in a 5-byte buffer, text(0) is 2
    // bytes from 0 and text(1) is 1 byte from 3.
    return std::string_view(bytes_).substr(begin, end - begin - 1);
}

// The answer is the last text whose start is at or before position, and position must lie at or
// after start(from). Example: with starts 0, 3, 7 and position 5, the answer is text 1, since
// starts[2] = 7 is the first start beyond 5.
std::uint32_t FoldedTexts::idAt(std::size_t position, std::uint32_t from) const
{
    // the hit is usually in one of the next few texts
    for (std::uint32_t id = from; id < from + 8 && id < starts_.size(); ++id) {
        if (id + 1 == starts_.size() || starts_[id + 1] > position)
            return id;
    }
    // Past the first 8 texts, a binary search finds the first start greater than position, and the
    // answer is the text just before it.
    const auto after = std::upper_bound(starts_.begin() + from, starts_.end(), std::uint32_t(position));
    return std::uint32_t(after - starts_.begin() - 1);
}

void FoldedTexts::shrink()
{
    bytes_.shrink_to_fit();
    starts_.shrink_to_fit();
}

LibrarySearchIndex::LibrarySearchIndex(SummarySnapshot rows, bool withReasons)
    : rows_(std::move(rows)), withReasons_(withReasons)
{
    // Titles are deduplicated by exact text, so rows with the same title share one id and are
    // folded and classified once. Ids follow first appearance in row order. Walking the rows
    // therefore never asks for an id beyond the next new one, and the lazy scan stays just ahead
    // of the walk.
    const std::vector<ItemRow>& items = *rows_;
    titleOf_.reserve(items.size());
    // memo of the folds, per distinct text; local, since the index itself keeps every fold
    QHash<QString, std::uint32_t> titleIds;
    titleIds.reserve(qsizetype(items.size()));
    std::string folded;
    for (const ItemRow& row : items) {
        const auto found = titleIds.constFind(row.title);
        if (found != titleIds.constEnd()) {
            titleOf_.push_back(*found);
            continue;
        }
        folded.clear();
        TextFolding::appendFolded(row.title, folded);
        const std::uint32_t id = titles_.add(folded);
        titleIds.insert(row.title, id);
        titleOf_.push_back(id);
    }
    titles_.shrink();
    // Without reasons the entry tables stay empty, and search never creates a ReasonFinder.
    if (!withReasons_)
        return;

    QHash<QStringView, std::uint32_t> entryIds;
    entryIds.reserve(4096);
    rowEntryStarts_.reserve(items.size() + 1);
    rowEntries_.reserve(items.size() * 6);
    // the stored values live as long as the snapshot, so their entries can be looked up as views
    const auto addEntries = [&](const std::optional<QString>& value, SearchField field) {
        if (!value)
            return;
        forEachListEntry(*value, [&](QStringView entry) {
            auto known = entryIds.constFind(entry);
            if (known == entryIds.constEnd()) {
                folded.clear();
                TextFolding::appendFolded(entry, folded);
                known = entryIds.insert(entry, entries_.add(folded));
                // entryTexts_ grows in the same order as entries_, so one entry id indexes both.
                entryTexts_.push_back(entry.toString());
            }
            // Entry ids must stay below 2^30, or the field bits would overlap them.
            rowEntries_.push_back(*known | (std::uint32_t(field) << fieldShift));
            return false;
        });
    };
    for (const ItemRow& row : items) {
        // Each row's start is pushed before its entries. The final push after the loop closes the
        // last row's range.
        rowEntryStarts_.push_back(std::uint32_t(rowEntries_.size()));
        addEntries(row.genre, SearchField::genre);
        addEntries(row.cast, SearchField::cast);
        addEntries(row.director, SearchField::director);
    }
    rowEntryStarts_.push_back(std::uint32_t(rowEntries_.size()));
    entries_.shrink();
    rowEntries_.shrink_to_fit();
}

std::vector<LibrarySearchIndex::Hit> LibrarySearchIndex::search(std::string_view query,
                                                                const std::function<bool()>& stopped) const
{
    std::vector<Hit> wordStarts;
    std::vector<Hit> inner;
    std::vector<Hit> reasons;
    // An empty query returns no hits.
    if (query.empty())
        return {};
    TextClassifier titles(titles_, query);
    std::optional<ReasonFinder> finder;
    if (withReasons_)
        finder.emplace(*this, query);
    const std::size_t count = titleOf_.size();
    for (std::size_t row = 0; row < count; ++row) {
        // A stop makes the whole search return nothing, even if hits were already found.
        if (row % checkEvery == checkEvery - 1 && stopped && stopped())
            return {};
        switch (titles.of(titleOf_[row])) {
        case wordStartMatch:
            wordStarts.push_back({row, std::nullopt});
            break;
        case innerMatch:
            // Inner and reason hits are capped as they arrive, since only word-start hits can end
            // the walk early.
            if (inner.size() < std::size_t(SearchResults::limit))
                inner.push_back({row, std::nullopt});
            break;
        case noMatch:
            // A reason is sought only for rows whose title does not contain the query at all.
            if (finder && reasons.size() < std::size_t(SearchResults::limit)) {
                if (auto reason = finder->of(row))
                    reasons.push_back({row, std::move(reason)});
            }
            break;
        }
        // Once the word-start group is full, nothing ranked below it can enter the result, so the
        // remaining rows are never classified.
        if (wordStarts.size() == std::size_t(SearchResults::limit))
            break;
    }
    // The groups are merged in rank order and cut at the limit. With 30 word-start hits and 40
    // inner ones, the result is the 30 followed by the first 20 inner hits, and no reason hits.
    std::vector<Hit> hits = std::move(wordStarts);
    for (auto* more : {&inner, &reasons}) {
        for (auto& hit : *more) {
            if (hits.size() == std::size_t(SearchResults::limit))
                return hits;
            hits.push_back(std::move(hit));
        }
    }
    return hits;
}

std::size_t LibrarySearchIndex::memoryBytes() const
{
    // Counts capacities rather than sizes, since that is the memory actually held. Each entry
    // string is estimated as the QString object, plus 2 bytes per UTF-16 unit of capacity, plus a
    // fixed 16 bytes.
    std::size_t bytes = titles_.memoryBytes() + titleOf_.capacity() * sizeof(std::uint32_t) + entries_.memoryBytes()
        + rowEntryStarts_.capacity() * sizeof(std::uint32_t) + rowEntries_.capacity() * sizeof(std::uint32_t);
    for (const QString& entry : entryTexts_)
        bytes += sizeof(QString) + std::size_t(entry.capacity()) * 2 + 16;
    return bytes;
}
