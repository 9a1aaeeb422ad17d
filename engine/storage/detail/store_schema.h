// The tables of a store file: telling a fresh, a usable and an unreadable file apart, creating
// the tables in a fresh one and upgrading an earlier version's.
#pragma once

#include <filesystem>
#include <string>

namespace Engine::detail {

class SqliteConnection;

enum class SchemaState {
    Fresh,       // an empty database (a new or zero-length file): needs CreateStoreSchema
    Ready,       // holds our tables, intact
    Older,       // an earlier version's store, intact: read as it is, upgraded before writing
    Unreadable,  // not a database, damaged, or another schema: to be moved aside
    Newer,       // our store, written by a newer version: to be left alone
    Failed,      // could not be looked at (locked, I/O error): the file must be left alone
};

struct SchemaCheck {
    SchemaState State;
    std::string Reason;  // why, for every state but Fresh and Ready
};

// Reads only; safe on any file.
SchemaCheck InspectStoreSchema(SqliteConnection& connection);

// Reads the file's header without SQLite, which would create its log files beside it: Newer
// when it is our store stamped with a newer version, else Ready (nothing known yet).
SchemaCheck PeekStoreHeader(const std::filesystem::path& file);

// Creates the tables and stamps the file as ours, in one transaction. Empty on success, else
// the error.
std::string CreateStoreSchema(SqliteConnection& connection);

// Upgrades an Older store to this version in one transaction, every entry kept as it was.
// Empty on success, else the error.
std::string UpgradeStoreSchema(SqliteConnection& connection);

}  // namespace Engine::detail
