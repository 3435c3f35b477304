#pragma once

// The statements that store a library's titles, the binding of one title to them, and the test of
// whether a stored row already holds a title.

#include <string>
#include <vector>

class SqlStatement;
struct ItemRow;
struct sqlite3;

namespace TitleRows {

// ?1 is the playlist id and ?2 the library in every statement. The fields a title binds: its own id, categoryId, remoteId, kind, title, subtitle, description,
// artworkUrl, extension, parentId, sortOrder, epgChannelId, added, year, rating, tmdbId, genre,
// cast and director, in this order.
inline constexpr int fieldCount = 19;

// Makes the table-valued function "olva_titles" known to the connection: it yields the fields of a
// list of titles bound with bindTitles(), so that every new title of a library goes in with one
// INSERT … SELECT (a statement run once per title costs more than the row it writes).
void registerFeed(sqlite3* db);
// Inserts the titles bound to ?3 with bindTitles(), each replacing a stored row of the same id
// whole, with no details time stamp; later titles of an id replace earlier ones.
std::string insertSql();
void bindTitles(SqlStatement& statement, int index, const std::vector<const ItemRow*>& titles);
// Rewrites a stored top-level title in place from the fields bound with bind(): the columns outside
// every index, except detailSync which a re-import keeps. A blank description keeps the stored one.
// The row is the one whose rowid is bound to ?(rowidParameter).
std::string updateSql();
inline constexpr int rowidParameter = 3 + fieldCount;
// What a stored title is compared by: its rowid, then the fields, from column 1 in the order above.
std::string selectStoredSql();

// Binds the fields of the title to ?3 … in the order above.
void bind(SqlStatement& statement, const ItemRow& item);
// Whether the current row of the selectStoredSql() statement already holds what storing `item`
// over it would write.
bool holds(const SqlStatement& stored, const ItemRow& item);

} // namespace TitleRows
