// Power loss while the game saves often: at each of a thousand cut points the device stops, the
// writes not yet synced are lost (all, or a random part), and the next start must open the
// store and find a completed save no older than the last one that reported success.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/json_serializer.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/components/map_components.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/minimal_managers.h"
#include "tests/support/power_loss.h"

namespace {
using namespace Engine;
using namespace Veltra::AppManagers;
using namespace Veltra::Components;
using TestSupport::FaultVfs;
namespace fs = std::filesystem;

constexpr int kSaves = 40;
// The money of the record written by save i; the new game's record holds the start money.
double MoneyOfSave(int i) {
    return 1000.0 + i;
}

struct Outcome {
    int LastCompleted = -1;  // -1: not even the new game's record reported success
    int LastAttempted = -1;
};

// One run of the game on the store file: a new game, then a save at each of kSaves level-ups
// with money, a road and now and then a setting changed in between. Saving stops mattering once
// the device is cut; the run goes on as a game would.
Outcome PlayUntilTheEnd(const fs::path& file) {
    Outcome outcome;
    auto opened = SqliteKeyValueStore::Open(file, TestSupport::ThroughFaultVfs());
    if (opened == nullptr) {
        return outcome;
    }
    SqliteKeyValueStore* store = opened.get();
    SettingsStore::Install(std::move(opened));
    {
        Runtime runtime;
        const TestSupport::DataManagers managers =
            TestSupport::AddDataManagers(TestSupport::DefaultConfigSet(), 7, "Start");
        MData& data = *managers.Data;
        outcome.LastAttempted = 0;
        managers.Object->SetActive(true);
        if (store->LastFlushSucceeded() && store->Access() == StoreAccess::Writable) {
            outcome.LastCompleted = 0;
        }
        for (int i = 1; i <= kSaves; ++i) {
            data.CSD.Money.SetValue(MoneyOfSave(i));
            data.CSD.ConstructedRoads.emplace_back(i, i + 100, ResourceType::Water);
            if (i % 4 == 0) {
                data.TutorialStagesCompleted.SetValue(i / 4);
            }
            outcome.LastAttempted = i;
            data.CSD.CanUnlockRegionsCount.SetValue(i);  // saves the record
            if (store->LastFlushSucceeded() && outcome.LastCompleted == i - 1) {
                outcome.LastCompleted = i;
            }
        }
    }
    SettingsStore::Install(nullptr);
    return outcome;
}

// Which save the store holds after the power came back: -1 for none, 0 for the new game.
int SaveFound(const fs::path& file, std::string& problem) {
    auto store = TestSupport::ReopenAfterPowerLoss(file, problem);
    if (store == nullptr) {
        return -2;
    }
    if (!store->HasKey("RegionsData")) {
        return -1;
    }
    Veltra::DataContainers::ContinentSaveData record;
    try {
        Json::Deserialize(store->GetString("RegionsData"), record);
    } catch (const std::exception& e) {
        problem = std::string("the record does not read: ") + e.what();
        return -2;
    }
    const double money = record.Money.Value();
    if (money == 200.0) {
        return 0;
    }
    const int i = static_cast<int>(money - 1000.0);
    if (i < 1 || i > kSaves || MoneyOfSave(i) != money ||
        static_cast<int>(record.ConstructedRoads.size()) != i) {
        problem = "the record is no save the game made: " + store->GetString("RegionsData");
        return -2;
    }
    return i;
}

TEST(PowerLoss, EveryCutLeavesTheLastCompletedSaveOrANewerOne) {
    FaultVfs::Install();
    LogCapture quiet;  // every cut logs failed saves

    FaultVfs::Reset();
    long operations = 0;
    {
        StorageTest::TempFolder folder;
        const Outcome whole = PlayUntilTheEnd(folder / "settings.sqlite3");
        ASSERT_EQ(whole.LastCompleted, kSaves);
        operations = FaultVfs::Operations();
        std::string problem;
        ASSERT_EQ(SaveFound(folder / "settings.sqlite3", problem), kSaves) << problem;
    }
    ASSERT_GT(operations, 20);

    constexpr int kCuts = 1000;
    int lostAll = 0;
    int keptSome = 0;
    int newerThanReported = 0;
    for (int cut = 0; cut < kCuts; ++cut) {
        // Every operation of the run is a cut point, again and again with other losses.
        const long cutAt = cut % operations;
        const double keep = (cut / operations) % 2 == 0 ? 0.0 : 0.5;
        SCOPED_TRACE("cut " + std::to_string(cut) + " at operation " + std::to_string(cutAt) +
                     ", keeping " + std::to_string(keep));
        StorageTest::TempFolder folder;
        const fs::path file = folder / "settings.sqlite3";
        FaultVfs::Reset();
        FaultVfs::Plan().CutAt = cutAt;
        const Outcome outcome = PlayUntilTheEnd(file);
        ASSERT_TRUE(FaultVfs::WasCut());
        std::mt19937 rng(static_cast<unsigned>(cut));
        FaultVfs::LosePower(rng, keep);
        (keep == 0.0 ? lostAll : keptSome) += 1;

        std::string problem;
        const int found = SaveFound(file, problem);
        ASSERT_NE(found, -2) << problem;
        EXPECT_GE(found, outcome.LastCompleted);
        EXPECT_LE(found, outcome.LastAttempted);
        newerThanReported += found > outcome.LastCompleted ? 1 : 0;
        if (HasFatalFailure() || HasNonfatalFailure()) {
            break;
        }
    }
    FaultVfs::Reset();
    RecordProperty("operations_per_run", static_cast<int>(operations));
    RecordProperty("cuts_losing_all_unsynced", lostAll);
    RecordProperty("cuts_keeping_half", keptSome);
    RecordProperty("saves_newer_than_reported", newerThanReported);
    std::printf(
        "power loss: %d cuts over %ld operations a run (%d losing every unsynced write, "
        "%d keeping a random half); %d left a save newer than the last reported one\n",
        kCuts, operations, lostAll, keptSome, newerThanReported);
}

}  // namespace
