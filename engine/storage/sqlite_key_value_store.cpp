// The SQLite-backed key-value store: opening (with recovery from unreadable files and a
// fallback when the file cannot be written or read), reads through the changes not yet
// flushed, and Flush, which keeps long texts in pieces so that an edit rewrites only a few.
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
#include "engine/storage/detail/store_quarantine.h"
#include "engine/storage/detail/store_schema.h"
#include "engine/storage/detail/text_pieces.h"

namespace Engine {

using detail::PieceRows;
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

using EntryMap = std::map<std::string, StoredValue, std::less<>>;

// Reads the type and value columns of the current row; a text kept in pieces is read from
// `pieces`. Null with `rc` set when the row cannot be read.
std::optional<StoredValue> DecodeValue(const SqliteStatement& statement, int typeColumn,
                                       int valueColumn, PieceRows& pieces, int& rc) {
    rc = SQLITE_OK;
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
        case detail::kPiecedTextType: {
            std::string text;
            rc = pieces.Read(detail::DecodePieceList(statement.ColumnBytes(valueColumn)), text);
            if (rc != SQLITE_OK) {
                return std::nullopt;
            }
            return StoredValue(std::move(text));
        }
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

// Values compare as stored: a NaN float equals a NaN float.
bool SameValue(const StoredValue& a, const StoredValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return (*fa != *fa && fb != fb) || *fa == fb;
    }
    return a == b;
}

bool SameEntries(const EntryMap& a, const EntryMap& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !SameValue(ia->second, ib->second)) {
            return false;
        }
    }
    return true;
}

// A write-ahead log's header; a shorter log holds no frame.
constexpr std::uintmax_t kLogHeaderSize = 32;
// The page size of new files; files of earlier versions keep theirs.
constexpr std::uintmax_t kPageSize = 16384;

enum class OpenOutcome { Ready, Unreadable, Newer, Failed };

struct OpenAttempt {
    OpenOutcome Outcome = OpenOutcome::Failed;
    std::string Reason;
    // Ready, but an earlier version's store: to be upgraded before it is written.
    bool Older = false;
};

OpenAttempt FromSchema(const detail::SchemaCheck& check) {
    switch (check.State) {
        case detail::SchemaState::Unreadable:
            return {OpenOutcome::Unreadable, check.Reason};
        case detail::SchemaState::Newer:
            return {OpenOutcome::Newer, check.Reason};
        case detail::SchemaState::Failed:
            return {OpenOutcome::Failed, check.Reason};
        default:
            return {OpenOutcome::Ready, {}};
    }
}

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

std::string SyncFolderOf(const std::filesystem::path& file, const StoreOpenOptions& options) {
    const std::filesystem::path folder = file.parent_path();
    return options.SyncFolder ? options.SyncFolder(folder) : detail::SyncFolderEntries(folder);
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

    const detail::SchemaCheck check = detail::InspectStoreSchema(connection);
    if (check.State != detail::SchemaState::Fresh && check.State != detail::SchemaState::Ready &&
        check.State != detail::SchemaState::Older) {
        connection.Close();
        return FromSchema(check);
    }
    // Larger pages than the default 4 KiB: the record is one long value, and each of its pages
    // costs a log frame and a link of the overflow chain rewritten at every save. Only a new
    // file takes the size (before the log is switched on).
    if (check.State == detail::SchemaState::Fresh &&
        connection.Execute("PRAGMA page_size = " + std::to_string(kPageSize)) != SQLITE_OK) {
        std::string error = connection.ErrorMessage();
        connection.Close();
        return {OpenOutcome::Failed, std::move(error)};
    }
    if (std::string error =
            PrepareJournalNames(file, check.State == detail::SchemaState::Fresh, options);
        !error.empty()) {
        connection.Close();
        return {OpenOutcome::Failed, std::move(error)};
    }
    if (std::string error = ConfigureJournal(connection); !error.empty()) {
        connection.Close();
        return {OpenOutcome::Failed, std::move(error)};
    }
    if (check.State == detail::SchemaState::Fresh) {
        if (std::string error = detail::CreateStoreSchema(connection); !error.empty()) {
            connection.Close();
            return {OpenOutcome::Failed, std::move(error)};
        }
    }
    sqlite3_db_config(connection.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {OpenOutcome::Ready, {}, check.State == detail::SchemaState::Older};
}

// Brings an Older store to this version; on failure the connection is closed.
OpenAttempt Upgrade(SqliteConnection& connection) {
    if (std::string error = detail::UpgradeStoreSchema(connection); !error.empty()) {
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
        if (list.ColumnInt(1) == detail::kPiecedTextType && !piecesReady) {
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

struct Snapshot {
    OpenOutcome Outcome = OpenOutcome::Failed;
    std::string Reason;
    bool Missing = false;
    EntryMap Entries;
};

// Reads the whole file without writing anything: not even a lock file or log is created.
Snapshot ReadSnapshot(const std::filesystem::path& file, const std::string& vfs) {
    Snapshot snapshot;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        snapshot.Missing = true;
        snapshot.Reason = "there is no store file";
        return snapshot;
    }
    if (const OpenAttempt peek = FromSchema(detail::PeekStoreHeader(file));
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
    const OpenAttempt attempt = FromSchema(detail::InspectStoreSchema(connection));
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
    std::map<std::string, std::optional<StoredValue>, std::less<>> Pending;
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
    mutable SqliteStatement Begin;
    mutable SqliteStatement Commit;
    mutable SqliteStatement Rollback;
    mutable SqliteStatement Select;
    mutable SqliteStatement Upsert;
    mutable SqliteStatement Remove;
    mutable SqliteStatement RemoveAll;
    mutable SqliteStatement List;
    mutable SqliteStatement DataVersion;
    mutable PieceRows Pieces;

    // The texts in pieces as this connection last committed them, with their pieces, so that the
    // next save of one finds what it can keep without reading it back. Valid while no other
    // connection has written (the data version is the one seen then); dropping it is always safe.
    struct PiecedText {
        std::string Text;
        std::vector<StoredPiece> Pieces;
    };
    std::map<std::string, PiecedText, std::less<>> Texts;
    int64_t TextsVersion = -1;
    // What a commit did to a key: its new pieces, or none when it is no longer kept in pieces.
    struct CommittedKey {
        std::string Key;
        std::optional<std::vector<StoredPiece>> Pieces;
    };

    std::string Quoted() const { return Quote(File); }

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
        if (std::string error = SyncFolderOf(File, Options); !error.empty()) {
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
            {Begin, "BEGIN IMMEDIATE"},
            {Commit, "COMMIT"},
            {Rollback, "ROLLBACK"},
            {Select, "SELECT type, value FROM entries WHERE key = ?1"},
            {Upsert,
             "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
            {Remove, "DELETE FROM entries WHERE key = ?1"},
            {RemoveAll, "DELETE FROM entries"},
            {List, "SELECT key, type, value FROM entries ORDER BY key"},
            {DataVersion, "PRAGMA data_version"},
        };
        for (const Prepared& p : statements) {
            if (p.Statement.Prepare(Connection, p.Sql) != SQLITE_OK) {
                return Connection.ErrorMessage();
            }
        }
        Texts.clear();
        TextsVersion = -1;
        return Pieces.Prepare(Connection);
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
            std::optional<StoredValue> value = DecodeValue(Select, 0, 1, Pieces, rc);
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
            if (std::optional<StoredValue> value = DecodeValue(List, 1, 2, Pieces, readRc)) {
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
        const OpenAttempt attempt = OpenWritable(File, Options, connection);
        if (attempt.Outcome != OpenOutcome::Ready) {
            return attempt.Reason;
        }
        EntryMap current;
        if (std::string error = ReadAllEntries(connection, current); !error.empty()) {
            return error;
        }
        if (!SameEntries(current, Base)) {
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
            if (const OpenAttempt upgraded = Upgrade(connection);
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

    // What the file holds for `key` in pieces, from the texts kept since the last commit or
    // read back. Null when the key is not kept in pieces; SQLite's result in `rc`.
    const PiecedText* StoredPieces(const std::string& key, PiecedText& loaded, int& rc) {
        rc = SQLITE_OK;
        if (auto it = Texts.find(key); it != Texts.end()) {
            return &it->second;
        }
        StatementRun run(Select);
        Select.BindText(1, key);
        rc = Select.Step();
        if (rc != SQLITE_ROW) {
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
            return nullptr;
        }
        rc = SQLITE_OK;
        if (Select.ColumnInt(0) != detail::kPiecedTextType) {
            return nullptr;
        }
        rc = Pieces.Read(detail::DecodePieceList(Select.ColumnBytes(1)), loaded.Text,
                         &loaded.Pieces);
        return rc == SQLITE_OK ? &loaded : nullptr;
    }

    // Stores one pending change; rc is SQLite's result. A long text goes into pieces, keeping
    // those of the stored text that the change left as they were.
    int Write(const std::string& key, const std::optional<StoredValue>& value,
              std::vector<CommittedKey>& committed) {
        PiecedText loaded;
        int rc = SQLITE_OK;
        const PiecedText* stored = PendingDeleteAll ? nullptr : StoredPieces(key, loaded, rc);
        if (rc != SQLITE_OK) {
            return rc;
        }
        const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
        if (text != nullptr && text->size() >= detail::kPiecedTextFrom) {
            const detail::PiecePlan plan =
                stored ? detail::PlanPieces(stored->Text, stored->Pieces, *text)
                       : detail::PlanPieces({}, {}, *text);
            std::vector<int64_t> ids;
            std::vector<StoredPiece> pieces;
            ids.reserve(plan.Pieces.size());
            pieces.reserve(plan.Pieces.size());
            bool changed = stored == nullptr || !plan.Dropped.empty();
            for (const int64_t id : plan.Dropped) {
                if ((rc = Pieces.Remove(id)) != SQLITE_OK) {
                    return rc;
                }
            }
            for (const detail::PlannedPiece& piece : plan.Pieces) {
                int64_t id = piece.Id;
                if (!piece.Kept) {
                    changed = true;
                    rc = Pieces.Insert(std::string_view(*text).substr(piece.Offset, piece.Length),
                                       id);
                    if (rc != SQLITE_OK) {
                        return rc;
                    }
                }
                ids.push_back(id);
                pieces.push_back({id, piece.Length});
            }
            if (changed) {
                const std::string list = detail::EncodePieceList(ids);
                StatementRun run(Upsert);
                Upsert.BindText(1, key);
                Upsert.BindInt(2, detail::kPiecedTextType);
                Upsert.BindBlobUncopied(3, list);
                if ((rc = Upsert.Step()) != SQLITE_DONE) {
                    return rc;
                }
            }
            committed.push_back({key, std::move(pieces)});
            return SQLITE_OK;
        }
        if (stored != nullptr) {
            for (const StoredPiece& piece : stored->Pieces) {
                if ((rc = Pieces.Remove(piece.Id)) != SQLITE_OK) {
                    return rc;
                }
            }
        }
        SqliteStatement& statement = value ? Upsert : Remove;
        StatementRun run(statement);
        statement.BindText(1, key);
        if (value) {
            BindValue(statement, 2, 3, *value);
        }
        if ((rc = statement.Step()) != SQLITE_DONE) {
            return rc;
        }
        committed.push_back({key, std::nullopt});
        return SQLITE_OK;
    }

    // Writes every pending change in one transaction. Empty on success, else the error, with
    // the transaction rolled back and the changes still pending. `committed` tells what became
    // of each key, for the texts kept in pieces.
    std::string Commit_(bool& diskFull, std::vector<CommittedKey>& committed) {
        // `rc`: a failure found here rather than by SQLite (a missing piece), which has none.
        auto fail = [&](int rc = SQLITE_OK) {
            const int code = sqlite3_extended_errcode(Connection.Handle());
            diskFull = (code & 0xff) == SQLITE_FULL;
            std::string error = code == SQLITE_OK && rc != SQLITE_OK ? sqlite3_errstr(rc)
                                                                     : Connection.ErrorMessage();
            if (Connection.InTransaction()) {
                StatementRun run(Rollback);
                Rollback.Step();
            }
            // Whatever the rolled back transaction did, the kept texts may no longer match.
            Texts.clear();
            TextsVersion = -1;
            committed.clear();
            return error;
        };
        {
            StatementRun run(Begin);
            if (Begin.Step() != SQLITE_DONE) {
                return fail();
            }
        }
        int64_t version = -1;
        {
            StatementRun run(DataVersion);
            if (DataVersion.Step() != SQLITE_ROW) {
                return fail();
            }
            version = DataVersion.ColumnInt(0);
        }
        if (version != TextsVersion || PendingDeleteAll) {
            // Another connection wrote since: what it left is read back where needed.
            Texts.clear();
        }
        if (PendingDeleteAll) {
            StatementRun run(RemoveAll);
            if (RemoveAll.Step() != SQLITE_DONE || Pieces.RemoveAll() != SQLITE_OK) {
                return fail();
            }
        }
        for (const auto& [key, value] : Pending) {
            if (const int rc = Write(key, value, committed); rc != SQLITE_OK) {
                return fail(rc);
            }
        }
        StatementRun run(Commit);
        if (Commit.Step() != SQLITE_DONE) {
            return fail();
        }
        // This connection's own commits leave its data version as it was.
        TextsVersion = version;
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
        Snapshot snapshot = ReadSnapshot(file, options.Vfs);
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

    OpenAttempt attempt = FromSchema(detail::PeekStoreHeader(file));
    if (attempt.Outcome == OpenOutcome::Ready) {
        attempt = OpenWritable(file, options, state->Connection);
    }
    if (attempt.Outcome == OpenOutcome::Unreadable) {
        // A read that failed once can look like damage; only a second look decides.
        attempt = OpenWritable(file, options, state->Connection);
    }
    if (attempt.Outcome == OpenOutcome::Newer) {
        Log::Error("Store file " + Quote(file) + " was " + attempt.Reason +
                   "; it is left untouched. Update the game to go on with it.");
        return refuse(StoreRefusal::Newer);
    }
    if (attempt.Outcome == OpenOutcome::Unreadable) {
        const std::string reason = attempt.Reason;
        // A wall-clock date in a file name for people to read, not game time.
        const detail::MoveAsideResult moved =
            detail::MoveStoreFileAside(file, std::chrono::system_clock::now());
        if (!moved.Error.empty()) {
            Log::Error("Store file " + Quote(file) + " is not a readable store (" + reason +
                       ") and " + moved.Error + "; the store was not opened");
            return refuse(StoreRefusal::Failed);
        }
        attempt = OpenWritable(file, options, state->Connection);
        if (attempt.Outcome != OpenOutcome::Ready) {
            Log::Error("Store file " + Quote(file) + " is not a readable store (" + reason +
                       "); moved it to " + Quote(moved.MovedTo) +
                       " but could not create a fresh store: " + attempt.Reason);
            return refuse(StoreRefusal::Failed);
        }
        Log::Error("Store file " + Quote(file) + " is not a readable store (" + reason +
                   "); moved it to " + Quote(moved.MovedTo) + " and started a fresh store");
    }
    if (attempt.Outcome == OpenOutcome::Ready && attempt.Older) {
        attempt = Upgrade(state->Connection);
    }
    if (attempt.Outcome == OpenOutcome::Failed) {
        // Nothing is moved or written: read what can be read and try writing at each flush.
        Snapshot snapshot = ReadSnapshot(file, options.Vfs);
        if (snapshot.Outcome == OpenOutcome::Ready) {
            state->Access = StoreAccess::ReadOnly;
            state->Base = std::move(snapshot.Entries);
            Log::Error("Store file " + Quote(file) + " cannot be written (" + attempt.Reason +
                       "): the saved game is played, but progress is not saved until it can "
                       "be; saving tries again each time");
        } else if (snapshot.Outcome == OpenOutcome::Newer) {
            Log::Error("Store file " + Quote(file) + " was " + snapshot.Reason +
                       "; it is left untouched. Update the game to go on with it.");
            return refuse(StoreRefusal::Newer);
        } else {
            state->Access = StoreAccess::InMemory;
            Log::Error("Could not open store file " + Quote(file) + " (" + attempt.Reason +
                       (snapshot.Missing ? std::string() : "; reading it: " + snapshot.Reason) +
                       "): it is left untouched and progress lives in memory; saving tries "
                       "again each time");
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
    std::vector<State::CommittedKey> committed;
    [[maybe_unused]] const bool changed = !s.Pending.empty() || s.PendingDeleteAll;
    if (s.Pending.empty() && !s.PendingDeleteAll) {
        // Only the folder sync of an earlier commit is left to do.
    } else if (std::string error = s.Commit_(diskFull, committed); !error.empty()) {
        s.LastFlushOk = false;
        s.Failures.Failed("Could not save to store " + s.Quoted() + ": " +
                              (diskFull ? "disk full (" + error + ")" : error) +
                              "; the game keeps the changes and tries again at the next save",
                          diskFull);
        return false;
    }
    for (State::CommittedKey& c : committed) {
        if (!c.Pieces) {
            s.Texts.erase(c.Key);
            continue;
        }
        State::PiecedText& kept = s.Texts[c.Key];
        kept.Text = std::move(std::get<std::string>(*s.Pending.find(c.Key)->second));
        kept.Pieces = std::move(*c.Pieces);
    }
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
