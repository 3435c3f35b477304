/*
 * Reads one library's top-level titles into ItemRows in two passes over cached statements. First a
 * count sizes the vector, then the ordered select fills it column by column. Column positions
 * follow the select list through the Column enumeration, so the two must change together. Category
 * ids and extensions go through a per-column SharedTexts cache, and each statement is reset when
 * its scope ends, including when reading throws.
 */
#include "data/playlists/summary_rows.h"

#include "core/huge_pages.h"
#include "data/storage/sqlite.h"

#include <QByteArray>
#include <QHash>
#include <algorithm>

namespace {
// Both statements find their rows through the partial index in provider order, so neither sorts.
const std::string countSql =
    "SELECT count(*) FROM items WHERE playlistId = ?1 AND library = ?2 AND parentId IS NULL";
// ORDER BY sortOrder, id keeps the order stable when two titles share a sortOrder.
const std::string titlesSql =
    "SELECT id, categoryId, remoteId, kind, title, subtitle, description, artworkUrl, extension, sortOrder, "
    "detailSync, epgChannelId, added, year, rating, tmdbId, genre, \"cast\", director FROM items "
    "WHERE playlistId = ?1 AND library = ?2 AND parentId IS NULL ORDER BY sortOrder, id";
// These are positions in titlesSql's select list, in the same order, so a new column must be added
// in both places at the same index.
enum Column {
    cId,
    cCategoryId,
    cRemoteId,
    cKind,
    cTitle,
    cSubtitle,
    cDescription,
    cArtworkUrl,
    cExtension,
    cSortOrder,
    cDetailSync,
    cEpgChannelId,
    cAdded,
    cYear,
    cRating,
    cTmdbId,
    cGenre,
    cCast,
    cDirector,
};

// One shared string per distinct text of a column; past a bound every further text is its own, so
// a column of mostly distinct values costs no more than without sharing.
class SharedTexts {
public:
    // The lookup uses the raw UTF-8 bytes without copying them; only on a miss is the text decoded
    // and, while under the bound, stored under a copied key.
    QString text(const SqlStatement& statement, int column)
    {
        const std::string_view utf8 = statement.columnUtf8(column);
        // fromRawData wraps the statement's own buffer, so this key serves only the lookup and is
        // never stored.
        const QByteArray key = QByteArray::fromRawData(utf8.data(), qsizetype(utf8.size()));
        const auto found = texts_.constFind(key);
        if (found != texts_.constEnd())
            return *found;
        QString text = statement.columnText(column);
        // Once 4096 texts are held, new texts are still returned but no longer cached; texts
        // cached earlier keep being shared.
        if (texts_.size() < bound)
            texts_.insert(QByteArray(utf8.data(), qsizetype(utf8.size())), text);
        return text;
    }

private:
    static constexpr qsizetype bound = 4096;
    QHash<QByteArray, QString> texts_;
};

// The stored code is compared against each content kind in turn as raw UTF-8, and no QString is
// made.
ContentKind kindOf(std::string_view stored)
{
    for (const auto kind : allContentKinds) {
        if (code(kind) == stored)
            return kind;
    }
    return ContentKind::MOVIE; // as contentKindFrom() reads an unknown kind
}

// NULL becomes nullopt, and any other value, the empty text included, is kept.
std::optional<QString> optText(const SqlStatement& statement, int column)
{
    if (statement.columnIsNull(column))
        return std::nullopt;
    return statement.columnText(column);
}

std::optional<qint64> optInteger(const SqlStatement& statement, int column)
{
    if (statement.columnIsNull(column))
        return std::nullopt;
    return statement.columnInteger(column);
}

// The reset on scope exit, by return or by exception, leaves the cached statement ready for its
// next user.
struct ResetOnExit {
    SqlStatement& statement;
    ~ResetOnExit() { statement.reset(); }
};
} // namespace

const std::string& libraryTitlesSql()
{
    return titlesSql;
}

std::vector<ItemRow> readLibraryTitles(SqliteConnection& connection, const QString& playlistId, Library library)
{
    std::vector<ItemRow> rows;
    {
        auto& counting = connection.cached(countSql);
        counting.bindAll(playlistId, code(library));
        ResetOnExit guard{counting};
        // A negative count is clamped to zero; if the count does not step, nothing is reserved and
        // the vector simply grows.
        if (counting.step())
            rows.reserve(std::size_t(std::max<qint64>(0, counting.columnInteger(0))));
        preferHugePages(rows);
    }

    auto& statement = connection.cached(titlesSql);
    statement.bindAll(playlistId, code(library));
    ResetOnExit guard{statement};
    // These caches live for this one read, so strings are shared within a library only.
    SharedTexts categories;
    SharedTexts extensions;
    while (statement.step()) {
        ItemRow& item = rows.emplace_back();
        item.id = statement.columnText(cId);
        // Every row takes the caller's string, so Qt's implicit sharing gives all rows one buffer
        // without reading a column.
        item.playlistId = playlistId;
        item.categoryId = categories.text(statement, cCategoryId);
        item.library = library;
        item.remoteId = statement.columnText(cRemoteId);
        item.kind = kindOf(statement.columnUtf8(cKind));
        item.title = statement.columnText(cTitle);
        item.subtitle = statement.columnText(cSubtitle);
        item.description = statement.columnText(cDescription);
        item.artworkUrl = optText(statement, cArtworkUrl);
        item.extension = extensions.text(statement, cExtension);
        item.sortOrder = statement.columnInteger(cSortOrder);
        item.detailSync = optInteger(statement, cDetailSync);
        item.epgChannelId = optText(statement, cEpgChannelId);
        item.added = optInteger(statement, cAdded);
        item.year = optInteger(statement, cYear);
        // The rating is assigned only when it is not NULL; otherwise ItemRow's default stays.
        if (!statement.columnIsNull(cRating))
            item.rating = statement.columnReal(cRating);
        item.tmdbId = optInteger(statement, cTmdbId);
        item.genre = optText(statement, cGenre);
        item.cast = optText(statement, cCast);
        item.director = optText(statement, cDirector);
    }
    return rows;
}
