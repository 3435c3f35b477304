#pragma once

// A thin RAII layer over the SQLite C API: prepared statements, binding, rows by column name.

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqlRow;

// The UTF-8 form of `text`, written into `buffer` (grown as needed, never shrunk) and valid until the
// buffer is written again. Catalog texts are mostly ASCII, which is copied without the encoder.
std::string_view encodeUtf8(QStringView text, std::string& buffer);

class SqlStatement {
public:
    SqlStatement(sqlite3* db, const std::string& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    void bind(int index, std::nullopt_t);
    void bind(int index, const QString& value);
    void bind(int index, const char* value) { bind(index, QString::fromUtf8(value)); }
    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, qint64(value)); }
    void bind(int index, bool value) { bind(index, qint64(value ? 1 : 0)); }
    void bind(int index, double value);
    // Binds a pointer that only an SQL function or table of the same type name can read.
    void bindPointer(int index, const void* pointer, const char* type);
    // Binds UTF-8 text that stays valid until the statement has run.
    void bindUtf8(int index, std::string_view text);
    void bind(int index, std::string_view text) { bindUtf8(index, text); }
    template <class T>
    void bind(int index, const std::optional<T>& value)
    {
        if (value)
            bind(index, *value);
        else
            bind(index, std::nullopt);
    }

    // Resets the statement and binds the arguments to ?1, ?2, ...
    template <class... Args>
    void bindAll(const Args&... args)
    {
        reset();
        int index = 1;
        (bind(index++, args), ...);
    }

    // Advances to the next row; false once the statement is done. Raises StorageError on failure.
    bool step();
    // Steps to completion and rewinds, keeping the bindings: a statement run once per row rebinds
    // only what changes.
    void run();
    // Rewinds and clears every binding.
    void reset();
    SqlRow row() const;
    int columnIndex(const char* name) const;
    // Columns of the current row by position, for readers that walk many rows: no lookup by name and
    // no conversion (the text is valid until the next step).
    bool columnIsNull(int column) const;
    std::string_view columnUtf8(int column) const;
    qint64 columnInteger(int column) const;
    double columnReal(int column) const;
    // The column's text as SqlRow::text() gives it: a null string for NULL.
    QString columnText(int column) const;

private:
    friend class SqlRow;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    // UTF-8 of bound texts, one reusable buffer per parameter, kept until the next bind or reset
    std::vector<std::string> textBuffers_;
};

// The current row of a statement, read by column name.
class SqlRow {
public:
    explicit SqlRow(const SqlStatement& statement) : statement_(statement) {}
    bool isNull(const char* column) const;
    QString text(const char* column) const;
    std::optional<QString> optText(const char* column) const;
    qint64 integer(const char* column) const;
    std::optional<qint64> optInteger(const char* column) const;
    double real(const char* column) const;
    std::optional<double> optReal(const char* column) const;
    // Any non-zero value reads as true.
    bool flag(const char* column) const { return integer(column) != 0; }

private:
    int index(const char* column) const { return statement_.columnIndex(column); }
    const SqlStatement& statement_;
};

class SqliteConnection {
public:
    // Opens or creates the database file (only opens it unless `create`); raises StorageError on failure.
    explicit SqliteConnection(const QString& path, bool create = true);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs one or more statements without parameters.
    void exec(const std::string& sql);

    // Runs a parameterised statement to completion.
    template <class... Args>
    void execute(const std::string& sql, const Args&... args)
    {
        auto& statement = cached(sql);
        statement.bindAll(args...);
        statement.run();
    }

    // Reads every row of a parameterised query through a row reader.
    template <class Reader, class... Args>
    auto query(const std::string& sql, Reader&& reader, const Args&... args)
    {
        auto& statement = cached(sql);
        statement.bindAll(args...);
        ResetOnExit guard{statement};
        std::vector<decltype(reader(statement.row()))> rows;
        while (statement.step())
            rows.push_back(reader(statement.row()));
        return rows;
    }

    // Reads the first row of a parameterised query, or none.
    template <class Reader, class... Args>
    auto queryOne(const std::string& sql, Reader&& reader, const Args&... args)
    {
        auto& statement = cached(sql);
        statement.bindAll(args...);
        ResetOnExit guard{statement};
        std::optional<decltype(reader(statement.row()))> result;
        if (statement.step())
            result = reader(statement.row());
        return result;
    }

    // A prepared statement kept for the life of the connection, keyed by its SQL text.
    SqlStatement& cached(const std::string& sql);
    // Rows changed by the last statement.
    qint64 changes() const;
    sqlite3* handle() const { return db_; }

private:
    struct ResetOnExit {
        SqlStatement& statement;
        ~ResetOnExit() { statement.reset(); }
    };
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<SqlStatement>> statements_;
};
