#pragma once

// Turns the loosely typed JSON of an Xtream provider into catalog rows. Pure: bytes in, rows out.
// Identifiers depend only on the playlist and the provider's ids, so a re-import yields the same ones.
//
// Failures: ProviderException for answers that are well-formed but say no (no "user_info", an
// inactive account, a missing required field, no details, no episodes), XtreamFormatError for
// bodies that are not JSON or have the wrong shape.

#include "data/storage/rows.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

struct DetailSnapshot;
struct LibrarySnapshot;

class XtreamFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XtreamMapping {
public:
    static QString categoryId(const QString& playlistId, Library library, const QString& remoteId);
    static QString fallbackCategoryId(const QString& playlistId, Library library);

    // The account answer: accepted when "user_info" says auth 1/true and status active.
    static void checkAccount(const QByteArray& body);
    // A "get_*_categories" answer: categories in provider order, later duplicates dropped.
    static std::vector<CategoryRow> categories(const QByteArray& body, const QString& playlistId, Library library);
    // A "get_live_streams" / "get_vod_streams" / "get_series" answer: items in provider order, later
    // duplicates dropped; a category id that is not among `categoryIds` becomes the fallback one.
    static std::vector<ItemRow> titles(const QByteArray& body, const QString& playlistId, Library library,
                                       const QSet<QString>& categoryIds);
    // The library as stored: the categories plus "Uncategorized" when an item needs it.
    static LibrarySnapshot snapshot(const QString& playlistId, Library library, std::vector<CategoryRow> categories,
                                    std::vector<ItemRow> items);
    // A "get_vod_info" / "get_series_info" answer for a stored movie or series.
    static DetailSnapshot details(const QByteArray& body, const ItemRow& item);

    // Integer text ("^[+-]?\d+$", 32-bit range) or none.
    static std::optional<int> toInt(const std::optional<QString>& text);
};
