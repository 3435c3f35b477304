#pragma once

// A library's titles indexed by key hash and by provider TMDB id: two sorted arrays of 64-bit
// entries, (value << 32) | row, searched by halves. Compact, and a lookup hashes no string.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One top-level library item (movie or series) as matching needs it.
struct FilmographyRow {
    QString id;
    QString title;
    std::optional<int> year;
    // The provider's own TMDB id column.
    std::optional<qint64> tmdbId;
    std::optional<QString> artworkUrl;
};

class TitleKeyIndex {
public:
    TitleKeyIndex() = default;
    static TitleKeyIndex build(const std::vector<FilmographyRow>& rows);
    // The same in pieces, so workers can share a large library: the key entries of rows
    // [begin, end), sorted, and the index from sorted key entries (ids are taken from the rows).
    // With `rowKeys`, each row's keys are also appended there, joined by keySeparator.
    static std::vector<qint64> sortedKeyEntries(const std::vector<FilmographyRow>& rows, size_t begin, size_t end,
                                                std::vector<QString>* rowKeys = nullptr);
    static constexpr char16_t keySeparator = 0x0001;
    static TitleKeyIndex fromSortedKeys(const std::vector<FilmographyRow>& rows, std::vector<qint64> sortedKeys);

    // Rows (ascending) having a key with this hash; a hash collision can bring a row whose key differs.
    std::vector<quint32> rowsWithKeyHash(quint32 hash) const { return rows(keys_, hash); }
    // Rows (ascending) whose provider TMDB id is this one.
    std::vector<quint32> rowsWithTmdbId(quint32 id) const { return rows(ids_, id); }

    // The entries of an array whose high 32 bits (unsigned) equal `value`: their low 32 bits, ascending.
    static std::vector<quint32> rows(const std::vector<qint64>& array, quint32 value);
    // Orders entries by their high, then their low 32 bits, both read as unsigned.
    static void sortUnsigned(std::vector<qint64>& array);

    const std::vector<qint64>& keys() const { return keys_; }
    const std::vector<qint64>& ids() const { return ids_; }

private:
    std::vector<qint64> keys_;
    std::vector<qint64> ids_;
};

// The entry of an index array.
inline qint64 indexEntry(quint32 high, quint32 row)
{
    return qint64((quint64(high) << 32) | quint64(row));
}
