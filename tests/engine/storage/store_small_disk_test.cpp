// The store on a real, nearly full file system: the saved game is still read when there is no
// room to write, many saves of a long record fit in little room, and saving resumes by itself
// once room comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "tests/support/small_disk.h"

namespace {
using namespace Engine;
using TestSupport::SmallDisk;
namespace fs = std::filesystem;

#define SKIP_WITHOUT_DISK(disk)                                      \
    if (!(disk).Mounted()) {                                         \
        GTEST_SKIP() << "no small file system: " << (disk).WhyNot(); \
    }

// A long game's record, about 88 KB: save i has one more road, one road changed in the middle
// and new money at the end, as level-ups leave it.
std::string LongRecord(int i, int roads = 1800) {
    std::string text = "{\"UnlockedRegions\":[1,2,3],\"ConstructedRoads\":[";
    for (int road = 0; road < roads + i; ++road) {
        const int a = road == 900 ? i : road * 31 % 3001;
        text += "{\"BuildingA\":" + std::to_string(a) +
                ",\"BuildingB\":" + std::to_string(road * 17 % 2003) + ",\"Type\":1},";
    }
    return text + "],\"Money\":{\"value\":" + std::to_string(1000 + i) + ".0}}";
}

std::uintmax_t SizeOf(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

TEST(StoreSmallDisk, WithNoRoomTheSavedGameIsReadAndSavedOnceRoomComesBack) {
    SmallDisk disk(2 * 1024 * 1024);
    SKIP_WITHOUT_DISK(disk);
    LogCapture log;
    const fs::path file = disk.Root() / "settings.sqlite3";
    {
        auto store = SqliteKeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        store->SetString("RegionsData", LongRecord(0));
        store->SetInt("TutorialStagesCompleted", 3);
        ASSERT_TRUE(store->Flush());
    }
    for (const std::size_t room : {std::size_t{0}, std::size_t{16 * 1024}}) {
        SCOPED_TRACE(std::to_string(room) + " bytes free");
        ASSERT_TRUE(disk.LeaveFree(room));
        auto store = SqliteKeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Access(), StoreAccess::ReadOnly);
        EXPECT_FALSE(store->Saving());
        EXPECT_EQ(store->GetString("RegionsData"), LongRecord(0));
        EXPECT_EQ(store->GetInt("TutorialStagesCompleted"), 3);
        store->SetInt("TotalPlaytime", 60);
        EXPECT_FALSE(store->Flush());

        disk.FreeAll();
        EXPECT_TRUE(store->Flush());
        EXPECT_TRUE(store->Saving());
        store.reset();
        EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("TotalPlaytime"), 60);
    }
}

// Ninety saves of a long record, the log never above the file's size and one save.
TEST(StoreSmallDisk, EverySaveOfALongRecordFitsInLittleRoom) {
    const struct { std::size_t Room; } cases[] = {{1024 * 1024}, {300 * 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Room) + " bytes free");
        SmallDisk disk(4 * 1024 * 1024);
        SKIP_WITHOUT_DISK(disk);
        LogCapture log;
        const fs::path file = disk.Root() / "settings.sqlite3";
        fs::path wal = file;
        wal += "-wal";
        auto store = SqliteKeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        store->SetString("RegionsData", LongRecord(0));
        ASSERT_TRUE(store->Flush());
        ASSERT_TRUE(disk.LeaveFree(c.Room));
        int completed = 0;
        std::uintmax_t largestLog = 0;
        for (int i = 1; i <= 90; ++i) {
            store->SetString("RegionsData", LongRecord(i));
            completed += store->Flush() ? 1 : 0;
            largestLog = std::max(largestLog, SizeOf(wal));
        }
        EXPECT_EQ(completed, 90);
        // At most the file's size and one save (its pieces and a few pages of the tables).
        const std::uintmax_t bound = std::max(SqliteKeyValueStore::kLogBound, SizeOf(file));
        EXPECT_LE(largestLog, bound + LongRecord(90).size() + 4 * 16384);
        store.reset();
        EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetString("RegionsData"), LongRecord(90));
    }
}

// A full disk in the middle of a run, with saves longer than the room the log has: they fail,
// nothing is lost, and the first save after room comes back holds everything.
TEST(StoreSmallDisk, SavesThatFailedOnAFullDiskAreAllInTheFirstOneThatWorks) {
    SmallDisk disk(2 * 1024 * 1024);
    SKIP_WITHOUT_DISK(disk);
    LogCapture log;
    const fs::path file = disk.Root() / "settings.sqlite3";
    auto store = SqliteKeyValueStore::Open(file);
    ASSERT_NE(store, nullptr);
    store->SetString("RegionsData", LongRecord(0));
    ASSERT_TRUE(store->Flush());
    ASSERT_TRUE(disk.LeaveFree(0));
    for (int i = 1; i <= 5; ++i) {
        store->SetString("RegionsData", LongRecord(i, 6000));
        store->SetInt("save", i);
        EXPECT_FALSE(store->Flush());
        EXPECT_FALSE(store->Saving());
    }
    disk.FreeAll();
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(store->Saving());
    store.reset();
    auto reopened = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(reopened->GetString("RegionsData"), LongRecord(5, 6000));
    EXPECT_EQ(reopened->GetInt("save"), 5);
}

}  // namespace
