// Writes a store file as the earlier, one-table version of the store wrote it, with SQLite
// directly: the files players already have.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace StorageTest {

// `values` are SQL rows for the entries table, e.g. "('SoundEnabled', 0, 0)"; `regionsData` is
// stored as one text row. `savesInTheLog` leaves the writes in the write-ahead log, as a game
// that stopped before a checkpoint did.
inline void MakeVersionOneStore(const std::filesystem::path& file, int pageSize,
                                const std::string& values, const std::string& regionsData,
                                bool savesInTheLog = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "PRAGMA page_size = " + std::to_string(pageSize) +
        "; PRAGMA journal_mode = WAL;"
        "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, "
        "CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND "
        "2147483647) OR (type = 1 AND typeof(value) IN ('real', 'null'))"
        " OR (type = 2 AND typeof(value) = 'text'))) WITHOUT ROWID;"
        "PRAGMA application_id = 1448364886; PRAGMA user_version = 1;"
        "INSERT INTO entries VALUES " +
        values + ";";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO entries VALUES ('RegionsData', 2, ?1)", -1,
                                 &insert, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(insert, 1, regionsData.data(), static_cast<int>(regionsData.size()),
                      SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    if (savesInTheLog) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

}  // namespace StorageTest
