// The SQLite-backed key-value store: opening (with recovery from unreadable files), reads,
// writes into the open transaction, and Flush.
#include "engine/storage/sqlite_key_value_store.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/log.h"
#include "engine/storage/detail/sqlite_handle.h"
#include "engine/storage/detail/store_quarantine.h"
#include "engine/storage/detail/store_schema.h"

namespace Engine {

using detail::SqliteConnection;
using detail::SqliteStatement;
using detail::StatementRun;

namespace {
std::string Quote(const std::filesystem::path& file) {
    return "\"" + file.string() + "\"";
}
}  // namespace

struct SqliteKeyValueStore::State {
    std::filesystem::path File;
    SqliteConnection Connection;
    // Declared after the connection: destroyed, and so finalized, before it closes.
    // Mutable: a read steps a statement but changes nothing in the store.
    mutable SqliteStatement Begin;
    mutable SqliteStatement Commit;
    mutable SqliteStatement Select;
    mutable SqliteStatement Exists;
    mutable SqliteStatement Upsert;
    mutable SqliteStatement Remove;
    mutable SqliteStatement RemoveAll;
    mutable SqliteStatement List;

    std::string Quoted() const { return Quote(File); }

    void ReportReadFailure(std::string_view what) const {
        Log::Error("Could not read " + std::string(what) + " from store " + Quoted() + ": " +
                   Connection.ErrorMessage());
    }

    // Called with the transaction open before the failing step.
    void ReportWriteFailure(std::string_view what) const {
        std::string message = "Could not " + std::string(what) + " in store " + Quoted() + ": " +
                              Connection.ErrorMessage();
        // Some errors (disk full, I/O) make SQLite roll the whole transaction back.
        if (!Connection.InTransaction()) {
            message += "; the changes since the last flush are lost";
        }
        Log::Error(message);
    }

    // The transaction is opened at the first write after a flush rather than by the flush
    // itself: the same contract, without holding the write lock while nothing is written.
    // IMMEDIATE takes the write lock now, so a conflict shows here and not at commit.
    bool EnsureTransaction() {
        if (Connection.InTransaction()) {
            return true;
        }
        StatementRun run(Begin);
        if (Begin.Step() != SQLITE_DONE) {
            Log::Error("Could not start writing to store " + Quoted() + ": " +
                       Connection.ErrorMessage());
            return false;
        }
        return true;
    }
};

namespace {

std::string KeyText(std::string_view key) {
    return "key \"" + std::string(key) + "\"";
}

// Reads the type and value columns of the current row.
std::optional<StoredValue> DecodeValue(const SqliteStatement& statement, int typeColumn,
                                       int valueColumn) {
    switch (statement.ColumnInt(typeColumn)) {
        case static_cast<int>(StoredType::Int):
            return StoredValue(static_cast<int32_t>(statement.ColumnInt(valueColumn)));
        case static_cast<int>(StoredType::Float):
            if (statement.ColumnType(valueColumn) == SQLITE_NULL) {
                return StoredValue(std::numeric_limits<float>::quiet_NaN());
            }
            return StoredValue(static_cast<float>(statement.ColumnDouble(valueColumn)));
        case static_cast<int>(StoredType::String):
            return StoredValue(statement.ColumnText(valueColumn));
        default:
            // The table's CHECK admits no other type.
            return std::nullopt;
    }
}

void BindValue(SqliteStatement& statement, int typeIndex, int valueIndex,
               const StoredValue& value) {
    statement.BindInt(typeIndex, static_cast<int64_t>(value.index()));
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                statement.BindInt(valueIndex, v);
            } else if constexpr (std::is_same_v<T, float>) {
                // A float widens to double exactly and narrows back to the same float. SQLite
                // binds NaN as NULL, which DecodeValue reads back as NaN.
                statement.BindDouble(valueIndex, static_cast<double>(v));
            } else {
                statement.BindText(valueIndex, v);
            }
        },
        value);
}

enum class OpenOutcome { Ready, Unreadable, Failed };

struct OpenAttempt {
    OpenOutcome Outcome = OpenOutcome::Failed;
    std::string Reason;
};

OpenAttempt Failure(OpenOutcome outcome, std::string reason) {
    return {outcome, std::move(reason)};
}

// Durability: WAL with synchronous=FULL. Each commit appends its pages to the write-ahead log
// and syncs it once; after a crash or a power cut a commit is whole or absent, because recovery
// only takes log frames up to the last complete commit record, and pages spilled from an
// uncommitted transaction carry none. The rollback journal would be as safe, but it syncs the
// journal and the database on every commit, and once our long transaction spills pages into
// the file it locks every other reader out until the next flush. In WAL the writer and readers
// never block each other, so another process can read the last flushed state at any time.
std::string ConfigureJournal(SqliteConnection& connection) {
    SqliteStatement journal;
    if (journal.Prepare(connection, "PRAGMA journal_mode = WAL") != SQLITE_OK) {
        return connection.ErrorMessage();
    }
    {
        StatementRun run(journal);
        if (journal.Step() != SQLITE_ROW) {
            return connection.ErrorMessage();
        }
        if (journal.ColumnText(0) != "wal") {
            // The file system cannot share memory for WAL; the rollback journal that stays
            // in use is durable with synchronous=FULL as well.
            Log::Warning("Store: write-ahead log not available, using the rollback journal");
        }
    }
    if (connection.Execute("PRAGMA synchronous = FULL") != SQLITE_OK) {
        return connection.ErrorMessage();
    }
    return {};
}

OpenAttempt OpenFile(const std::filesystem::path& file, SqliteConnection& connection) {
    if (connection.Open(file) != SQLITE_OK) {
        std::string reason = connection.ErrorMessage();
        connection.Close();
        return Failure(OpenOutcome::Failed, std::move(reason));
    }
    if (connection.IsReadOnly()) {
        return Failure(OpenOutcome::Failed, "the file is read-only");
    }
    // The file is outside input: no schema-defined code runs, and no writes that could damage
    // the file through SQL.
    sqlite3_db_config(connection.Handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(connection.Handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Another process may briefly hold the lock (a dump, a checkpoint).
    sqlite3_busy_timeout(connection.Handle(), 1000);
    // Until the file is known to be ours and intact, closing must not write the log's pages
    // into it: a damaged file is kept as it was found.
    sqlite3_db_config(connection.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    const detail::SchemaCheck check = detail::InspectStoreSchema(connection);
    if (check.State == detail::SchemaState::Unreadable) {
        return Failure(OpenOutcome::Unreadable, check.Reason);
    }
    if (check.State == detail::SchemaState::Failed) {
        return Failure(OpenOutcome::Failed, check.Reason);
    }
    if (std::string error = ConfigureJournal(connection); !error.empty()) {
        return Failure(OpenOutcome::Failed, std::move(error));
    }
    if (check.State == detail::SchemaState::Fresh) {
        if (std::string error = detail::CreateStoreSchema(connection); !error.empty()) {
            return Failure(OpenOutcome::Failed, std::move(error));
        }
    }
    sqlite3_db_config(connection.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {OpenOutcome::Ready, {}};
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& file) {
    auto state = std::make_unique<State>();
    state->File = file;
    OpenAttempt attempt = OpenFile(file, state->Connection);

    if (attempt.Outcome == OpenOutcome::Unreadable) {
        state->Connection.Close();
        // A wall-clock date in a file name for people to read, not game time.
        const detail::MoveAsideResult moved =
            detail::MoveStoreFileAside(file, std::chrono::system_clock::now());
        if (!moved.Error.empty()) {
            Log::Error("Store file " + Quote(file) + " is not a readable store (" + attempt.Reason +
                       ") and " + moved.Error + "; the store was not opened");
            return nullptr;
        }
        OpenAttempt fresh = OpenFile(file, state->Connection);
        if (fresh.Outcome != OpenOutcome::Ready) {
            Log::Error("Store file " + Quote(file) + " is not a readable store (" + attempt.Reason +
                       "); moved it to " + Quote(moved.MovedTo) +
                       " but could not create a fresh store: " + fresh.Reason);
            return nullptr;
        }
        Log::Error("Store file " + Quote(file) + " is not a readable store (" + attempt.Reason +
                   "); moved it to " + Quote(moved.MovedTo) + " and started a fresh store");
    } else if (attempt.Outcome == OpenOutcome::Failed) {
        Log::Error("Could not open store file " + Quote(file) + ": " + attempt.Reason);
        return nullptr;
    }

    struct Prepared {
        SqliteStatement& Statement;
        std::string_view Sql;
    };
    const Prepared statements[] = {
        {state->Begin, "BEGIN IMMEDIATE"},
        {state->Commit, "COMMIT"},
        {state->Select, "SELECT type, value FROM entries WHERE key = ?1"},
        {state->Exists, "SELECT 1 FROM entries WHERE key = ?1"},
        {state->Upsert,
         "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {state->Remove, "DELETE FROM entries WHERE key = ?1"},
        {state->RemoveAll, "DELETE FROM entries"},
        {state->List, "SELECT key, type, value FROM entries ORDER BY key"},
    };
    for (const Prepared& p : statements) {
        if (p.Statement.Prepare(state->Connection, p.Sql) != SQLITE_OK) {
            Log::Error("Could not open store file " + Quote(file) + ": " +
                       state->Connection.ErrorMessage());
            return nullptr;
        }
    }
    return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(std::move(state)));
}

SqliteKeyValueStore::SqliteKeyValueStore(std::unique_ptr<State> state) : _state(std::move(state)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // Whatever Flush cannot commit is rolled back when the connection closes.
    Flush();
}

const std::filesystem::path& SqliteKeyValueStore::File() const {
    return _state->File;
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    SqliteStatement& statement = _state->Exists;
    StatementRun run(statement);
    statement.BindText(1, key);
    const int rc = statement.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        _state->ReportReadFailure(KeyText(key));
    }
    return rc == SQLITE_ROW;
}

std::optional<StoredValue> SqliteKeyValueStore::Find(std::string_view key) const {
    SqliteStatement& statement = _state->Select;
    StatementRun run(statement);
    statement.BindText(1, key);
    const int rc = statement.Step();
    if (rc == SQLITE_ROW) {
        return DecodeValue(statement, 0, 1);
    }
    if (rc != SQLITE_DONE) {
        _state->ReportReadFailure(KeyText(key));
    }
    return std::nullopt;
}

void SqliteKeyValueStore::Set(std::string_view key, StoredValue value) {
    if (!_state->EnsureTransaction()) {
        return;
    }
    SqliteStatement& statement = _state->Upsert;
    StatementRun run(statement);
    statement.BindText(1, key);
    BindValue(statement, 2, 3, value);
    if (statement.Step() != SQLITE_DONE) {
        _state->ReportWriteFailure("write " + KeyText(key));
    }
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    if (!_state->EnsureTransaction()) {
        return;
    }
    SqliteStatement& statement = _state->Remove;
    StatementRun run(statement);
    statement.BindText(1, key);
    if (statement.Step() != SQLITE_DONE) {
        _state->ReportWriteFailure("delete " + KeyText(key));
    }
}

void SqliteKeyValueStore::DeleteAll() {
    if (!_state->EnsureTransaction()) {
        return;
    }
    SqliteStatement& statement = _state->RemoveAll;
    StatementRun run(statement);
    if (statement.Step() != SQLITE_DONE) {
        _state->ReportWriteFailure("delete all keys");
    }
}

bool SqliteKeyValueStore::Flush() {
    if (!_state->Connection.InTransaction()) {
        return true;
    }
    SqliteStatement& statement = _state->Commit;
    StatementRun run(statement);
    if (statement.Step() != SQLITE_DONE) {
        // A failed COMMIT leaves the transaction open (unless SQLite rolled it back, which
        // the message says), so a later Flush can try again.
        _state->ReportWriteFailure("flush");
        return false;
    }
    return true;
}

std::vector<StoredEntry> SqliteKeyValueStore::Entries() const {
    std::vector<StoredEntry> entries;
    SqliteStatement& statement = _state->List;
    StatementRun run(statement);
    int rc = SQLITE_OK;
    while ((rc = statement.Step()) == SQLITE_ROW) {
        if (std::optional<StoredValue> value = DecodeValue(statement, 1, 2)) {
            entries.push_back({statement.ColumnText(0), std::move(*value)});
        }
    }
    if (rc != SQLITE_DONE) {
        _state->ReportReadFailure("the list of keys");
    }
    return entries;
}

}  // namespace Engine
