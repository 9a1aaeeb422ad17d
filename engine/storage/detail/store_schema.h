// The one table of a store file: telling a fresh, a usable and an unreadable file apart, and
// creating the table in a fresh one.
#pragma once

#include <filesystem>
#include <string>

namespace Engine::detail {

class SqliteConnection;

enum class SchemaState {
    Fresh,       // an empty database (a new or zero-length file): needs CreateStoreSchema
    Ready,       // holds our table, intact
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

// Creates the table and stamps the file as ours, in one transaction. Empty on success, else
// the error.
std::string CreateStoreSchema(SqliteConnection& connection);

}  // namespace Engine::detail
