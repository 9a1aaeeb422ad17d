// Power loss while a long record is saved again and again, starting from a store of the earlier
// one-table version: at every write and sync of the run (the upgrade included) the device stops,
// the writes not yet synced are lost (all, or a random half), and the store must then open with
// one whole save, no older than the last one reported, never a mix of two.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/engine/storage/version_one_store.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/power_loss.h"

namespace {
using namespace Engine;
using TestSupport::FaultVfs;
namespace fs = std::filesystem;

constexpr int kSaves = 16;

// Save i of a game: regions bought now and then (near the start), roads added (in the middle),
// money changed (at the end); every fifth save is short and kept in one row.
std::string SaveText(int i) {
    if (i % 5 == 4) {
        return "{\"short\":" + std::to_string(i) + "}";
    }
    std::string text = "{\"UnlockedRegions\":[";
    for (int r = 0; r <= i / 3; ++r) {
        text += std::to_string(r) + ",";
    }
    text += "],\"ConstructedRoads\":[";
    for (int road = 0; road < 800 + i; ++road) {
        text += "{\"BuildingA\":" + std::to_string(road * 31 % 3001) +
                ",\"BuildingB\":" + std::to_string(road * 17 % 2003) + "},";
    }
    return text + "],\"Money\":{\"value\":" + std::to_string(1000 + i) + "}}";
}

struct Outcome {
    int LastCompleted = 0;  // save 0 was on the disk before the run
    int LastAttempted = 0;
};

Outcome SaveAgainAndAgain(const fs::path& file) {
    Outcome outcome;
    auto store = SqliteKeyValueStore::Open(file, TestSupport::ThroughFaultVfs());
    if (store == nullptr) {
        return outcome;
    }
    for (int i = 1; i <= kSaves; ++i) {
        store->SetString("RegionsData", SaveText(i));
        store->SetInt("save", i);
        outcome.LastAttempted = i;
        if (store->Flush() && outcome.LastCompleted == i - 1) {
            outcome.LastCompleted = i;
        }
    }
    return outcome;
}

// The save the store holds, or -1 with `problem` said.
int SaveFound(const fs::path& file, std::string& problem) {
    auto store = TestSupport::ReopenAfterPowerLoss(file, problem);
    if (store == nullptr) {
        return -1;
    }
    const int i = store->GetInt("save", -1);
    if (i < 0 || i > kSaves || store->GetString("RegionsData") != SaveText(i)) {
        problem = "save " + std::to_string(i) + " does not hold its own record";
        return -1;
    }
    return i;
}

TEST(LongTextPowerLoss, EveryCutLeavesOneWholeSaveNoOlderThanReported) {
    FaultVfs::Install();
    LogCapture quiet;  // every cut logs failed saves

    // Made once and copied for each run: the copy needs no sync.
    StorageTest::TempFolder earlier;
    // The store as the earlier version left it: save 0 in one table.
    StorageTest::MakeVersionOneStore(earlier / "settings.sqlite3", 16384, "('save', 0, 0)",
                                     SaveText(0));
    ASSERT_FALSE(fs::exists(earlier / "settings.sqlite3-wal"));

    long operations = 0;
    {
        StorageTest::TempFolder folder;
        const fs::path file = folder / "settings.sqlite3";
        fs::copy_file(earlier / "settings.sqlite3", file);
        FaultVfs::Reset();
        ASSERT_EQ(SaveAgainAndAgain(file).LastCompleted, kSaves);
        operations = FaultVfs::Operations();
        std::string problem;
        ASSERT_EQ(SaveFound(file, problem), kSaves) << problem;
    }
    ASSERT_GT(operations, 2 * kSaves);

    int newerThanReported = 0;
    for (long cutAt = 0; cutAt < operations; ++cutAt) {
        for (const double keep : {0.0, 0.5}) {
            SCOPED_TRACE("cut at operation " + std::to_string(cutAt) + " of " +
                         std::to_string(operations) + ", keeping " + std::to_string(keep));
            StorageTest::TempFolder folder;
            const fs::path file = folder / "settings.sqlite3";
            fs::copy_file(earlier / "settings.sqlite3", file);
            FaultVfs::Reset();
            FaultVfs::Plan().CutAt = cutAt;
            const Outcome outcome = SaveAgainAndAgain(file);
            ASSERT_TRUE(FaultVfs::WasCut());
            std::mt19937 rng(static_cast<unsigned>(cutAt));
            FaultVfs::LosePower(rng, keep);

            std::string problem;
            const int found = SaveFound(file, problem);
            ASSERT_NE(found, -1) << problem;
            EXPECT_GE(found, outcome.LastCompleted);
            EXPECT_LE(found, outcome.LastAttempted);
            newerThanReported += found > outcome.LastCompleted ? 1 : 0;
            if (HasFailure()) {
                return;
            }
        }
    }
    FaultVfs::Reset();
    std::printf(
        "[          ] %ld cut points, each losing all and half of the unsynced writes; %d "
        "left a save newer than the last reported one\n",
        operations, newerThanReported);
}

}  // namespace
