// The SQLite connection and statement owners.
#include "engine/storage/detail/sqlite_handle.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace Engine::detail {

// Wraps a SQLite connection and its prepared statements so that each handle has one owner, which
// moves can transfer and destructors release. A connection is opened first, statements are
// prepared on it, and each use then binds, steps, reads columns and resets. SQLite's result codes
// are passed through to the caller, with the message available from the connection. Statements
// must be finalized before their connection closes.
SqliteConnection::~SqliteConnection() {
    Close();
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : _db(std::exchange(other._db, nullptr)) {}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    if (this != &other) {
        // The old handle is closed before it is replaced, or it would leak; the self check keeps a
        // self-move from closing the very handle it should keep.
        Close();
        _db = std::exchange(other._db, nullptr);
    }
    return *this;
}

namespace {

// Created here rather than by SQLite, which would apply the umask to 0644.
void CreatePrivateFile(const std::filesystem::path& file) {
    // O_EXCL makes this fail when the file exists, so an existing file keeps its mode. Failure is
    // not reported here; the open by SQLite that follows gives the result.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

// A file name as an SQLite URI path: only the characters the URI syntax gives a meaning.
std::string UriPath(const std::filesystem::path& file) {
    // For example, /a b/50%?.db becomes file:/a b/50%25%3F.db: the space stays, while a bare ?
    // would start the query part and a bare % an escape.
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            // Room for the percent sign, two hex digits and the terminating NUL.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

}  // namespace

int SqliteConnection::OpenReadOnly(const std::filesystem::path& file, const std::string& vfs,
                                   bool immutable) {
    Close();
    // The query is added after escaping, so its own ? keeps its meaning.
    const std::string uri = UriPath(file) + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE;
    // A null VFS name selects the default, whereas an empty string would be looked up as a name.
    const int rc = sqlite3_open_v2(uri.c_str(), &_db, flags, vfs.empty() ? nullptr : vfs.c_str());
    if (rc != SQLITE_OK) {
        return rc;
    }
    sqlite3_extended_result_codes(_db, 1);
    return SQLITE_OK;
}

int SqliteConnection::Open(const std::filesystem::path& file, const std::string& vfs) {
    Close();
    // Has to come before the open, which would otherwise create a missing file with SQLite's own
    // mode.
    CreatePrivateFile(file);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(file.c_str(), &_db, flags, vfs.empty() ? nullptr : vfs.c_str());
    if (rc != SQLITE_OK) {
        // The handle is allocated even on failure; the caller reads the message, then closes.
        return rc;
    }
    sqlite3_extended_result_codes(_db, 1);
    return SQLITE_OK;
}

void SqliteConnection::Close() {
    if (_db != nullptr) {
        // Every statement is finalized before its connection closes, so this cannot be busy.
        sqlite3_close(_db);
        _db = nullptr;
    }
}

int SqliteConnection::Execute(std::string_view sql) {
    // sqlite3_exec needs NUL-terminated text, which a view does not guarantee.
    const std::string text(sql);
    return sqlite3_exec(_db, text.c_str(), nullptr, nullptr, nullptr);
}

std::string SqliteConnection::ErrorMessage() const {
    if (_db == nullptr) {
        // Given a null handle, sqlite3_errmsg would answer with an out-of-memory message.
        return "no connection";
    }
    return sqlite3_errmsg(_db);
}

bool SqliteConnection::InTransaction() const {
    // Autocommit is off between BEGIN and COMMIT or ROLLBACK. Asking SQLite also covers
    // transactions it rolled back by itself after an error.
    return _db != nullptr && sqlite3_get_autocommit(_db) == 0;
}

int64_t SqliteConnection::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(_db);
}

bool SqliteConnection::IsReadOnly() const {
    // Compared with 1 because the call returns -1 for an unknown database name.
    return _db != nullptr && sqlite3_db_readonly(_db, "main") == 1;
}

SqliteStatement::~SqliteStatement() {
    // Finalizing null does nothing, so a moved-from or never prepared statement needs no check.
    sqlite3_finalize(_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : _statement(std::exchange(other._statement, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(_statement);
        _statement = std::exchange(other._statement, nullptr);
    }
    return *this;
}

int SqliteStatement::Prepare(const SqliteConnection& connection, std::string_view sql) {
    // Releases any earlier statement, so one object can be prepared again; after a failed prepare
    // the handle stays null.
    sqlite3_finalize(_statement);
    _statement = nullptr;
    // The length is passed along, so the SQL needs no terminating NUL. The persistent flag tells
    // SQLite that the statement will be kept and reused.
    return sqlite3_prepare_v3(connection.Handle(), sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &_statement, nullptr);
}

void SqliteStatement::BindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the bytes, the caller's buffer may go away.
    sqlite3_bind_text64(_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::BindBlobUncopied(int index, std::string_view bytes) {
    // SQLITE_STATIC makes SQLite keep the caller's pointer instead of a copy.
    sqlite3_bind_blob64(_statement, index, bytes.data(), bytes.size(), SQLITE_STATIC);
}

void SqliteStatement::BindInt(int index, int64_t value) {
    sqlite3_bind_int64(_statement, index, value);
}

void SqliteStatement::BindDouble(int index, double value) {
    sqlite3_bind_double(_statement, index, value);
}

int SqliteStatement::Step() {
    return sqlite3_step(_statement);
}

void SqliteStatement::Reset() {
    // The result can be ignored: it repeats the error the last Step already returned.
    sqlite3_reset(_statement);
    // A reset alone keeps the bound values, including pointers to uncopied bytes that may be gone
    // by the next run.
    sqlite3_clear_bindings(_statement);
}

int SqliteStatement::ColumnType(int column) const {
    return sqlite3_column_type(_statement, column);
}

int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(_statement, column);
}

double SqliteStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(_statement, column);
}

std::string SqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    // Asked after the text call, which may convert the value to UTF-8 and so change its byte
    // count.
    const int size = sqlite3_column_bytes(_statement, column);
    return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
}

std::string_view SqliteStatement::ColumnBytes(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_statement, column));
    const int size = sqlite3_column_bytes(_statement, column);
    // SQLite returns null for a zero-length blob as well as for NULL, so both give an empty view.
    return bytes != nullptr ? std::string_view(bytes, static_cast<size_t>(size))
                            : std::string_view();
}

bool IsUnreadableFileCode(int resultCode) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = resultCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace Engine::detail
