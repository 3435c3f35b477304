#pragma once

// Which library rows are the works of a list of TMDB credits: by an id the metadata cache verified,
// by the provider's own TMDB id, or by shared title keys weighed with the year and with how
// unambiguous a key is among the credits.

#include "data/metadata/filmography.h"
#include "data/metadata/title_key_index.h"

#include <QHash>
#include <map>
#include <memory>
#include <vector>

// One library of one playlist: its top-level rows in catalog order and their index.
struct LibraryTitles {
    std::vector<FilmographyRow> rows;
    TitleKeyIndex index;
    // (hashKey(item id) << 32) | row, sorted: finds the rows of verified items without a scan.
    std::vector<qint64> idEntries;
    // Each row's keys joined by TitleKeyIndex::keySeparator, made with the index so that matching
    // never derives them again (empty: derived when needed).
    std::vector<QString> rowKeys;

    static LibraryTitles make(std::vector<FilmographyRow> rows);
    static std::vector<qint64> sortedIdEntries(const std::vector<FilmographyRow>& rows);
    std::optional<quint32> rowOf(const QString& itemId) const;
};

using LibraryTitlesByKind = std::map<ContentKind, std::shared_ptr<const LibraryTitles>>;
// Library item id → the TMDB id the metadata cache holds for it.
using VerifiedTmdbIds = QHash<QString, qint64>;

struct CreditMatch {
    FilmographyRow row;
    PersonCredit credit;
};

// Each credit in order takes its best row (verified first, then rows with artwork, then catalog
// order); a row is taken by one credit at most. `corroborate` asks more of a title match (related
// titles, where a wrong match would be shown unasked).
std::vector<CreditMatch> matchCredits(const std::vector<PersonCredit>& credits, const LibraryTitlesByKind& libraries,
                                      const VerifiedTmdbIds& verifiedIds, bool corroborate = false);
