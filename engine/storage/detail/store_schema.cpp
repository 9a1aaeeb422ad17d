// Schema inspection and creation of the store file.
#include "engine/storage/detail/store_schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/storage/detail/piece_rows.h"
#include "engine/storage/detail/sqlite_handle.h"

namespace Engine::detail {
namespace {

// Stamped into the file header so a database of any other program is recognised as foreign.
constexpr int64_t kApplicationId = 0x56544B56;  // "VTKV"
constexpr int64_t kSchemaVersion = 2;

// Version 1: one table. Its files are still read, and upgraded when opened for writing.
// The type column holds the StoredType number. The CHECK keeps each row's value in the
// storage class its type reads back; a float NaN is bound as NULL by SQLite, so NULL is a float.
// WITHOUT ROWID: the key is the only way rows are reached.
constexpr std::string_view kCreateTableV1 =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, "
    "CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    " OR (type = 1 AND typeof(value) IN ('real', 'null'))"
    " OR (type = 2 AND typeof(value) = 'text'))) WITHOUT ROWID";

// Version 2 adds type 3, a long text kept in rows of `pieces`: the value lists their ids in
// order. Saving such a text after an edit rewrites the pieces around the edit, not the whole
// text as one long value would be.
constexpr std::string_view kCreateTable =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, "
    "CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    " OR (type = 1 AND typeof(value) IN ('real', 'null'))"
    " OR (type = 2 AND typeof(value) = 'text')"
    " OR (type = 3 AND typeof(value) = 'blob' AND length(value) % 8 = 0))) WITHOUT ROWID";
constexpr std::string_view kCreatePieces =
    "CREATE TABLE pieces (id INTEGER PRIMARY KEY, bytes BLOB NOT NULL)";

// Constants only; no outside text ever reaches these statements.
constexpr std::string_view kStampFile =
    "PRAGMA application_id = 1448364886; PRAGMA user_version = 2;";
static_assert(kApplicationId == 1448364886);
static_assert(kSchemaVersion == 2);

struct SchemaRow {
    std::string Type;
    std::string Name;
    std::string Sql;
};

SchemaCheck FromError(const SqliteConnection& connection, int rc) {
    return {IsUnreadableFileCode(rc) ? SchemaState::Unreadable : SchemaState::Failed,
            connection.ErrorMessage()};
}

// Runs a statement that answers one integer (a pragma); rc is SQLite's result.
int QueryInteger(const SqliteConnection& connection, std::string_view sql, int64_t& out) {
    SqliteStatement statement;
    int rc = statement.Prepare(connection, sql);
    if (rc != SQLITE_OK) {
        return rc;
    }
    StatementRun run(statement);
    rc = statement.Step();
    if (rc != SQLITE_ROW) {
        return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    }
    out = statement.ColumnInt(0);
    return SQLITE_OK;
}

int ReadSchemaRows(const SqliteConnection& connection, std::vector<SchemaRow>& rows) {
    SqliteStatement statement;
    int rc = statement.Prepare(connection, "SELECT type, name, sql FROM sqlite_schema");
    if (rc != SQLITE_OK) {
        return rc;
    }
    StatementRun run(statement);
    while ((rc = statement.Step()) == SQLITE_ROW) {
        rows.push_back({statement.ColumnText(0), statement.ColumnText(1), statement.ColumnText(2)});
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// quick_check walks every page and checks NOT NULL and CHECK constraints; the store is small
// (settings and one progress record), so this costs little at start-up.
SchemaCheck CheckIntegrity(const SqliteConnection& connection) {
    SqliteStatement statement;
    int rc = statement.Prepare(connection, "PRAGMA quick_check");
    if (rc != SQLITE_OK) {
        return FromError(connection, rc);
    }
    StatementRun run(statement);
    std::string firstProblem;
    while ((rc = statement.Step()) == SQLITE_ROW) {
        std::string line = statement.ColumnText(0);
        if (line != "ok" && firstProblem.empty()) {
            firstProblem = std::move(line);
        }
    }
    if (rc != SQLITE_DONE) {
        return FromError(connection, rc);
    }
    if (!firstProblem.empty()) {
        // A page that could not be read is reported as a line too; that is an I/O error, not
        // damage.
        if (firstProblem.find("unable to get the page") != std::string::npos) {
            return {SchemaState::Failed, "a read failed: " + firstProblem};
        }
        return {SchemaState::Unreadable, "damaged: " + firstProblem};
    }
    return {SchemaState::Ready, {}};
}

// Every long text's pieces are there, each used once: a text that lost a piece cannot be read.
SchemaCheck CheckPieces(const SqliteConnection& connection) {
    SqliteStatement lists;
    SqliteStatement piece;
    int rc = lists.Prepare(connection, "SELECT key, value FROM entries WHERE type = 3");
    if (rc == SQLITE_OK) {
        rc = piece.Prepare(connection, "SELECT 1 FROM pieces WHERE id = ?1");
    }
    if (rc != SQLITE_OK) {
        return FromError(connection, rc);
    }
    StatementRun run(lists);
    std::unordered_set<int64_t> used;
    while ((rc = lists.Step()) == SQLITE_ROW) {
        for (const int64_t id : DecodePieceList(lists.ColumnBytes(1))) {
            StatementRun look(piece);
            piece.BindInt(1, id);
            rc = piece.Step();
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                return FromError(connection, rc);
            }
            if (rc == SQLITE_DONE || !used.insert(id).second) {
                return {SchemaState::Unreadable, "damaged: a piece of the value of key \"" +
                                                     lists.ColumnText(0) +
                                                     "\" is missing or used twice"};
            }
        }
    }
    if (rc != SQLITE_DONE) {
        return FromError(connection, rc);
    }
    return {SchemaState::Ready, {}};
}

SchemaCheck NewerVersion(int64_t version) {
    return {SchemaState::Newer, "written by a newer version of the game (store version " +
                                    std::to_string(version) + ", this build reads version " +
                                    std::to_string(kSchemaVersion) + ")"};
}

}  // namespace

SchemaCheck PeekStoreHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[100] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        return {SchemaState::Ready, {}};
    }
    auto number = [&](int at) {
        return static_cast<int64_t>((uint32_t{header[at]} << 24) |
                                    (uint32_t{header[at + 1]} << 16) |
                                    (uint32_t{header[at + 2]} << 8) | uint32_t{header[at + 3]});
    };
    const int64_t version = number(60);  // the header's user version
    if (number(68) == kApplicationId && version > kSchemaVersion) {
        return NewerVersion(version);
    }
    return {SchemaState::Ready, {}};
}

SchemaCheck InspectStoreSchema(SqliteConnection& connection) {
    int64_t applicationId = 0;
    int64_t version = 0;
    std::vector<SchemaRow> rows;
    int rc = QueryInteger(connection, "PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) {
        rc = QueryInteger(connection, "PRAGMA user_version", version);
    }
    if (rc == SQLITE_OK) {
        rc = ReadSchemaRows(connection, rows);
    }
    if (rc != SQLITE_OK) {
        return FromError(connection, rc);
    }
    if (applicationId == 0 && version == 0 && rows.empty()) {
        return {SchemaState::Fresh, {}};
    }
    if (applicationId != kApplicationId) {
        return {SchemaState::Unreadable, "a database of another kind"};
    }
    if (version > kSchemaVersion) {
        return NewerVersion(version);
    }
    if (version == 1) {
        if (rows.size() != 1 || rows[0].Type != "table" || rows[0].Name != "entries" ||
            rows[0].Sql != kCreateTableV1) {
            return {SchemaState::Unreadable, "unexpected tables"};
        }
        SchemaCheck check = CheckIntegrity(connection);
        if (check.State == SchemaState::Ready) {
            check.State = SchemaState::Older;
        }
        return check;
    }
    if (version != kSchemaVersion) {
        return {SchemaState::Unreadable, "schema version " + std::to_string(version) +
                                             ", this build reads version " +
                                             std::to_string(kSchemaVersion)};
    }
    std::sort(rows.begin(), rows.end(),
              [](const SchemaRow& a, const SchemaRow& b) { return a.Name < b.Name; });
    if (rows.size() != 2 || rows[0].Type != "table" || rows[0].Name != "entries" ||
        rows[0].Sql != kCreateTable || rows[1].Type != "table" || rows[1].Name != "pieces" ||
        rows[1].Sql != kCreatePieces) {
        return {SchemaState::Unreadable, "unexpected tables"};
    }
    SchemaCheck check = CheckIntegrity(connection);
    if (check.State == SchemaState::Ready) {
        check = CheckPieces(connection);
    }
    return check;
}

namespace {

// Runs fixed statements in one transaction. Empty on success, else the error.
std::string RunInTransaction(SqliteConnection& connection,
                             std::initializer_list<std::string_view> statements) {
    int rc = connection.Execute("BEGIN IMMEDIATE");
    for (auto it = statements.begin(); rc == SQLITE_OK && it != statements.end(); ++it) {
        rc = connection.Execute(*it);
    }
    if (rc == SQLITE_OK) {
        rc = connection.Execute("COMMIT");
    }
    if (rc != SQLITE_OK) {
        std::string error = connection.ErrorMessage();
        if (connection.InTransaction()) {
            connection.Execute("ROLLBACK");
        }
        return error;
    }
    return {};
}

}  // namespace

std::string CreateStoreSchema(SqliteConnection& connection) {
    return RunInTransaction(connection, {kCreateTable, kCreatePieces, kStampFile});
}

std::string UpgradeStoreSchema(SqliteConnection& connection) {
    // One transaction: a crash leaves the old version whole or the new one.
    return RunInTransaction(connection,
                            {"ALTER TABLE entries RENAME TO entries_v1", kCreateTable,
                             "INSERT INTO entries (key, type, value) "
                             "SELECT key, type, value FROM entries_v1",
                             "DROP TABLE entries_v1", kCreatePieces, "PRAGMA user_version = 2"});
}

}  // namespace Engine::detail
