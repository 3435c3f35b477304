#pragma once

// One library's titles made ready for search, built once per catalog snapshot (on a worker: it
// folds every title) and then read by any number of searches on any thread.
//
// Titles and list entries are folded once per distinct text into one UTF-8 buffer each, numbered in
// the order they first appear in the catalog. A search runs memmem over a buffer and classifies
// texts lazily in that order, so it can walk the rows in catalog order and stop as soon as it has
// 50 word-start hits without having looked at the rest of the buffer.

#include "data/playlists/catalog_reader.h"
#include "data/search/search_results.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Distinct folded texts, each followed by a 0xFF byte (which UTF-8 never holds, so no match can
// run from one text into the next).
class FoldedTexts {
public:
    std::uint32_t add(std::string_view folded);
    std::size_t size() const { return starts_.size(); }
    std::string_view text(std::uint32_t id) const;
    const std::string& bytes() const { return bytes_; }
    // The text a byte of the buffer belongs to.
    std::uint32_t idAt(std::size_t position, std::uint32_t from) const;
    std::uint32_t start(std::uint32_t id) const { return starts_[id]; }
    std::size_t memoryBytes() const { return bytes_.capacity() + starts_.capacity() * sizeof(std::uint32_t); }
    void shrink();

private:
    std::string bytes_;
    std::vector<std::uint32_t> starts_;
};

class LibrarySearchIndex {
public:
    struct Hit {
        std::size_t row = 0;
        std::optional<SearchReason> reason;
        bool operator==(const Hit&) const = default;
    };

    // With `withReasons`, the genre, cast and director entries are indexed too.
    LibrarySearchIndex(SummarySnapshot rows, bool withReasons);

    // Up to 50 hits in rank order: titles with the query at a word start (catalog order), other
    // titles that contain it, then titles found through a list entry. `query` is folded and not
    // empty. `stopped` is asked now and then; when it says yes the search ends with nothing.
    std::vector<Hit> search(std::string_view query, const std::function<bool()>& stopped = {}) const;

    const SummarySnapshot& rows() const { return rows_; }
    // What the index holds beyond the rows.
    std::size_t memoryBytes() const;

private:
    static constexpr int fieldShift = 30;
    static constexpr std::uint32_t entryMask = (1u << fieldShift) - 1;
    friend class ReasonFinder;

    SummarySnapshot rows_;
    bool withReasons_;
    FoldedTexts titles_;
    std::vector<std::uint32_t> titleOf_;
    // Distinct list entries, folded and as written.
    FoldedTexts entries_;
    std::vector<QString> entryTexts_;
    // Per row, its genre, cast and director entries in that order: the entry id, and the field in
    // the top two bits.
    std::vector<std::uint32_t> rowEntryStarts_;
    std::vector<std::uint32_t> rowEntries_;
};
