// Opening a store file: for writing (creating or upgrading the tables, the log and its names
// made durable first), or reading the whole file without writing anything, with the outcome
// the caller's fallbacks go by.
#pragma once

#include <filesystem>
#include <string>

#include "engine/storage/detail/sqlite_handle.h"
#include "engine/storage/detail/store_schema.h"
#include "engine/storage/detail/store_value_codec.h"
#include "engine/storage/sqlite_key_value_store.h"

namespace Engine::detail {

enum class OpenOutcome { Ready, Unreadable, Newer, Failed };

struct OpenAttempt {
    OpenOutcome Outcome = OpenOutcome::Failed;
    std::string Reason;
    // Ready, but an earlier version's store: to be upgraded before it is written.
    bool Older = false;
};

// What a look at the tables means for opening: Ready for a fresh, usable or older store.
OpenAttempt FromSchema(const SchemaCheck& check);

// Makes the names in the file's folder durable, by the options' model of the disk if it has
// one. Empty on success, else the reason.
std::string SyncFolderOf(const std::filesystem::path& file, const StoreOpenOptions& options);

// Opens the file for writing, hardened against its content: a fresh one gets its page size,
// log and tables, the names of its log files are made durable before anything is written, and
// an unreadable, newer or locked file is closed again as found.
OpenAttempt OpenWritable(const std::filesystem::path& file, const StoreOpenOptions& options,
                         SqliteConnection& connection);

// Brings an Older store to this version; on failure the connection is closed.
OpenAttempt Upgrade(SqliteConnection& connection);

// Every entry of an open, inspected connection. Empty on success, else the error.
std::string ReadAllEntries(SqliteConnection& connection, EntryMap& entries);

struct Snapshot {
    OpenOutcome Outcome = OpenOutcome::Failed;
    std::string Reason;
    bool Missing = false;
    EntryMap Entries;
};

// Reads the whole file without writing anything: not even a lock file or log is created.
Snapshot ReadSnapshot(const std::filesystem::path& file, const std::string& vfs);

}  // namespace Engine::detail
