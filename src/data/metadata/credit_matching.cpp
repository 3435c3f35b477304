/*
 * Matches a person's TMDB credits to rows of a playlist library. `LibraryTitles` holds the rows
 * with a title-key index and a sorted id table, both built once. `matchCredits` first records
 * which credits carry each key and which rows the metadata cache verified to each TMDB id. Then,
 * for each credit in order, it gathers candidate rows from verified ids, provider TMDB ids and key
 * hashes. It drops candidates the rules reject and keeps the best-ranked one. The `matched` set is
 * shared across credits, so earlier credits claim rows first.
 */
#include "data/metadata/credit_matching.h"

#include "data/metadata/title_keys.h"

#include <QSet>
#include <algorithm>
#include <cstdlib>

namespace {

// Keys are counted per kind, so a movie and a series sharing a key do not make each other
// ambiguous.
QString countKey(ContentKind kind, const QString& key)
{
    return name(kind) + QLatin1Char('|') + key;
}

bool nearYear(const std::optional<int>& a, const std::optional<int>& b)
{
    // Both years must be known and at most one apart; 2019 and 2020 are near, 2019 and 2021 are
    // not.
    return a && b && std::abs(*a - *b) <= 1;
}

// Ordered, duplicate-free row indexes.
class Candidates {
public:
    // Only the first appearance of a row is kept, so candidates stay in the order their sources
    // were added: verified rows, then TMDB-id rows, then key rows.
    void add(const std::vector<quint32>& rows)
    {
        for (const quint32 row : rows) {
            if (!seen_.contains(row)) {
                seen_.insert(row);
                order_.push_back(row);
            }
        }
    }
    const std::vector<quint32>& rows() const { return order_; }

private:
    QSet<quint32> seen_;
    std::vector<quint32> order_;
};

} // namespace

LibraryTitles LibraryTitles::make(std::vector<FilmographyRow> rows)
{
    LibraryTitles titles;
    // `sortedKeyEntries` fills `rowKeys` as it makes the index entries, so the joined keys are
    // computed once.
    titles.index = TitleKeyIndex::fromSortedKeys(rows, TitleKeyIndex::sortedKeyEntries(rows, 0, rows.size(), &titles.rowKeys));
    titles.idEntries = sortedIdEntries(rows);
    titles.rows = std::move(rows);
    return titles;
}

std::vector<qint64> LibraryTitles::sortedIdEntries(const std::vector<FilmographyRow>& rows)
{
    std::vector<qint64> entries;
    entries.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        entries.push_back(indexEntry(hashKey(rows[i].id), quint32(i)));
    TitleKeyIndex::sortUnsigned(entries);
    return entries;
}

std::optional<quint32> LibraryTitles::rowOf(const QString& itemId) const
{
    // The hash may collide, so each row found by hash is confirmed by comparing its id.
    for (const quint32 row : TitleKeyIndex::rows(idEntries, hashKey(itemId))) {
        if (rows[row].id == itemId)
            return row;
    }
    return std::nullopt;
}

std::vector<CreditMatch> matchCredits(const std::vector<PersonCredit>& credits, const LibraryTitlesByKind& libraries,
                                      const VerifiedTmdbIds& verifiedIds, bool corroborate)
{
    // which credits carry each (kind, key)
    QHash<QString, std::vector<size_t>> creditsWithKey;
    for (size_t i = 0; i < credits.size(); ++i) {
        for (const auto& key : credits[i].keys)
            creditsWithKey[countKey(credits[i].kind, key)].push_back(i);
    }
    // For each kind, TMDB id → sorted rows whose item id the cache verified to that TMDB id.
    std::map<ContentKind, QHash<qint64, std::vector<quint32>>> verifiedRows;
    for (const auto& [kind, library] : libraries) {
        if (!library)
            continue;
        auto& byTmdbId = verifiedRows[kind];
        for (auto it = verifiedIds.begin(); it != verifiedIds.end(); ++it) {
            if (const auto row = library->rowOf(it.key()))
                byTmdbId[it.value()].push_back(*row);
        }
        for (auto& rows : byTmdbId)
            std::sort(rows.begin(), rows.end());
    }

    std::vector<CreditMatch> matches;
    QSet<QString> matched;
    for (size_t c = 0; c < credits.size(); ++c) {
        const PersonCredit& credit = credits[c];
        const auto library = libraries.find(credit.kind);
        if (library == libraries.end() || !library->second)
            continue;
        const LibraryTitles& titles = *library->second;
        Candidates candidates;
        candidates.add(verifiedRows[credit.kind].value(credit.tmdbId));
        // The index stores TMDB ids as quint32, so only ids from 1 to 2147483647 are looked up
        // there.
        if (credit.tmdbId >= 1 && credit.tmdbId <= 2147483647)
            candidates.add(titles.index.rowsWithTmdbId(quint32(credit.tmdbId)));
        for (const auto& key : credit.keys)
            candidates.add(titles.index.rowsWithKeyHash(hashKey(key)));

        std::optional<quint32> best;
        int bestRank = 0;
        for (const quint32 index : candidates.rows()) {
            const FilmographyRow& row = titles.rows[index];
            const auto verifiedTo = verifiedIds.find(row.id);
            // Rows already taken by an earlier credit are skipped, and so are rows the cache
            // verified to a different TMDB id.
            if (matched.contains(row.id) || (verifiedTo != verifiedIds.end() && *verifiedTo != credit.tmdbId))
                continue;
            const bool verified = verifiedTo != verifiedIds.end();
            QStringList shared;
            // Verified rows skip key comparison; for the others, `shared` collects the row's keys
            // that the credit also has.
            if (!verified) {
                // Rows beyond `rowKeys` derive their keys from the title on demand.
                const QString joined = index < titles.rowKeys.size()
                    ? titles.rowKeys[index]
                    : titleKeys(row.title).join(QChar(TitleKeyIndex::keySeparator));
                for (const auto key : QStringView(joined).tokenize(QChar(TitleKeyIndex::keySeparator))) {
                    if (credit.keys.contains(key))
                        shared.append(key.toString());
                }
            }
            const bool near = nearYear(row.year, credit.year);
            const bool yearMissing = !row.year || !credit.year;
            bool uniqueKey = false;
            bool unambiguous = true;
            for (const auto& key : shared) {
                const auto& holders = creditsWithKey[countKey(credit.kind, key)];
                // `uniqueKey` is set when some shared key belongs to this credit alone.
                // `unambiguous` is cleared when another credit with a different TMDB id holds a
                // shared key and is not known to be years away from the row.
                uniqueKey = uniqueKey || holders.size() == 1;
                for (const size_t other : holders) {
                    const PersonCredit& o = credits[other];
                    const bool yearsApart = o.year && row.year && !nearYear(o.year, row.year);
                    if (o.tmdbId != credit.tmdbId && !yearsApart)
                        unambiguous = false;
                }
            }
            const bool providerId = row.tmdbId && *row.tmdbId == credit.tmdbId;
            const bool hasShared = !shared.isEmpty();
            // With `corroborate`, a row needs a verification, or a shared key together with a near
            // year (or a provider-id match when a year is missing), and either the provider id or
            // an unambiguous key. Without it, any one of the looser combinations is enough.
            const bool accepted = corroborate
                ? verified || (hasShared && (near || (providerId && yearMissing)) && (providerId || unambiguous))
                : verified || (hasShared && near) || (hasShared && yearMissing && uniqueKey)
                    || (providerId && (hasShared || near));
            if (!accepted)
                continue;
            const bool artwork = row.artworkUrl && !row.artworkUrl->isEmpty();
            // Lower is better: verified adds 0 rather than 4, and artwork adds 0 rather than 2. So
            // a verified row without artwork (2) beats an unverified one with artwork (4); equal
            // ranks fall back to the lower catalog index.
            const int rank = (verified ? 0 : 4) + (artwork ? 0 : 2);
            if (!best || rank < bestRank || (rank == bestRank && index < *best)) {
                best = index;
                bestRank = rank;
            }
        }
        if (!best)
            continue;
        const FilmographyRow& winner = titles.rows[*best];
        matched.insert(winner.id);
        matches.push_back({winner, credit});
    }
    return matches;
}
