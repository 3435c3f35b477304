/*
 * Builds and searches the two sorted arrays of a TitleKeyIndex. sortedKeyEntries makes one entry,
 * (key hash << 32) | row index, per title key of each row. fromSortedKeys takes those entries as
 * they are and adds the id entries. rows finds every entry for one value by binary search on the
 * high half.
 */
#include "data/metadata/title_key_index.h"

#include "data/metadata/title_keys.h"

#include <algorithm>

TitleKeyIndex TitleKeyIndex::build(const std::vector<FilmographyRow>& rows)
{
    return fromSortedKeys(rows, sortedKeyEntries(rows, 0, rows.size()));
}

std::vector<qint64> TitleKeyIndex::sortedKeyEntries(const std::vector<FilmographyRow>& rows, size_t begin, size_t end,
                                                    std::vector<QString>* rowKeys)
{
    std::vector<qint64> keys;
    keys.reserve((end - begin) * 2);
    if (rowKeys)
        rowKeys->reserve(rowKeys->size() + (end - begin));
    for (size_t i = begin; i < end; ++i) {
        const QStringList rowKeyList = titleKeys(rows[i].title);
        for (const auto& key : rowKeyList)
            keys.push_back(indexEntry(hashKey(key), quint32(i)));
        if (rowKeys)
            rowKeys->push_back(rowKeyList.join(QChar(keySeparator)));
    }
    sortUnsigned(keys);
    return keys;
}

TitleKeyIndex TitleKeyIndex::fromSortedKeys(const std::vector<FilmographyRow>& rows, std::vector<qint64> sortedKeys)
{
    TitleKeyIndex index;
    index.keys_ = std::move(sortedKeys);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto id = rows[i].tmdbId;
        // Only ids from 1 to 2^31-1 get an entry, so every id fits the high 32 bits. Rows with no
        // id or one out of that range are left out of ids_.
        if (id && *id >= 1 && *id <= 2147483647)
            index.ids_.push_back(indexEntry(quint32(*id), quint32(i)));
    }
    sortUnsigned(index.ids_);
    return index;
}

void TitleKeyIndex::sortUnsigned(std::vector<qint64>& array)
{
    // Compared as unsigned, so a hash with its top bit set, which makes the signed entry negative,
    // still sorts after smaller hashes. This matches the unsigned comparison that rows relies on.
    std::sort(array.begin(), array.end(), [](qint64 a, qint64 b) { return quint64(a) < quint64(b); });
}

std::vector<quint32> TitleKeyIndex::rows(const std::vector<qint64>& array, quint32 value)
{
    const auto high = [](qint64 entry) { return quint32(quint64(entry) >> 32); };
    // partition_point needs the array sorted by unsigned high half, which sortUnsigned gives; it
    // lands on the first entry whose high half is not below `value`.
    auto at = std::partition_point(array.begin(), array.end(), [&](qint64 entry) { return high(entry) < value; });
    std::vector<quint32> found;
    for (; at != array.end() && high(*at) == value; ++at)
        found.push_back(quint32(quint64(*at) & 0xFFFFFFFFu));
    return found;
}
