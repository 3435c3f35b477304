/*
 * Builds the SQL and bindings that write titles (ItemRow) into the items table and compare them
 * with stored rows. One field numbering, 0 to 18, ties the pieces together: the columns array,
 * visitField, the feed's columns f0…f18, the statement parameters ?3…?21 and the stored-row
 * columns 1…19. New titles go in through the eponymous virtual table olva_titles. registerFeed
 * sets it up on a connection, insertSql selects from it, and bindTitles hands it a vector pointer
 * that its cursor walks row by row. Stored titles are read with selectStoredSql, tested with holds
 * and rewritten by updateSql after bind, and a blank description never overwrites a stored one.
 */
#include "data/storage/title_rows.h"

#include "data/storage/rows.h"
#include "data/storage/sqlite.h"

#include "core/errors.h"

#include <QStringEncoder>
#include <array>
#include <sqlite3.h>

namespace {
// Column names in field order. Each name's position is the number visitField switches on, so a
// column is added here, in visitField and in fieldCount together. cast is quoted because it is an
// SQL keyword.
const std::array<const char*, TitleRows::fieldCount> columns{
    "id",        "categoryId", "remoteId", "kind",  "title", "subtitle", "description",
    "artworkUrl", "extension", "parentId", "sortOrder", "epgChannelId", "added", "year",
    "rating",    "tmdbId",     "genre",    "\"cast\"", "director"};
// Index of the description in columns. It is used where the description is bound, compared or
// updated differently from the other fields.
constexpr int descriptionField = 6;

// A description the provider sent blank, which keeps the stored one.
struct Description {
    // Only a reference, so a Description lives no longer than the ItemRow it was made from.
    const QString& text;
    // Whitespace counts as blank, so a text of only spaces is blank.
    bool blank() const { return QStringView(text).trimmed().isEmpty(); }
};

// Calls `visit(value)` with one field of the title, numbered in the order of `columns`.
template <class Visit>
void visitField(const ItemRow& item, int field, Visit&& visit)
{
    // Each case passes the field in the type that the bindField, same and resultField overloads
    // take. kind goes through code(), and the description is wrapped so that its blank case is
    // chosen by overload. A field number outside 0…18 calls nothing.
    switch (field) {
    case 0: return visit(item.id);
    case 1: return visit(item.categoryId);
    case 2: return visit(item.remoteId);
    case 3: return visit(code(item.kind));
    case 4: return visit(item.title);
    case 5: return visit(item.subtitle);
    case descriptionField: return visit(Description{item.description});
    case 7: return visit(item.artworkUrl);
    case 8: return visit(item.extension);
    case 9: return visit(item.parentId);
    case 10: return visit(item.sortOrder);
    case 11: return visit(item.epgChannelId);
    case 12: return visit(item.added);
    case 13: return visit(item.year);
    case 14: return visit(item.rating);
    case 15: return visit(item.tmdbId);
    case 16: return visit(item.genre);
    case 17: return visit(item.cast);
    case 18: return visit(item.director);
    }
}

// A blank description is bound as the empty string, which updateSql's CASE reads as keeping the
// stored one, so a whitespace-only text is never written.
void bindField(SqlStatement& statement, int index, const Description& description)
{
    if (description.blank())
        statement.bind(index, std::string_view(""));
    else
        statement.bind(index, description.text);
}

// Every other field goes to the statement's own bind overload for its type.
template <class T>
void bindField(SqlStatement& statement, int index, const T& value)
{
    statement.bind(index, value);
}

// A NULL column never equals a value. NULL is matched only through the optional overload, when the
// title has no value.
bool same(const SqlStatement& stored, int column, std::string_view value)
{
    return !stored.columnIsNull(column) && stored.columnUtf8(column) == value;
}

// Compares stored UTF-8 with a QString without decoding the stored bytes. Equal lengths can only
// match when every unit is ASCII, so that case is checked unit by unit. Other lengths are first
// bounded, then the QString is encoded and compared.
bool sameText(std::string_view utf8, QStringView text)
{
    // UTF-8 never takes fewer bytes than UTF-16 code units, and as many only for ASCII
    if (qsizetype(utf8.size()) != text.size()) {
        // One UTF-16 unit takes one to three UTF-8 bytes, so a byte count outside size…3×size
        // can't match. For example "é" is 1 unit and 2 bytes, passes the bound and is encoded.
        if (qsizetype(utf8.size()) < text.size() || qsizetype(utf8.size()) > 3 * text.size())
            return false;
        // encoding is quicker than comparing across encodings
        static thread_local std::string encoded;
        // The static thread-local buffer lives across calls, so its storage is reused, and each
        // thread has its own.
        return encodeUtf8(text, encoded) == utf8;
    }
    const char16_t* units = text.utf16();
    unsigned difference = 0;
    for (size_t i = 0; i < utf8.size(); ++i)
        difference |= (unsigned(units[i]) ^ uchar(utf8[i])) | (unsigned(units[i]) & 0xff80u);
    return difference == 0;
}

bool same(const SqlStatement& stored, int column, const QString& value)
{
    return !stored.columnIsNull(column) && sameText(stored.columnUtf8(column), value);
}

bool same(const SqlStatement& stored, int column, qint64 value)
{
    return !stored.columnIsNull(column) && stored.columnInteger(column) == value;
}

// Reals are compared exactly, the stored double against the title's.
bool same(const SqlStatement& stored, int column, double value)
{
    return !stored.columnIsNull(column) && stored.columnReal(column) == value;
}

// A blank description counts as held, matching updateSql, which keeps the stored description in
// that case.
bool same(const SqlStatement& stored, int column, const Description& description)
{
    return description.blank() || same(stored, column, description.text);
}

// An absent value matches only a NULL column. A present one is compared by its type's overload.
template <class T>
bool same(const SqlStatement& stored, int column, const std::optional<T>& value)
{
    return value ? same(stored, column, *value) : stored.columnIsNull(column);
}

// The feed: a cursor walks the bound list; each text is encoded into its column's buffer, which
// SQLite reads in place before the cursor moves on.
constexpr const char* feedPointerType = "olva-titles";
// The hidden list argument comes after the 19 field columns, as column 19, the one feedConnect
// declares last.
constexpr int feedListColumn = TitleRows::fieldCount; // the hidden argument

using Titles = std::vector<const ItemRow*>;

// base comes first so that SQLite's cursor pointer and the FeedCursor pointer are the same
// address, which the reinterpret_casts below rely on.
struct FeedCursor {
    sqlite3_vtab_cursor base{};
    const Titles* titles = nullptr;
    size_t next = 0;
    // One buffer per column, so the text of one column stays in place while SQLite reads the other
    // columns of the same row.
    std::array<std::string, TitleRows::fieldCount> buffers;
};

int feedConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** table, char**)
{
    // Declares x(f0, f1, …, f18, titles HIDDEN). SQLite ignores the table name given in a
    // declare_vtab statement.
    std::string schema = "CREATE TABLE x(";
    for (int field = 0; field < TitleRows::fieldCount; ++field)
        schema += 'f' + std::to_string(field) + ", ";
    schema += "titles HIDDEN)";
    const int rc = sqlite3_declare_vtab(db, schema.c_str());
    if (rc != SQLITE_OK)
        return rc;
    *table = new sqlite3_vtab{};
    return SQLITE_OK;
}

int feedDisconnect(sqlite3_vtab* table)
{
    delete table;
    return SQLITE_OK;
}

// A plan is accepted only with an equality on the hidden list column, which olva_titles(?3)
// supplies. Its value then arrives as argv[0] in feedFilter, and omit tells SQLite not to recheck
// it.
int feedBestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& constraint = info->aConstraint[i];
        if (constraint.iColumn == feedListColumn && constraint.op == SQLITE_INDEX_CONSTRAINT_EQ && constraint.usable) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->estimatedCost = 1;
            return SQLITE_OK;
        }
    }
    // SQLITE_CONSTRAINT makes SQLite reject the plan, so a query without the list finds no usable
    // plan instead of reading rows.
    return SQLITE_CONSTRAINT; // only readable with its list
}

int feedOpen(sqlite3_vtab*, sqlite3_vtab_cursor** cursor)
{
    *cursor = &(new FeedCursor)->base;
    return SQLITE_OK;
}

int feedClose(sqlite3_vtab_cursor* cursor)
{
    delete reinterpret_cast<FeedCursor*>(cursor);
    return SQLITE_OK;
}

int feedFilter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv)
{
    auto* cursor = reinterpret_cast<FeedCursor*>(base);
    // The pointer is read back only if it was bound with the same type tag bindTitles uses.
    // Otherwise, or with no argument, titles is null and feedEof ends at once.
    cursor->titles = argc > 0 ? static_cast<const Titles*>(sqlite3_value_pointer(argv[0], feedPointerType)) : nullptr;
    cursor->next = 0;
    return SQLITE_OK;
}

int feedNext(sqlite3_vtab_cursor* base)
{
    ++reinterpret_cast<FeedCursor*>(base)->next;
    return SQLITE_OK;
}

int feedEof(sqlite3_vtab_cursor* base)
{
    const auto* cursor = reinterpret_cast<FeedCursor*>(base);
    // With no list the feed is empty.
    return !cursor->titles || cursor->next >= cursor->titles->size();
}

// The rowid is the title's position in the list, 0 for the first.
int feedRowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid)
{
    *rowid = sqlite3_int64(reinterpret_cast<FeedCursor*>(base)->next);
    return SQLITE_OK;
}

void resultText(sqlite3_context* context, std::string& buffer, const QString& text)
{
    const std::string_view utf8 = encodeUtf8(text, buffer);
    // SQLITE_STATIC passes the buffer's bytes without a copy. They stay valid until this column's
    // buffer is encoded into again on the next row.
    sqlite3_result_text(context, utf8.data(), int(utf8.size()), SQLITE_STATIC);
}

void resultField(sqlite3_context* context, std::string& buffer, const QString& text)
{
    resultText(context, buffer, text);
}

// Text already in UTF-8 is passed as it is, without the buffer, so its bytes must stay put while
// SQLite reads them.
void resultField(sqlite3_context* context, std::string&, std::string_view text)
{
    sqlite3_result_text(context, text.data(), int(text.size()), SQLITE_STATIC);
}

void resultField(sqlite3_context* context, std::string& buffer, const Description& description)
{
    // Same rule as bindField: a blank description is produced as an empty string.
    if (description.blank())
        sqlite3_result_text(context, "", 0, SQLITE_STATIC);
    else
        resultText(context, buffer, description.text);
}

void resultField(sqlite3_context* context, std::string&, qint64 value)
{
    sqlite3_result_int64(context, value);
}

void resultField(sqlite3_context* context, std::string&, double value)
{
    sqlite3_result_double(context, value);
}

// An absent optional yields NULL, and a present one goes to the overload for its type.
template <class T>
void resultField(sqlite3_context* context, std::string& buffer, const std::optional<T>& value)
{
    if (value)
        resultField(context, buffer, *value);
    else
        sqlite3_result_null(context);
}

int feedColumn(sqlite3_vtab_cursor* base, sqlite3_context* context, int column)
{
    auto* cursor = reinterpret_cast<FeedCursor*>(base);
    // The hidden list column (19) and any other number outside the fields give NULL.
    if (column < 0 || column >= TitleRows::fieldCount) {
        sqlite3_result_null(context);
        return SQLITE_OK;
    }
    // The row is titles[next], which feedEof has already found in range.
    auto& buffer = cursor->buffers[size_t(column)];
    visitField(*(*cursor->titles)[cursor->next], column,
               [&](const auto& value) { resultField(context, buffer, value); });
    return SQLITE_OK;
}

std::string parameter(int index)
{
    return '?' + std::to_string(index);
}
} // namespace

namespace TitleRows {

std::string insertSql()
{
    std::string sql = "INSERT OR REPLACE INTO items (playlistId, library, detailSync";
    for (const char* column : columns)
        sql += std::string(", ") + column;
    // After playlistId, library and detailSync, the column order matches columns, so fN lands in
    // columns[N]; for example, f4 is title.
    sql += ") SELECT ?1, ?2, NULL";
    for (int field = 0; field < fieldCount; ++field)
        sql += ", f" + std::to_string(field);
    // ?3 becomes the equality on the hidden list column that feedBestIndex requires.
    return sql + " FROM olva_titles(?3)";
}

void bindTitles(SqlStatement& statement, int index, const std::vector<const ItemRow*>& titles)
{
    // Only the vector's address is bound, so the vector must outlive the statement's execution.
    statement.bindPointer(index, &titles, feedPointerType);
}

void registerFeed(sqlite3* db)
{
    // Static because SQLite keeps using the module pointer for as long as the connection lives.
    // One instance serves every connection.
    static const sqlite3_module module = [] {
        sqlite3_module m{};
        // eponymous only: usable by name, never created in a schema
        m.xConnect = feedConnect;
        m.xBestIndex = feedBestIndex;
        m.xDisconnect = feedDisconnect;
        m.xOpen = feedOpen;
        m.xClose = feedClose;
        m.xFilter = feedFilter;
        m.xNext = feedNext;
        m.xEof = feedEof;
        m.xColumn = feedColumn;
        m.xRowid = feedRowid;
        return m;
    }();
    // No client data is passed, and a registration failure throws StorageError with SQLite's code.
    const int rc = sqlite3_create_module(db, "olva_titles", &module, nullptr);
    if (rc != SQLITE_OK)
        throw StorageError(rc, "register olva_titles");
}

std::string updateSql()
{
    std::string sql = "UPDATE items SET ";
    bool first = true;
    for (int field = 0; field < fieldCount; ++field) {
        const std::string column = columns[size_t(field)];
        // Field N binds to ?(3+N), as in bind(). For example, description, field 6, is ?9, and the
        // rowid goes to ?22.
        const std::string value = parameter(3 + field);
        if (column == "id" || column == "parentId")
            continue; // indexed, and the same by how the stored title was found
        if (!first)
            sql += ", ";
        first = false;
        // An empty ?9, which bindField binds for a blank description, keeps the stored column.
        if (field == descriptionField)
            sql += column + " = CASE WHEN " + value + " = '' THEN " + column + " ELSE " + value + " END";
        else
            sql += column + " = " + value;
    }
    return sql + " WHERE rowid = " + parameter(TitleRows::rowidParameter);
}

std::string selectStoredSql()
{
    std::string sql = "SELECT rowid";
    for (const char* column : columns)
        sql += std::string(", ") + column;
    // Column 0 is the rowid and columns[N] is column N+1, the layout holds() reads. Only rows with
    // no parentId are selected.
    return sql + " FROM items WHERE playlistId = ?1 AND library = ?2 AND parentId IS NULL";
}

void bind(SqlStatement& statement, const ItemRow& item)
{
    // Binds every field, including id and parentId, whose parameters ?3 and ?12 updateSql leaves
    // unused.
    for (int field = 0; field < fieldCount; ++field)
        visitField(item, field, [&](const auto& value) { bindField(statement, 3 + field, value); });
}

bool holds(const SqlStatement& stored, const ItemRow& item)
{
    // Starts at field 1 and stops at the first difference. Every remaining field, parentId
    // included, must match, and a blank description counts as matching.
    bool equal = true;
    // the id is how the row was found
    for (int field = 1; field < fieldCount && equal; ++field)
        visitField(item, field, [&](const auto& value) { equal = same(stored, 1 + field, value); });
    return equal;
}

} // namespace TitleRows
