#include "engine/storage/detail/store_opening.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/detail/folder_sync.h"
#include "engine/storage/detail/piece_rows.h"

namespace Engine::detail {
namespace {

// A write-ahead log's header; a shorter log holds no frame.
constexpr std::uintmax_t kLogHeaderSize = 32;
// The page size of new files; files of earlier versions keep theirs.
constexpr std::uintmax_t kPageSize = 16384;

// The file is outside input: no schema-defined code runs, and no writes that could damage
// the file through SQL.
void Harden(SqliteConnection& connection) {
    sqlite3_db_config(connection.Handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(connection.Handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Another process may briefly hold the lock (a dump, a checkpoint).
    sqlite3_busy_timeout(connection.Handle(), 1000);
}

// Durability: WAL with synchronous=FULL. Each commit appends its pages to the write-ahead log
// and syncs it once; after a crash or a power cut a commit is whole or absent, because recovery
// only takes log frames up to the last complete commit record, and pages of an uncommitted
// transaction carry none. In WAL the writer and readers never block each other, so another
// process can read the last flushed state at any time.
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
    // A nearly full disk has no room for a log that grows to SQLite's default of 1,000 pages
    // before it is folded into the file (Flush folds it much sooner); once folded, the log is
    // cut back to the bound when the next commit starts it over.
    const std::string bound = std::to_string(SqliteKeyValueStore::kLogBound);
    if (connection.Execute("PRAGMA journal_size_limit = " + bound) != SQLITE_OK) {
        return connection.ErrorMessage();
    }
    return {};
}

// True when the file's header says it is kept with a write-ahead log.
bool InLogMode(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[20] = {};
    return in.read(header, sizeof header) && header[18] == 2 && header[19] == 2;
}

// Makes an empty file of that name unless one is there. True when it made one.
bool MakeEmptyFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // One left by a crash may hold what recovery needs; it is SQLite's to read.
        return false;
    }
    ::close(fd);
    return true;
}

// SQLite creates the log, and the rollback journal through which the switch to the log
// rewrites an older file's header, when it first needs them, and its own sync of the folder
// for the new name may fail without a word: a power cut could then take the log with every
// save in it, or the journal of a half-written file. Made here and the folder synced before
// anything is written, their names are durable first. Empty on success, else the reason.
std::string PrepareJournalNames(const std::filesystem::path& file, bool fresh,
                                const StoreOpenOptions& options) {
    if (!fresh && !InLogMode(file)) {
        std::filesystem::path journal = file;
        journal += "-journal";
        MakeEmptyFile(journal);
    }
    std::filesystem::path log = file;
    log += "-wal";
    MakeEmptyFile(log);
    return SyncFolderOf(file, options);
}

}  // namespace

OpenAttempt FromSchema(const SchemaCheck& check) {
    switch (check.State) {
        case SchemaState::Unreadable:
            return {OpenOutcome::Unreadable, check.Reason};
        case SchemaState::Newer:
            return {OpenOutcome::Newer, check.Reason};
        case SchemaState::Failed:
            return {OpenOutcome::Failed, check.Reason};
        default:
            return {OpenOutcome::Ready, {}};
    }
}

std::string SyncFolderOf(const std::filesystem::path& file, const StoreOpenOptions& options) {
    const std::filesystem::path folder = file.parent_path();
    return options.SyncFolder ? options.SyncFolder(folder) : SyncFolderEntries(folder);
}

OpenAttempt OpenWritable(const std::filesystem::path& file, const StoreOpenOptions& options,
                         SqliteConnection& connection) {
    if (connection.Open(file, options.Vfs) != SQLITE_OK) {
        std::string reason = connection.ErrorMessage();
        connection.Close();
        return {OpenOutcome::Failed, std::move(reason)};
    }
    if (connection.IsReadOnly()) {
        connection.Close();
        return {OpenOutcome::Failed, "the file cannot be written"};
    }
    Harden(connection);
    // Until the file is known to be ours and intact, closing must not write the log's pages
    // into it: a damaged file is kept as it was found.
    sqlite3_db_config(connection.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    const SchemaCheck check = InspectStoreSchema(connection);
    if (check.State != SchemaState::Fresh && check.State != SchemaState::Ready &&
        check.State != SchemaState::Older) {
        connection.Close();
        return FromSchema(check);
    }
    // Larger pages than the default 4 KiB: the record is one long value, and each of its pages
    // costs a log frame and a link of the overflow chain rewritten at every save. Only a new
    // file takes the size (before the log is switched on).
    if (check.State == SchemaState::Fresh &&
        connection.Execute("PRAGMA page_size = " + std::to_string(kPageSize)) != SQLITE_OK) {
        std::string error = connection.ErrorMessage();
        connection.Close();
        return {OpenOutcome::Failed, std::move(error)};
    }
    if (std::string error = PrepareJournalNames(file, check.State == SchemaState::Fresh, options);
        !error.empty()) {
        connection.Close();
        return {OpenOutcome::Failed, std::move(error)};
    }
    if (std::string error = ConfigureJournal(connection); !error.empty()) {
        connection.Close();
        return {OpenOutcome::Failed, std::move(error)};
    }
    if (check.State == SchemaState::Fresh) {
        if (std::string error = CreateStoreSchema(connection); !error.empty()) {
            connection.Close();
            return {OpenOutcome::Failed, std::move(error)};
        }
    }
    sqlite3_db_config(connection.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {OpenOutcome::Ready, {}, check.State == SchemaState::Older};
}

// Brings an Older store to this version; on failure the connection is closed.
OpenAttempt Upgrade(SqliteConnection& connection) {
    if (std::string error = UpgradeStoreSchema(connection); !error.empty()) {
        connection.Close();
        return {OpenOutcome::Failed, "could not upgrade it to this version: " + error};
    }
    return {OpenOutcome::Ready, {}};
}

// Every entry of an open, inspected connection. Empty on success, else the error.
std::string ReadAllEntries(SqliteConnection& connection, EntryMap& entries) {
    SqliteStatement list;
    if (list.Prepare(connection, "SELECT key, type, value FROM entries") != SQLITE_OK) {
        return connection.ErrorMessage();
    }
    // Prepared at the first text in pieces: an earlier version's file has no such table.
    PieceRows pieces;
    bool piecesReady = false;
    StatementRun run(list);
    int rc = SQLITE_OK;
    while ((rc = list.Step()) == SQLITE_ROW) {
        if (list.ColumnInt(1) == kPiecedTextType && !piecesReady) {
            if (std::string error = pieces.Prepare(connection); !error.empty()) {
                return error;
            }
            piecesReady = true;
        }
        int readRc = SQLITE_OK;
        if (std::optional<StoredValue> value = DecodeValue(list, 1, 2, pieces, readRc)) {
            entries.insert_or_assign(list.ColumnText(0), std::move(*value));
        } else if (readRc != SQLITE_OK) {
            return "reading key \"" + list.ColumnText(0) + "\": " + sqlite3_errstr(readRc);
        }
    }
    return rc == SQLITE_DONE ? std::string() : connection.ErrorMessage();
}

// Reads the whole file without writing anything: not even a lock file or log is created.
Snapshot ReadSnapshot(const std::filesystem::path& file, const std::string& vfs) {
    Snapshot snapshot;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        snapshot.Missing = true;
        snapshot.Reason = "there is no store file";
        return snapshot;
    }
    if (const OpenAttempt peek = FromSchema(PeekStoreHeader(file));
        peek.Outcome != OpenOutcome::Ready) {
        snapshot.Outcome = peek.Outcome;
        snapshot.Reason = peek.Reason;
        return snapshot;
    }
    // Without a log beside it the file alone is the last flushed state, and reading it
    // immutable needs no shared-memory file, which a read-only folder could not hold.
    // A log too short for its header holds no commit: it is what a writable open that ran out
    // of room leaves, and the shared-memory file that reading it would need may not fit either.
    std::filesystem::path wal = file;
    wal += "-wal";
    const std::uintmax_t logSize = std::filesystem::file_size(wal, ec);
    const bool hasLog = !ec && logSize >= kLogHeaderSize;
    SqliteConnection connection;
    if (connection.OpenReadOnly(file, vfs, !hasLog) != SQLITE_OK) {
        snapshot.Reason = connection.ErrorMessage();
        return snapshot;
    }
    Harden(connection);
    const OpenAttempt attempt = FromSchema(InspectStoreSchema(connection));
    if (attempt.Outcome != OpenOutcome::Ready) {
        snapshot.Outcome = attempt.Outcome;
        snapshot.Reason = attempt.Reason;
        return snapshot;
    }
    if (std::string error = ReadAllEntries(connection, snapshot.Entries); !error.empty()) {
        snapshot.Reason = std::move(error);
        snapshot.Entries.clear();
        return snapshot;
    }
    snapshot.Outcome = OpenOutcome::Ready;
    return snapshot;
}

}  // namespace Engine::detail
