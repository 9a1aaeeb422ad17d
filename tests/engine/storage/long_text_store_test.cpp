// Long texts in the SQLite store (a long game's record): they read back the same after every
// kind of change, an edit rewrites only a few pieces, another writer's changes are never mixed
// in, and a store of the earlier one-table version reads the same and is upgraded.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/stored_entry_printer.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/engine/storage/version_one_store.h"

namespace {
using namespace Engine;
using namespace std::string_literals;
namespace fs = std::filesystem;

std::string RoadsText(int roads, unsigned seed) {
    std::mt19937 rng(seed);
    std::string text = "{\"ConstructedRoads\":[";
    for (int i = 0; i < roads; ++i) {
        text += "{\"BuildingA\":" + std::to_string(1000 + rng() % 3000) +
                ",\"BuildingB\":" + std::to_string(5000 + rng() % 2000) + "},";
    }
    return text + "]}";
}

// Reads a file with SQL, as another program would: one integer answer, or every id of a query.
int64_t QueryInt(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    int64_t value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// Each piece as its id and bytes: a new piece may take the id of one just deleted.
std::set<std::pair<int64_t, std::string>> Pieces(const fs::path& file) {
    std::set<std::pair<int64_t, std::string>> pieces;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT id, bytes FROM pieces", -1, &statement, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 1));
                pieces.emplace(
                    sqlite3_column_int64(statement, 0),
                    std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement, 1))));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return pieces;
}

class LongTextStoreTest : public ::testing::Test {
protected:
    // The file holds what `expected` holds, read by a writer and by a read-only opening, and
    // every stored piece belongs to a text.
    void ExpectStored(const MemoryKeyValueStore& expected) {
        {
            auto reopened = SqliteKeyValueStore::Open(file);
            ASSERT_NE(reopened, nullptr);
            EXPECT_EQ(reopened->Entries(), expected.Entries());
        }
        StoreOpenOptions readOnly;
        readOnly.ReadOnly = true;
        auto dump = SqliteKeyValueStore::Open(file, readOnly);
        ASSERT_NE(dump, nullptr);
        EXPECT_EQ(dump->Entries(), expected.Entries());
        EXPECT_EQ(QueryInt(file, "SELECT count(*) FROM pieces"),
                  QueryInt(file, "SELECT total(length(value) / 8) FROM entries WHERE type = 3"));
    }

    LogCapture log;
    StorageTest::TempFolder folder;
    fs::path file = folder / "settings.sqlite3";
};

TEST_F(LongTextStoreTest, LongTextsReadBackAfterEveryKindOfChange) {
    const std::string record = RoadsText(3000, 1);  // about 110 KB
    using Step = std::function<void(KeyValueStore&)>;
    struct Case {
        const char* Name;
        Step Change;
    };
    const Case steps[] = {
        {"a first long text beside a setting",
         [&](KeyValueStore& s) {
             s.SetString("RegionsData", record);
             s.SetInt("SoundEnabled", 1);
         }},
        {"an edit in the middle",
         [&](KeyValueStore& s) {
             s.SetString("RegionsData", std::string(record).insert(50'000, "{\"BuildingA\":1},"));
         }},
        {"the same text again", [&](KeyValueStore& s) { s.SetString("RegionsData", record); }},
        {"a second long text", [&](KeyValueStore& s) { s.SetString("Other", record + record); }},
        {"a long text becomes short",
         [&](KeyValueStore& s) { s.SetString("RegionsData", "{\"ConstructedRoads\":[]}"); }},
        {"then long again", [&](KeyValueStore& s) { s.SetString("RegionsData", record); }},
        {"a long text becomes a number", [&](KeyValueStore& s) { s.SetInt("Other", 5); }},
        {"a long text deleted", [&](KeyValueStore& s) { s.DeleteKey("RegionsData"); }},
        {"just at the length kept in pieces",
         [&](KeyValueStore& s) { s.SetString("Edge", record.substr(0, 4096)); }},
        {"one short of it", [&](KeyValueStore& s) { s.SetString("Edge", record.substr(0, 4095)); }},
        {"everything deleted, then a long text",
         [&](KeyValueStore& s) {
             s.DeleteAll();
             s.SetString("RegionsData", record.substr(1000));
         }},
    };
    MemoryKeyValueStore expected;
    auto store = SqliteKeyValueStore::Open(file);
    ASSERT_NE(store, nullptr);
    for (const Case& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Change(*store);
        step.Change(expected);
        EXPECT_EQ(store->Entries(), expected.Entries());
        ASSERT_TRUE(store->Flush());
        ExpectStored(expected);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
}

// The point of the pieces: saving a long record after a small edit writes a few of them.
TEST_F(LongTextStoreTest, AnEditRewritesOnlyAFewPieces) {
    std::string record = RoadsText(10'000, 2);  // about 370 KB
    auto store = SqliteKeyValueStore::Open(file);
    store->SetString("RegionsData", record);
    ASSERT_TRUE(store->Flush());
    // A road added at the end, in the middle, and at the start together with another edit
    // near the end (a region bought and money changed).
    const std::string road = "{\"BuildingA\":1234,\"BuildingB\":5678},";
    const std::function<void(std::string&)> edits[] = {
        [&](std::string& t) { t.insert(t.size() - 2, road); },
        [&](std::string& t) { t.insert(t.size() / 2, road); },
        [&](std::string& t) {
            t.insert(21, road);
            t.insert(t.size() - 100, "7");
        },
    };
    for (size_t e = 0; e < std::size(edits); ++e) {
        SCOPED_TRACE("edit " + std::to_string(e));
        const auto before = Pieces(file);
        ASSERT_GT(before.size(), 30u);
        edits[e](record);
        store->SetString("RegionsData", record);
        ASSERT_TRUE(store->Flush());
        size_t added = 0;
        for (const auto& piece : Pieces(file)) {
            added += before.count(piece) == 0 ? 1 : 0;
        }
        EXPECT_GE(added, 1u);
        EXPECT_LE(added, e == 2 ? 5u : 3u);
    }
    store.reset();
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetString("RegionsData"), record);
}

// Another writer replaced the text (and its pieces) since this store last saved it: this store's
// next save must not build on pieces it remembers from before.
TEST_F(LongTextStoreTest, AnotherWritersChangesAreNotMixedIntoTheNextSave) {
    const std::string mine = RoadsText(3000, 3);
    const std::string theirs = RoadsText(3000, 4);
    auto store = SqliteKeyValueStore::Open(file);
    store->SetString("RegionsData", mine);
    ASSERT_TRUE(store->Flush());
    {
        auto other = SqliteKeyValueStore::Open(file);
        other->DeleteKey("RegionsData");
        ASSERT_TRUE(other->Flush());
        other->SetString("RegionsData", theirs);
        other->SetString("Theirs", theirs.substr(0, 20'000));
        ASSERT_TRUE(other->Flush());
    }
    const std::string edited = std::string(mine).insert(30'000, "{\"BuildingA\":7},");
    store->SetString("RegionsData", edited);
    ASSERT_TRUE(store->Flush());
    store.reset();
    MemoryKeyValueStore expected;
    expected.SetString("RegionsData", edited);
    expected.SetString("Theirs", theirs.substr(0, 20'000));
    ExpectStored(expected);
}

// A text whose piece is gone cannot be read: the file is damaged, and is moved aside like any
// other damaged store rather than read as a shorter text.
TEST_F(LongTextStoreTest, AStoreMissingAPieceIsMovedAsideAsDamaged) {
    {
        auto store = SqliteKeyValueStore::Open(file);
        store->SetString("RegionsData", RoadsText(2000, 6));
        ASSERT_TRUE(store->Flush());
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DELETE FROM pieces WHERE id = (SELECT max(id) FROM pieces)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    auto store = SqliteKeyValueStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("RegionsData"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string message = log.Messages(LogLevel::Error)[0];
    EXPECT_NE(message.find("value of key \"RegionsData\" is missing"), std::string::npos)
        << message;
    bool movedAside = false;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        movedAside |= entry.path().filename().string().find(".corrupt-") != std::string::npos;
    }
    EXPECT_TRUE(movedAside);
    log.Clear();
}

// The earlier version's file: one table, long texts in one row; some games stopped with saves
// still in the write-ahead log.
TEST_F(LongTextStoreTest, AStoreOfTheEarlierVersionReadsTheSameAndIsUpgraded) {
    const std::string record = RoadsText(3000, 5);
    struct Case {
        const char* Name;
        int PageSize;
        bool SavesInTheLog;
    };
    const Case cases[] = {
        {"4 KiB pages", 4096, false},
        {"16 KiB pages", 16384, false},
        {"saves in the log", 16384, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            fs::remove(entry.path());
        }
        StorageTest::MakeVersionOneStore(
            file, c.PageSize, "('SoundEnabled', 0, 0), ('half', 1, 0.5), ('note', 2, 'short')",
            record, c.SavesInTheLog);
        ASSERT_EQ(fs::exists(folder / "settings.sqlite3-wal"), c.SavesInTheLog);
        MemoryKeyValueStore expected;
        expected.SetInt("SoundEnabled", 0);
        expected.SetFloat("half", 0.5f);
        expected.SetString("note", "short");
        expected.SetString("RegionsData", record);

        StoreOpenOptions readOnly;
        readOnly.ReadOnly = true;
        EXPECT_EQ(SqliteKeyValueStore::Open(file, readOnly)->Entries(), expected.Entries());
        EXPECT_EQ(QueryInt(file, "PRAGMA user_version"), 1);

        auto store = SqliteKeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Access(), StoreAccess::Writable);
        EXPECT_EQ(store->Entries(), expected.Entries());
        EXPECT_EQ(QueryInt(file, "PRAGMA user_version"), 2);
        const std::string edited = std::string(record).insert(10'000, "{\"BuildingA\":1},");
        store->SetString("RegionsData", edited);
        expected.SetString("RegionsData", edited);
        ASSERT_TRUE(store->Flush());
        store.reset();
        ExpectStored(expected);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
}

}  // namespace
