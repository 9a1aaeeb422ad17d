// Schema inspection and creation of the store file.
#include "engine/storage/detail/store_schema.h"

#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <string_view>
#include <vector>

#include "engine/storage/detail/sqlite_handle.h"

namespace Engine::detail {
namespace {

// Stamped into the file header so a database of any other program is recognised as foreign.
constexpr int64_t kApplicationId = 0x56544B56;  // "VTKV"
constexpr int64_t kSchemaVersion = 1;

// The type column holds the StoredType number. The CHECK keeps each row's value in the
// storage class its type reads back; a float NaN is bound as NULL by SQLite, so NULL is a float.
// WITHOUT ROWID: the key is the only way rows are reached.
constexpr std::string_view kCreateTable =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, "
    "CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    " OR (type = 1 AND typeof(value) IN ('real', 'null'))"
    " OR (type = 2 AND typeof(value) = 'text'))) WITHOUT ROWID";

// Constants only; no outside text ever reaches these statements.
constexpr std::string_view kStampFile =
    "PRAGMA application_id = 1448364886; PRAGMA user_version = 1;";
static_assert(kApplicationId == 1448364886);
static_assert(kSchemaVersion == 1);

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
    if (version != kSchemaVersion) {
        return {SchemaState::Unreadable, "schema version " + std::to_string(version) +
                                             ", this build reads version " +
                                             std::to_string(kSchemaVersion)};
    }
    if (rows.size() != 1 || rows[0].Type != "table" || rows[0].Name != "entries" ||
        rows[0].Sql != kCreateTable) {
        return {SchemaState::Unreadable, "unexpected tables"};
    }
    return CheckIntegrity(connection);
}

std::string CreateStoreSchema(SqliteConnection& connection) {
    int rc = connection.Execute("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        rc = connection.Execute(kCreateTable);
    }
    if (rc == SQLITE_OK) {
        rc = connection.Execute(kStampFile);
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

}  // namespace Engine::detail
