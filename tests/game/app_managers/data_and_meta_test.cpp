// The progress record (new game, reload, unreadable text, saves) and the economy formulas.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/components/map_components.h"

namespace {
using namespace Engine;
using namespace Veltra::AppManagers;
using namespace Veltra::Components;
using Brimlet::Core::ManagersCore::Managers;

const char* kNewGame =
    "{\"UnlockedRegions\":[7],\"ConstructedRoads\":[],\"UpgradedCities\":{\"_keyValues\":[],"
    "\"_keys\":[],\"_values\":[]},\"Money\":{\"value\":200.0},\"Experience\":{\"value\":0.0},"
    "\"Level\":{\"value\":1},\"CanUnlockRegionsCount\":{\"value\":0},\"ResourceTypesDiscovered\":"
    "{\"_keyValues\":[0,2,1],\"_keys\":[0,2,1],\"_values\":[{\"value\":false},{\"value\":false},"
    "{\"value\":false}]}}";

// A store that counts its flushes, so saves can be seen.
class CountingStore final : public KeyValueStore {
public:
    int Flushes = 0;
    bool HasKey(std::string_view key) const override { return Inner.HasKey(key); }
    std::optional<StoredValue> Find(std::string_view key) const override { return Inner.Find(key); }
    void Set(std::string_view key, StoredValue value) override { Inner.Set(key, std::move(value)); }
    void DeleteKey(std::string_view key) override { Inner.DeleteKey(key); }
    void DeleteAll() override { Inner.DeleteAll(); }
    bool Flush() override {
        ++Flushes;
        return true;
    }
    std::vector<StoredEntry> Entries() const override { return Inner.Entries(); }
    MemoryKeyValueStore Inner;
};

// One run of the game's managers over a store that outlives it.
struct Session {
    explicit Session(CountingStore*& storeOut, std::unique_ptr<CountingStore> store = nullptr) {
        if (!store) {
            store = std::make_unique<CountingStore>();
        }
        storeOut = store.get();
        SettingsStore::Install(std::move(store));
        Veltra::Configs::ConfigSet set;
        set.Dev = std::make_shared<Veltra::Configs::DevConfig>();
        set.Core = std::make_shared<Veltra::Configs::CoreConfig>();
        set.Camera = std::make_shared<Veltra::Configs::CameraConfig>();
        set.Levels = std::make_shared<Veltra::Configs::LevelsConfig>();
        set.Upgrades = std::make_shared<Veltra::Configs::UpgradesConfig>();
        region = &GameObject::Create("Start").AddComponent<CRegion>();
        region->UniqueID = 7;
        GameObject& managers = GameObject::Create("Managers");
        managers.SetActive(false);
        config = &managers.AddComponent<MConfig>(set);
        config->StartRegion = region;
        data = &managers.AddComponent<MData>();
        meta = &managers.AddComponent<MMeta>();
        managers.SetActive(true);
    }
    Runtime runtime;
    CRegion* region;
    MConfig* config;
    MData* data;
    MMeta* meta;
};

struct DataTest : ::testing::Test {
    void TearDown() override { SettingsStore::Install(nullptr); }
    CountingStore* store = nullptr;
};

TEST_F(DataTest, NewGameWritesTheStartRecordAndUnlocksTheStartRegion) {
    Session s(store);
    ASSERT_EQ(Managers::Resolve<MData>(), s.data);
    EXPECT_EQ(store->GetString("RegionsData"), kNewGame);
    EXPECT_EQ(s.region->CurrentState.Value(), AreaState::Unlocked);
    EXPECT_EQ(store->GetInt("SoundEnabled", -1), 1);
    EXPECT_GE(store->Flushes, 1);
}

TEST_F(DataTest, SecondStartReadsTheRecordBackUnchanged) {
    auto kept = std::make_unique<CountingStore>();
    kept->SetString("RegionsData", kNewGame);
    kept->Inner.SetString("RegionsData", std::string(kNewGame).replace(
                                             std::string(kNewGame).find("200.0"), 5, "1234.5"));
    Session s(store, std::move(kept));
    EXPECT_EQ(s.data->CSD.Money.Value(), 1234.5);
    EXPECT_EQ(s.data->CSD.UnlockedRegions, (std::vector<int32_t>{7}));
    // Not a new game: the start region is left as the map systems set it.
    EXPECT_EQ(s.region->CurrentState.Value(), AreaState::Hidden);
    s.data->SaveCSD();
    EXPECT_NE(store->GetString("RegionsData").find("{\"value\":1234.5}"), std::string::npos);
}

TEST_F(DataTest, UnreadableRecordIsKeptAsideAndANewGameStarts) {
    auto kept = std::make_unique<CountingStore>();
    kept->SetString("RegionsData", "{\"UnlockedRegions\":[1,");
    kept->SetString("RegionsData.Unreadable", "an older one");
    LogCapture log;
    Session s(store, std::move(kept));
    ASSERT_EQ(Managers::Resolve<MData>(), s.data);  // the game does not get stuck
    EXPECT_EQ(store->GetString("RegionsData"), kNewGame);
    EXPECT_EQ(store->GetString("RegionsData.Unreadable"), "an older one");
    EXPECT_EQ(store->GetString("RegionsData.Unreadable.2"), "{\"UnlockedRegions\":[1,");
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("kept under \"RegionsData.Unreadable.2\""), std::string::npos)
        << errors[0];
}

TEST_F(DataTest, ProgressIsSavedAtQuitAndWhenGoingToTheBackground) {
    auto session = std::make_unique<Session>(store);
    auto& csd = session->data->CSD;
    csd.ConstructedRoads.emplace_back(800, 790, ResourceType::Food);
    csd.Money.SetValue(50.0);
    EXPECT_EQ(store->GetString("RegionsData"), kNewGame);  // nothing saved on those changes

    session->runtime.NotifyApplicationPause(true);
    EXPECT_NE(store->GetString("RegionsData")
                  .find("{\"BuildingA\":800,\"BuildingB\":790,"
                        "\"Type\":2}"),
              std::string::npos);
    csd.Money.SetValue(75.0);
    session.reset();  // quitting
    EXPECT_NE(store->GetString("RegionsData").find("{\"value\":75.0}"), std::string::npos);
}

TEST_F(DataTest, UnlockCreditChangesSaveAndResetRemovesEverything) {
    Session s(store);
    const int flushes = store->Flushes;
    s.data->CSD.CanUnlockRegionsCount.SetValue(1);
    EXPECT_EQ(store->Flushes, flushes + 1);
    EXPECT_NE(store->GetString("RegionsData").find("\"CanUnlockRegionsCount\":{\"value\":1}"),
              std::string::npos);
    s.data->ResetData();
    EXPECT_TRUE(store->Entries().empty());
}

struct MetaTest : DataTest {
    Session s{store};
    CBuilding& Building(glm::vec3 at, CRegion* region) {
        GameObject& go = GameObject::Create("B");
        go.GetTransform().SetPosition(at);
        auto& b = go.AddComponent<CBuilding>();
        b.ParentRegion = region;
        return b;
    }
};

TEST_F(MetaTest, WorkedExamplesOfTheDefaultConfiguration) {
    ASSERT_EQ(Managers::Resolve<MMeta>(), s.meta);
    CRegion& level2 = GameObject::Create("R2").AddComponent<CRegion>();
    level2.UnlockedAtLevel = 2;
    CBuilding& a = Building({0, 0, 0}, s.region);
    CBuilding& b = Building({1.5f, 2.0f, 0}, s.region);  // 2.5 apart
    CBuilding& far = Building({0, 2.5f, 0}, &level2);
    EXPECT_DOUBLE_EQ(s.meta->CalculateRoadCost(a, b), 200.0);
    // The multiplier is a float, widened: 23 up to its rounding.
    EXPECT_NEAR(s.meta->CalculateTripMoney(a, b), 23.0, 1e-5);
    EXPECT_DOUBLE_EQ(s.meta->CalculateRoadCost(a, far), 8.0 * 100.0);  // exponent 3
    EXPECT_DOUBLE_EQ(s.meta->CalculateAreaUnlockCost(1), 300.0);
    EXPECT_DOUBLE_EQ(s.meta->CalculateAreaUnlockCost(3), 1200.0);
    CCity& city = a.GetGameObject().AddComponent<CCity>();
    EXPECT_DOUBLE_EQ(s.meta->CalculateCityUpgradeCost(a, city), 300.0);
    const std::pair<int, double> levels[] = {{1, 2300.0}, {2, 6000.0}, {3, 13400.0}};
    for (const auto& [level, exp] : levels) {
        EXPECT_DOUBLE_EQ(s.meta->CalculateExpToLevel(level), exp) << level;
    }
}

TEST_F(MetaTest, LevelUpOnlyAboveTheThresholdAndOneLevelPerAddition) {
    auto& csd = s.data->CSD;
    EXPECT_DOUBLE_EQ(s.meta->ExpToNextLvl, 2300.0);
    s.meta->AddIncomeWithExpRaw(2300.0);  // exactly the threshold: no level-up
    EXPECT_EQ(csd.Level.Value(), 1);
    EXPECT_DOUBLE_EQ(csd.Money.Value(), 2500.0);
    s.meta->AddExpRaw(0.5);
    EXPECT_EQ(csd.Level.Value(), 2);
    EXPECT_DOUBLE_EQ(csd.Experience.Value(), 0.0);  // surplus discarded
    EXPECT_DOUBLE_EQ(s.meta->ExpToNextLvl, 6000.0);
    s.meta->AddExpRaw(100000.0);  // far past several thresholds: still one level
    EXPECT_EQ(csd.Level.Value(), 3);
}

TEST_F(MetaTest, BatchDelayStaysInItsRange) {
    auto& core = const_cast<Veltra::Configs::CoreConfig&>(s.config->Core());
    core.MinMaxBatchDelay = {1.0f, 1.5f};
    for (int i = 0; i < 500; ++i) {
        const float d = s.meta->GetCarSendDelay();
        EXPECT_GE(d, 1.0f);
        EXPECT_LE(d, 1.5f);
    }
}

}  // namespace
