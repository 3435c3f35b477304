/*
 * Wraps the SQLite C API. SqliteConnection owns the database handle and a cache of prepared
 * statements keyed by SQL text. SqlStatement binds parameters, steps and reads columns, and SqlRow
 * reads the current row by column name. Text is bound as UTF-8 that encodeUtf8 writes into
 * per-parameter buffers, and SQLite reads those buffers without copying them. Failures surface as
 * StorageError carrying SQLite's result code, and extended codes are enabled when the connection
 * opens.
 */
#include "data/storage/sqlite.h"

#include "core/errors.h"

#include <QStringEncoder>
#include <sqlite3.h>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// When a handle is given, SQLite's message for the last error on db is appended.
[[noreturn]] void raise(sqlite3* db, int code, const std::string& context)
{
    std::string detail = context;
    if (db) {
        detail += ": ";
        detail += sqlite3_errmsg(db);
    }
    throw StorageError(code, detail);
}
}

std::string_view encodeUtf8(QStringView text, std::string& buffer)
{
    const auto length = size_t(text.size());
    // Each UTF-16 code unit becomes at most three UTF-8 bytes, and a surrogate pair is two units
    // and four bytes, so 3 × length always fits. For example, "café" reserves 12 bytes and uses 5.
    if (buffer.size() < 3 * length)
        buffer.resize(3 * length);
    const char16_t* in = text.utf16();
    char* out = buffer.data();
    size_t ascii = 0;
#ifdef __SSE2__
    // eight code units at a time while all are ASCII
    const __m128i high = _mm_set1_epi16(short(0xff80));
    while (ascii + 8 <= length) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + ascii));
        // A unit is ASCII when masking it with 0xff80 leaves zero. The byte mask is 0xffff only
        // when all eight units pass; otherwise the scalar loop takes over at this block.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128())) != 0xffff)
            break;
        // Packing narrows the eight 16-bit units to bytes, and the low eight bytes are stored. The
        // loop bound ascii + 8 <= length keeps each load inside the text.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + ascii), _mm_packus_epi16(units, units));
        ascii += 8;
    }
#endif
    while (ascii < length && in[ascii] < 0x80) {
        out[ascii] = char(in[ascii]);
        ++ascii;
    }
    if (ascii == length)
        return {out, length};
    QStringEncoder encoder(QStringEncoder::Utf8);
    // The encoder continues from the first non-ASCII unit and returns the end of what it wrote,
    // which sets the view's length.
    const char* end = encoder.appendToBuffer(out + ascii, text.sliced(qsizetype(ascii)));
    return {out, size_t(end - out)};
}

SqlStatement::SqlStatement(sqlite3* db, const std::string& sql) : db_(db)
{
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused, as the
    // connection's cache does.
    const int rc = sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK)
        raise(db, rc, "prepare " + sql);
    // sized once: short texts live inside their buffer, which must not move while bound
    textBuffers_.resize(size_t(sqlite3_bind_parameter_count(stmt_)));
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(stmt_);
}

void SqlStatement::bind(int index, std::nullopt_t)
{
    sqlite3_bind_null(stmt_, index);
}

void SqlStatement::bind(int index, const QString& value)
{
    // encode into this parameter's own buffer and let SQLite read it in place: no allocation per row
    // once the buffers have grown, and no second copy inside SQLite
    if (index < 1 || size_t(index) > textBuffers_.size())
        raise(db_, SQLITE_RANGE, "bind");
    // Parameters count from 1 and the buffers count from 0.
    const std::string_view text = encodeUtf8(value, textBuffers_[size_t(index - 1)]);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so this buffer must not change
    // until the parameter is bound again or the bindings are cleared.
    const int rc = sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        raise(db_, rc, "bind");
}

void SqlStatement::bindUtf8(int index, std::string_view text)
{
    // a null pointer would bind NULL instead of an empty text
    const int rc = sqlite3_bind_text(stmt_, index, text.data() ? text.data() : "", int(text.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        raise(db_, rc, "bind");
}

void SqlStatement::bindPointer(int index, const void* pointer, const char* type)
{
    // No destructor is passed, so the caller must keep the pointed-to object alive for as long as
    // the statement can read it.
    const int rc = sqlite3_bind_pointer(stmt_, index, const_cast<void*>(pointer), type, nullptr);
    if (rc != SQLITE_OK)
        raise(db_, rc, "bind");
}

void SqlStatement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(stmt_, index, value);
}

void SqlStatement::bind(int index, double value)
{
    sqlite3_bind_double(stmt_, index, value);
}

bool SqlStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The SQL text is copied and the statement is rewound before raising, so the cached statement
    // can be bound and run again after the exception.
    const std::string sql = sqlite3_sql(stmt_);
    sqlite3_reset(stmt_);
    raise(db_, rc, "step " + sql);
}

void SqlStatement::run()
{
    while (step()) {
    }
    // This rewinds without clearing bindings, unlike reset(), which clears them too.
    sqlite3_reset(stmt_);
}

void SqlStatement::reset()
{
    sqlite3_reset(stmt_);
    // Cleared parameters read as NULL on the next run.
    sqlite3_clear_bindings(stmt_);
}

SqlRow SqlStatement::row() const
{
    return SqlRow(*this);
}

int SqlStatement::columnIndex(const char* name) const
{
    const int count = sqlite3_column_count(stmt_);
    // This is a linear search of the result's column names, repeated on every SqlRow access by
    // name. optText and the other opt readers search twice, and the positional readers skip the
    // search.
    for (int i = 0; i < count; ++i)
        if (std::strcmp(sqlite3_column_name(stmt_, i), name) == 0)
            return i;
    throw StorageError(SQLITE_ERROR, std::string("no column ") + name);
}

bool SqlStatement::columnIsNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::string_view SqlStatement::columnUtf8(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // For a NULL column SQLite returns a null pointer, which is read as an empty view.
    return {data ? data : "", size_t(sqlite3_column_bytes(stmt_, column))};
}

qint64 SqlStatement::columnInteger(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double SqlStatement::columnReal(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

QString SqlStatement::columnText(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
}

bool SqlRow::isNull(const char* column) const
{
    return sqlite3_column_type(statement_.stmt_, index(column)) == SQLITE_NULL;
}

QString SqlRow::text(const char* column) const
{
    return statement_.columnText(index(column));
}

std::optional<QString> SqlRow::optText(const char* column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

qint64 SqlRow::integer(const char* column) const
{
    return sqlite3_column_int64(statement_.stmt_, index(column));
}

std::optional<qint64> SqlRow::optInteger(const char* column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

double SqlRow::real(const char* column) const
{
    return sqlite3_column_double(statement_.stmt_, index(column));
}

std::optional<double> SqlRow::optReal(const char* column) const
{
    if (isNull(column))
        return std::nullopt;
    return real(column);
}

SqliteConnection::SqliteConnection(const QString& path, bool create)
{
    // SQLITE_OPEN_NOMUTEX leaves the connection unserialised, so it must be used from one thread
    // at a time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can return a handle even when opening fails, so the handle is closed here. A null
        // handle means SQLite could not allocate one.
        const std::string detail = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError(rc, "open: " + detail);
    }
    sqlite3_extended_result_codes(db_, 1);
}

SqliteConnection::~SqliteConnection()
{
    // Statements are finalised first, because sqlite3_close will not close a connection that still
    // has unfinalised statements.
    statements_.clear();
    sqlite3_close(db_);
}

void SqliteConnection::exec(const std::string& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // sqlite3_exec allocates its error message, so the message is copied into the exception
        // text and then freed.
        std::string detail = sql + ": " + (error ? error : "");
        sqlite3_free(error);
        throw StorageError(rc, detail);
    }
}

SqlStatement& SqliteConnection::cached(const std::string& sql)
{
    // operator[] inserts an empty slot for new SQL. The statement lives behind a unique_ptr, so
    // the returned reference stays valid when the map rehashes.
    auto& slot = statements_[sql];
    if (!slot) {
        try {
            slot = std::make_unique<SqlStatement>(db_, sql);
        } catch (...) {
            // A statement that fails to prepare leaves no empty entry in the map.
            statements_.erase(sql);
            throw;
        }
    }
    return *slot;
}

qint64 SqliteConnection::changes() const
{
    // Counts the rows changed by the most recent INSERT, UPDATE or DELETE on this connection.
    return sqlite3_changes64(db_);
}
