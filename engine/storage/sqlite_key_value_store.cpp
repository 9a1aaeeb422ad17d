// The SQLite-backed key-value store: opening (with recovery from unreadable files and a
// fallback when the file cannot be written or read), reads through the changes not yet
// flushed, and Flush, which keeps long texts in pieces so that an edit rewrites only a few.
// Opening a file is detail/store_opening.cpp, a value's row form detail/store_value_codec.cpp.
#include "engine/storage/sqlite_key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/log.h"
#include "engine/storage/detail/flush_failure_report.h"
#include "engine/storage/detail/folder_sync.h"
#include "engine/storage/detail/piece_rows.h"
#include "engine/storage/detail/sqlite_handle.h"
#include "engine/storage/detail/store_flush_writer.h"
#include "engine/storage/detail/store_opening.h"
#include "engine/storage/detail/store_quarantine.h"
#include "engine/storage/detail/store_schema.h"
#include "engine/storage/detail/store_value_codec.h"
#include "engine/storage/detail/text_pieces.h"

namespace Engine {

using detail::EntryMap;
using detail::OpenAttempt;
using detail::OpenOutcome;
using detail::PieceRows;
using detail::Snapshot;
using detail::SqliteConnection;
using detail::SqliteStatement;
using detail::StatementRun;
using detail::StoredPiece;

namespace {

std::string Quote(const std::filesystem::path& file) {
    return "\"" + file.string() + "\"";
}

std::string KeyText(std::string_view key) {
    return "key \"" + std::string(key) + "\"";
}

}  // namespace

struct SqliteKeyValueStore::State {
    std::filesystem::path File;
    StoreOpenOptions Options;
    StoreAccess Access = StoreAccess::Writable;
    bool LastFlushOk = true;
    // InMemory or ReadOnly: what the file held when it was read (nothing for InMemory).
    EntryMap Base;
    // InMemory: the file turned out to hold a game this run never read; it is never written.
    bool KeepAway = false;
    // Every change since the last successful Flush: a value, or nothing for a deleted key.
    detail::FlushWriter::Changes Pending;
    bool PendingDeleteAll = false;
    detail::FlushFailureReport Failures;
    // The store file and its log as they were when the folder was last synced; a commit into
    // a file the folder has not been synced for since it was made is not durable yet.
    detail::FileIdentity SyncedFile;
    detail::FileIdentity SyncedLog;
    bool FolderUnsynced = true;

    SqliteConnection Connection;
    // Declared after the connection: destroyed, and so finalized, before it closes.
    // Mutable: a read steps a statement but changes nothing in the store.
    mutable SqliteStatement Select;
    mutable SqliteStatement List;
    mutable PieceRows Pieces;
    detail::FlushWriter Writer;

    std::string Quoted() const { return Quote(File); }

    // Opening, when the file is not a readable store: it is moved aside and a fresh store
    // started in its place. The fresh store's attempt, or nothing (the error logged) when the
    // file could not be moved or no store made.
    std::optional<OpenAttempt> ReplaceUnreadable(const std::string& reason) {
        // A wall-clock date in a file name for people to read, not game time.
        const detail::MoveAsideResult moved =
            detail::MoveStoreFileAside(File, std::chrono::system_clock::now());
        if (!moved.Error.empty()) {
            Log::Error("Store file " + Quoted() + " is not a readable store (" + reason + ") and " +
                       moved.Error + "; the store was not opened");
            return std::nullopt;
        }
        OpenAttempt attempt = detail::OpenWritable(File, Options, Connection);
        if (attempt.Outcome != OpenOutcome::Ready) {
            Log::Error("Store file " + Quoted() + " is not a readable store (" + reason +
                       "); moved it to " + Quote(moved.MovedTo) +
                       " but could not create a fresh store: " + attempt.Reason);
            return std::nullopt;
        }
        Log::Error("Store file " + Quoted() + " is not a readable store (" + reason +
                   "); moved it to " + Quote(moved.MovedTo) + " and started a fresh store");
        return attempt;
    }

    // Opening, when the file cannot be written (`reason`): nothing is moved or written; what
    // can be read is played (ReadOnly), else progress lives in memory (InMemory), and each
    // flush tries writing again. False, the file left untouched, when a newer version wrote it.
    bool FallBackToReading(const std::string& reason) {
        Snapshot snapshot = detail::ReadSnapshot(File, Options.Vfs);
        if (snapshot.Outcome == OpenOutcome::Ready) {
            Access = StoreAccess::ReadOnly;
            Base = std::move(snapshot.Entries);
            Log::Error("Store file " + Quoted() + " cannot be written (" + reason +
                       "): the saved game is played, but progress is not saved until it can "
                       "be; saving tries again each time");
            return true;
        }
        if (snapshot.Outcome == OpenOutcome::Newer) {
            Log::Error("Store file " + Quoted() + " was " + snapshot.Reason +
                       "; it is left untouched. Update the game to go on with it.");
            return false;
        }
        Access = StoreAccess::InMemory;
        Log::Error("Could not open store file " + Quoted() + " (" + reason +
                   (snapshot.Missing ? std::string() : "; reading it: " + snapshot.Reason) +
                   "): it is left untouched and progress lives in memory; saving tries "
                   "again each time");
        return true;
    }

    std::filesystem::path LogFile() const {
        std::filesystem::path log = File;
        log += "-wal";
        return log;
    }

    // Folds the log into the file once it is larger than the file (or the bound, for a small
    // file): a save then costs one sync most of the time, and the log no more than the file's
    // size and one save. Waits for nobody; a fold that cannot be done now is done later.
    void FoldLogIfLarge() {
        std::error_code ec;
        const std::uintmax_t log = std::filesystem::file_size(LogFile(), ec);
        if (ec) {
            return;
        }
        const std::uintmax_t file = std::filesystem::file_size(File, ec);
        if (!ec && log > std::max(SqliteKeyValueStore::kLogBound, file)) {
            sqlite3_wal_checkpoint_v2(Connection.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                      nullptr, nullptr);
        }
    }

    // Syncs the folder when a store file is new since the last sync. Empty on success.
    std::string SyncFolderIfNew() {
        const detail::FileIdentity file = detail::IdentityOf(File);
        const detail::FileIdentity log = detail::IdentityOf(LogFile());
        if (!FolderUnsynced && file == SyncedFile && log == SyncedLog) {
            return {};
        }
        if (std::string error = detail::SyncFolderOf(File, Options); !error.empty()) {
            FolderUnsynced = true;
            return error;
        }
        FolderUnsynced = false;
        SyncedFile = file;
        SyncedLog = log;
        return {};
    }

    // Empty on success, else the error.
    std::string PrepareStatements() {
        struct Prepared {
            SqliteStatement& Statement;
            std::string_view Sql;
        };
        const Prepared statements[] = {
            {Select, "SELECT type, value FROM entries WHERE key = ?1"},
            {List, "SELECT key, type, value FROM entries ORDER BY key"},
        };
        for (const Prepared& p : statements) {
            if (p.Statement.Prepare(Connection, p.Sql) != SQLITE_OK) {
                return Connection.ErrorMessage();
            }
        }
        if (std::string error = Pieces.Prepare(Connection); !error.empty()) {
            return error;
        }
        return Writer.Prepare(Connection, Select, Pieces);
    }

    // The value the file (or what was read of it) holds, ignoring pending changes.
    std::optional<StoredValue> BaseFind(std::string_view key) const {
        if (Access != StoreAccess::Writable) {
            auto it = Base.find(key);
            return it != Base.end() ? std::optional<StoredValue>(it->second) : std::nullopt;
        }
        StatementRun run(Select);
        Select.BindText(1, key);
        int rc = Select.Step();
        if (rc == SQLITE_ROW) {
            std::optional<StoredValue> value = detail::DecodeValue(Select, 0, 1, Pieces, rc);
            if (value || rc == SQLITE_OK) {
                return value;
            }
        }
        if (rc != SQLITE_DONE) {
            Log::Error("Could not read " + KeyText(key) + " from store " + Quoted() + ": " +
                       sqlite3_errstr(rc));
        }
        return std::nullopt;
    }

    EntryMap BaseEntries() const {
        if (Access != StoreAccess::Writable) {
            return Base;
        }
        EntryMap entries;
        StatementRun run(List);
        int rc = SQLITE_OK;
        while ((rc = List.Step()) == SQLITE_ROW) {
            int readRc = SQLITE_OK;
            if (std::optional<StoredValue> value =
                    detail::DecodeValue(List, 1, 2, Pieces, readRc)) {
                entries.insert_or_assign(List.ColumnText(0), std::move(*value));
            } else if (readRc != SQLITE_OK) {
                Log::Error("Could not read " + KeyText(List.ColumnText(0)) + " from store " +
                           Quoted() + ": " + sqlite3_errstr(readRc));
            }
        }
        if (rc != SQLITE_DONE) {
            Log::Error("Could not read the list of keys from store " + Quoted() + ": " +
                       Connection.ErrorMessage());
        }
        return entries;
    }

    // ReadOnly or InMemory: opens the file for writing if it now can be, and it still holds
    // what this run read of it. Empty on success, else why not.
    std::string Attach() {
        if (KeepAway) {
            return "this run did not start from the saved game now in the file";
        }
        SqliteConnection connection;
        const OpenAttempt attempt = detail::OpenWritable(File, Options, connection);
        if (attempt.Outcome != OpenOutcome::Ready) {
            return attempt.Reason;
        }
        EntryMap current;
        if (std::string error = detail::ReadAllEntries(connection, current); !error.empty()) {
            return error;
        }
        if (!detail::SameEntries(current, Base)) {
            if (Access == StoreAccess::InMemory) {
                KeepAway = true;
                Log::ForPlayer("Store file " + Quoted() +
                               " can be read again, but this run started without the game saved in "
                               "it. It is left as it is and this run's progress is not saved; "
                               "restart the game to go on with the saved game.");
            }
            return "the file changed since it was read";
        }
        if (attempt.Older) {
            if (const OpenAttempt upgraded = detail::Upgrade(connection);
                upgraded.Outcome != OpenOutcome::Ready) {
                return upgraded.Reason;
            }
        }
        Connection = std::move(connection);
        if (std::string error = PrepareStatements(); !error.empty()) {
            Connection.Close();
            return error;
        }
        Access = StoreAccess::Writable;
        Base.clear();
        Log::Info("Store file " + Quoted() + " can be written again; progress is saved again");
        return {};
    }
};

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& file,
                                                               const StoreOpenOptions& options,
                                                               StoreRefusal* refusal) {
    auto refuse = [&](StoreRefusal why) {
        if (refusal != nullptr) {
            *refusal = why;
        }
        return nullptr;
    };
    if (refusal != nullptr) {
        *refusal = StoreRefusal::None;
    }
    auto state = std::make_unique<State>();
    state->File = file;
    state->Options = options;
    state->Failures = detail::FlushFailureReport(options.FailureReportInterval);

    if (options.ReadOnly) {
        Snapshot snapshot = detail::ReadSnapshot(file, options.Vfs);
        if (snapshot.Outcome != OpenOutcome::Ready) {
            Log::Error("Could not read store file " + Quote(file) + ": " + snapshot.Reason);
            return refuse(snapshot.Missing                         ? StoreRefusal::Missing
                          : snapshot.Outcome == OpenOutcome::Newer ? StoreRefusal::Newer
                                                                   : StoreRefusal::Failed);
        }
        state->Access = StoreAccess::ReadOnly;
        state->Base = std::move(snapshot.Entries);
        return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(std::move(state)));
    }

    OpenAttempt attempt = detail::FromSchema(detail::PeekStoreHeader(file));
    if (attempt.Outcome == OpenOutcome::Ready) {
        attempt = detail::OpenWritable(file, options, state->Connection);
    }
    if (attempt.Outcome == OpenOutcome::Unreadable) {
        // A read that failed once can look like damage; only a second look decides.
        attempt = detail::OpenWritable(file, options, state->Connection);
    }
    if (attempt.Outcome == OpenOutcome::Newer) {
        Log::Error("Store file " + Quote(file) + " was " + attempt.Reason +
                   "; it is left untouched. Update the game to go on with it.");
        return refuse(StoreRefusal::Newer);
    }
    if (attempt.Outcome == OpenOutcome::Unreadable) {
        std::optional<OpenAttempt> fresh = state->ReplaceUnreadable(attempt.Reason);
        if (!fresh) {
            return refuse(StoreRefusal::Failed);
        }
        attempt = std::move(*fresh);
    }
    if (attempt.Outcome == OpenOutcome::Ready && attempt.Older) {
        attempt = detail::Upgrade(state->Connection);
    }
    if (attempt.Outcome == OpenOutcome::Failed) {
        if (!state->FallBackToReading(attempt.Reason)) {
            return refuse(StoreRefusal::Newer);
        }
        return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(std::move(state)));
    }

    if (std::string error = state->PrepareStatements(); !error.empty()) {
        Log::Error("Could not open store file " + Quote(file) + ": " + error);
        return refuse(StoreRefusal::Failed);
    }
    return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(std::move(state)));
}

SqliteKeyValueStore::SqliteKeyValueStore(std::unique_ptr<State> state) : _state(std::move(state)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // Whatever Flush cannot commit is lost with the process, as in any crash.
    Flush();
}

const std::filesystem::path& SqliteKeyValueStore::File() const {
    return _state->File;
}

StoreAccess SqliteKeyValueStore::Access() const {
    return _state->Access;
}

bool SqliteKeyValueStore::LastFlushSucceeded() const {
    return _state->LastFlushOk;
}

bool SqliteKeyValueStore::Saving() const {
    return _state->Access == StoreAccess::Writable && _state->LastFlushOk;
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    return Find(key).has_value();
}

std::optional<StoredValue> SqliteKeyValueStore::Find(std::string_view key) const {
    if (auto it = _state->Pending.find(key); it != _state->Pending.end()) {
        return it->second;
    }
    if (_state->PendingDeleteAll) {
        return std::nullopt;
    }
    return _state->BaseFind(key);
}

void SqliteKeyValueStore::Set(std::string_view key, StoredValue value) {
    auto& pending = _state->Pending;
    if (auto it = pending.find(key); it != pending.end()) {
        it->second = std::move(value);
    } else {
        pending.emplace(std::string(key), std::move(value));
    }
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    auto& pending = _state->Pending;
    if (auto it = pending.find(key); it != pending.end()) {
        it->second.reset();
    } else {
        pending.emplace(std::string(key), std::nullopt);
    }
}

void SqliteKeyValueStore::DeleteAll() {
    _state->Pending.clear();
    _state->PendingDeleteAll = true;
}

bool SqliteKeyValueStore::Flush() {
    State& s = *_state;
    const bool committedUnsynced =
        s.Access == StoreAccess::Writable && s.FolderUnsynced && !s.LastFlushOk;
    if (s.Pending.empty() && !s.PendingDeleteAll && !committedUnsynced) {
        return true;
    }
    if (s.Options.ReadOnly) {
        s.LastFlushOk = false;
        s.Failures.Failed("Could not save to store " + s.Quoted() + ": it was opened read-only",
                          false);
        return false;
    }
    if (s.Access != StoreAccess::Writable) {
        if (std::string why = s.Attach(); !why.empty()) {
            s.LastFlushOk = false;
            s.Failures.Failed("Could not save to store " + s.Quoted() + ": " + why +
                                  "; the game goes on and tries again at the next save",
                              false);
            return false;
        }
    }
    if (!s.LastFlushOk) {
        // The failure may have been a full disk with a log the last checkpoint could not
        // fold: folding it now lets this commit reuse the log's room. It waits for nobody.
        sqlite3_wal_checkpoint_v2(s.Connection.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                  nullptr, nullptr);
    }
    bool diskFull = false;
    [[maybe_unused]] const bool changed = !s.Pending.empty() || s.PendingDeleteAll;
    if (s.Pending.empty() && !s.PendingDeleteAll) {
        // Only the folder sync of an earlier commit is left to do.
    } else if (std::string error = s.Writer.Commit(s.Pending, s.PendingDeleteAll, diskFull);
               !error.empty()) {
        s.LastFlushOk = false;
        s.Failures.Failed("Could not save to store " + s.Quoted() + ": " +
                              (diskFull ? "disk full (" + error + ")" : error) +
                              "; the game keeps the changes and tries again at the next save",
                          diskFull);
        return false;
    }
    s.Writer.KeepCommittedTexts(s.Pending);
    s.Pending.clear();
    s.PendingDeleteAll = false;
    s.FoldLogIfLarge();
    if (std::string error = s.SyncFolderIfNew(); !error.empty()) {
        // Committed, but a power cut could still take the files' names and the saves in them.
        s.LastFlushOk = false;
        s.Failures.Failed("Could not save to store " + s.Quoted() + ": " + error +
                              "; the game tries again at the next save",
                          false);
        return false;
    }
    s.LastFlushOk = true;
    s.Failures.Succeeded("store " + s.Quoted());
#ifdef __EMSCRIPTEN__
    if (changed) {
        detail::WriteBackBrowserStorage();
    }
#endif
    return true;
}

std::vector<StoredEntry> SqliteKeyValueStore::Entries() const {
    EntryMap entries;
    if (!_state->PendingDeleteAll) {
        entries = _state->BaseEntries();
    }
    for (const auto& [key, value] : _state->Pending) {
        if (value) {
            entries.insert_or_assign(key, *value);
        } else {
            entries.erase(key);
        }
    }
    std::vector<StoredEntry> list;
    list.reserve(entries.size());
    for (auto& [key, value] : entries) {
        list.push_back({key, std::move(value)});
    }
    return list;
}

}  // namespace Engine
