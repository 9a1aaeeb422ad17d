// Owners of a SQLite connection and of its prepared statements, with the calls the store needs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine::detail {

// Result codes are SQLite's own (extended codes on); 0 is success.
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens the file for reading and writing, creating it (mode 0600, whatever the umask)
    // when missing; SQLite gives its journal files the mode of the database file. `vfs` names
    // a registered VFS, empty for the default.
    int Open(const std::filesystem::path& file, const std::string& vfs = {});
    // Opens an existing file for reading only; never creates one. `immutable` also skips the
    // locks and the write-ahead log, for a file in a folder that cannot be written.
    int OpenReadOnly(const std::filesystem::path& file, const std::string& vfs, bool immutable);
    void Close();
    bool IsOpen() const { return _db != nullptr; }

    // Runs fixed SQL text that takes no outside input (pragmas, schema, transaction control).
    int Execute(std::string_view sql);
    // The latest error, as SQLite words it.
    std::string ErrorMessage() const;
    // True while a transaction is open.
    bool InTransaction() const;
    bool IsReadOnly() const;
    sqlite3* Handle() const { return _db; }
    // The row id of the last row this connection inserted.
    int64_t LastInsertRowId() const;

private:
    sqlite3* _db = nullptr;
};

// A prepared statement, reused many times; parameters are 1-based, columns 0-based as in SQLite.
class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int Prepare(const SqliteConnection& connection, std::string_view sql);

    void BindText(int index, std::string_view text);
    void BindInt(int index, int64_t value);
    void BindDouble(int index, double value);
    // Binds the bytes without copying them: they must stay as they are until Reset.
    void BindBlobUncopied(int index, std::string_view bytes);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Ends the current run and clears the parameters. A statement left mid-run would hold its
    // read snapshot open, so every use ends with a reset (see StatementRun).
    void Reset();

    // Storage class of a column of the current row: SQLITE_INTEGER, SQLITE_FLOAT, ...
    int ColumnType(int column) const;
    int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    // The column's bytes as stored, embedded NULs included.
    std::string ColumnText(int column) const;
    // The column's bytes as a blob, valid until the next Step or Reset.
    std::string_view ColumnBytes(int column) const;

private:
    sqlite3_stmt* _statement = nullptr;
};

// Resets a statement when the scope of one use ends, whichever way it ends.
class StatementRun {
public:
    explicit StatementRun(SqliteStatement& statement) : _statement(statement) {}
    ~StatementRun() { _statement.Reset(); }
    StatementRun(const StatementRun&) = delete;
    StatementRun& operator=(const StatementRun&) = delete;

private:
    SqliteStatement& _statement;
};

// True for the result codes that mean the file's content is not a readable database, as
// opposed to the file being locked, missing or out of reach.
bool IsUnreadableFileCode(int resultCode);

}  // namespace Engine::detail
