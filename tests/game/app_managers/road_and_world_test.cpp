// Road spawning and restoring, road connectivity, and the level-choice rule.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template_pool.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_pool.h"
#include "game/app_managers/m_road_builder.h"
#include "game/app_managers/m_world.h"
#include "game/components/map_components.h"
#include "game/utilities/despawn_on_level_unload.h"
#include "tests/support/minimal_managers.h"

namespace {
using namespace Engine;
using namespace Veltra::AppManagers;
using namespace Veltra::Components;
using Brimlet::Core::ManagersCore::Managers;
using Veltra::Configs::LevelsConfig;

// Puts up the scene the road and world tests share: a memory-backed store, a "Road" template, a
// pool and one inactive object carrying the config, data, pool, road and world managers. The
// constructor wires everything before StartManagers() enables it, and Place() adds buildings to
// the continent that the restoring code reads. Tests work straight on `levels` and `data`, which
// the managers share with them.
struct WorldFixture : ::testing::Test {
    // Without `start` the managers stay inactive until StartManagers().
    explicit WorldFixture(bool start = true) {
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        // The road builder finds its template by name, so this name and RoadPrefab below must stay
        // the same.
        Templates::Register("Road", [](GameObject& go) { go.AddComponent<CRoad>(); });
        Veltra::Configs::ConfigSet set = TestSupport::DefaultConfigSet();
        auto core = std::make_shared<Veltra::Configs::CoreConfig>();
        core->RoadPrefab = "Road";
        set.Core = core;
        // Both hold the same object, not a copy of it, so a test can still change the level list
        // and policy after the managers have started.
        set.Levels = levels;
        pool = &GameObject::Create("Pool").AddComponent<TemplatePool>();
        GameObject& managers = GameObject::Create("Managers");
        managersObject = &managers;
        // The object goes inactive before any manager is added, so none of them starts while its
        // siblings or the start region are still missing.
        managers.SetActive(false);
        config = &managers.AddComponent<MConfig>(set);
        config->StartRegion = &GameObject::Create("Start").AddComponent<CRegion>();
        data = &managers.AddComponent<MData>();
        managers.AddComponent<MPool>(pool, std::vector<const Template*>{});
        roads = &managers.AddComponent<MRoadBuilder>();
        world = &managers.AddComponent<MWorld>();
        if (start) {
            StartManagers();
        }
    }
    void StartManagers() {
        managersObject->SetActive(true);
        runtime.RunFrames(3);  // the pool manager takes two frames to pre-warm
    }
    ~WorldFixture() override {
        // The templates and the installed store are global and would leak into the next test. This
        // body runs before the members are destroyed, so the runtime still exists here.
        Templates::Clear();
        SettingsStore::Install(nullptr);
    }

    // Makes a building, with a city component on the same object if asked, and files it under its
    // id, which is how stored roads find their ends. Using an id twice replaces the earlier entry
    // in the map. The building has no roads until a test builds or restores some.
    CBuilding& Place(int id, bool city) {
        GameObject& go = GameObject::Create("B" + std::to_string(id));
        auto& b = go.AddComponent<CBuilding>();
        b.UniqueID = id;
        if (city) {
            go.AddComponent<CCity>();
        }
        continent->BuildingsById.InsertOrAssign(id, &b);
        return b;
    }

    // Must stay above `continent`: members are initialised in the order of declaration, and the
    // continent's initialiser already creates a game object, before the constructor body runs.
    Runtime runtime;
    std::shared_ptr<LevelsConfig> levels = std::make_shared<LevelsConfig>();
    TemplatePool* pool = nullptr;
    GameObject* managersObject = nullptr;
    MConfig* config;
    MData* data;
    MRoadBuilder* roads;
    MWorld* world;
    CContinent* continent = &GameObject::Create("Continent").AddComponent<CContinent>();
};

// Four records are stored and three roads come back. Ranks count the roads between the same two
// buildings whatever their direction: Food 1 to 2 gets rank 1, Water 2 to 1 gets rank 2, the
// second Food road rank 3.
TEST_F(WorldFixture, RestoredRoadsGetOffsetRanksAndMarkTheirCities) {
    ASSERT_EQ(Managers::Resolve<MRoadBuilder>(), roads);
    CBuilding& a = Place(1, true);
    CBuilding& b = Place(2, false);
    // A reference to the live save list: the records go in without the builder, so the built-road
    // count is untouched before restoring.
    auto& saved = data->CSD.ConstructedRoads;
    saved.emplace_back(1, 2, ResourceType::Food);
    saved.emplace_back(99, 2, ResourceType::Water);  // unknown building: skipped
    saved.emplace_back(2, 1, ResourceType::Water);
    saved.emplace_back(1, 2, ResourceType::Food);
    roads->BuildExistingContinentRoads(*continent);

    ASSERT_EQ(a.ConnectedRoads.Count(), 3u);
    ASSERT_EQ(b.ConnectedRoads.Count(), 3u);
    EXPECT_EQ(a.ConnectedRoads[0]->OffsetRank, 1);
    EXPECT_EQ(a.ConnectedRoads[1]->OffsetRank, 2);
    EXPECT_EQ(a.ConnectedRoads[2]->OffsetRank, 3);
    // Index 1 is the Water road, since the unknown building's record left no gap. It was stored as
    // 2 to 1 and keeps that direction, so its first end is b.
    EXPECT_EQ(a.ConnectedRoads[1]->BuildingA, &b);
    EXPECT_FALSE(a.ConnectedRoads[0]->AnimateBuilding);
    // The Water flag shows that a city is marked even when it is the second end of the road.
    auto& connected = a.GetGameObject().GetComponent<CCity>()->ResourceTypesConnected;
    EXPECT_TRUE(connected[ResourceType::Food].Value());
    EXPECT_TRUE(connected[ResourceType::Water].Value());
    EXPECT_FALSE(connected[ResourceType::Electricity].Value());
    EXPECT_EQ(data->RoadBuiltCount.Value(), 0);  // restoring is not building
}

// One call of BuildNewRoad spawns the road, stores its record and raises the count. The record
// keeps the order of the arguments, while the connection queries ignore it.
TEST_F(WorldFixture, NewRoadsAreRecordedCountedAndConnectedEitherWay) {
    CBuilding& a = Place(10, false);
    CBuilding& b = Place(20, true);
    CRoad* road = roads->BuildNewRoad(b, a, ResourceType::Water);
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->AnimateBuilding);
    EXPECT_EQ(road->OffsetRank, 1);
    EXPECT_EQ(data->RoadBuiltCount.Value(), 1);
    EXPECT_EQ(data->CSD.ConstructedRoads.back(),
              Veltra::DataContainers::RoadSaveData(20, 10, ResourceType::Water));
    // The caller marks cities connected, not the builder.
    EXPECT_FALSE(b.GetGameObject()
                     .GetComponent<CCity>()
                     ->ResourceTypesConnected[ResourceType::Water]
                     .Value());
    // The road was built from b to a and is asked for from a to b. The resource still has to
    // match, hence the Food check that follows.
    EXPECT_TRUE(MRoadBuilder::CheckIfResourceConnected(a, b, ResourceType::Water));
    EXPECT_FALSE(MRoadBuilder::CheckIfResourceConnected(a, b, ResourceType::Food));
    roads->BuildNewRoad(a, b, ResourceType::Food);
    // The two roads run in opposite directions and both count for the pair, which is also why the
    // second one gets rank 2.
    EXPECT_EQ(MRoadBuilder::CountConnectedRoads(a, b), 2);
    EXPECT_EQ(a.ConnectedRoads[1]->OffsetRank, 2);
    EXPECT_EQ(data->RoadBuiltCount.Value(), 2);
}

// Both ways to a road, building and restoring, meet a template that spawns an object without the
// road component.
TEST_F(WorldFixture, ARoadThatCouldNotBeSpawnedIsNeitherRecordedNorCounted) {
    CBuilding& a = Place(10, true);
    CBuilding& b = Place(20, true);
    Templates::Clear();
    // Registered again under the same name, so the lookup succeeds and it is the missing component
    // that makes the spawn fail.
    Templates::Register("Road", [](GameObject&) {});  // no CRoad on it
    // One record is there from the start, so a size of 1 later on shows both that the failed road
    // was not added and that the stored one was not removed.
    data->CSD.ConstructedRoads.emplace_back(10, 20, ResourceType::Food);
    LogCapture log;

    EXPECT_EQ(roads->BuildNewRoad(a, b, ResourceType::Water), nullptr);
    EXPECT_EQ(data->CSD.ConstructedRoads.size(), 1u);
    EXPECT_EQ(data->RoadBuiltCount.Value(), 0);
    EXPECT_EQ(a.ConnectedRoads.Count(), 0u);

    // A stored road that cannot be spawned again stays stored but connects nothing.
    roads->BuildExistingContinentRoads(*continent);
    EXPECT_EQ(data->CSD.ConstructedRoads.size(), 1u);
    EXPECT_FALSE(a.GetGameObject()
                     .GetComponent<CCity>()
                     ->ResourceTypesConnected[ResourceType::Food]
                     .Value());
    const std::string noRoad = "<b>[MRoadBuilder]:</b> The road template \"Road\" has no CRoad";
    // Each failure logs two errors: first the cause, then which road was lost. The whole list is
    // compared, so the order counts and an extra error fails the test.
    EXPECT_EQ(
        log.Messages(LogLevel::Error),
        (std::vector<std::string>{
            noRoad, "<b>[MRoadBuilder]:</b> The Water road from 10 to 20 was not built", noRoad,
            "<b>[MRoadBuilder]:</b> The stored Food road from 10 to 20 was not restored"}));
}

// Below the end of the list the index picks its level directly; past the end the policy decides.
TEST_F(WorldFixture, LevelChoiceByPolicy) {
    levels->Levels = {"L0", "L1", "L2", "L3", "L4"};
    using Choose = LevelsConfig::OnAllCompletedChoose;
    // With five levels, LoopAll at index 7 gives 7 % 5 = 2, so L2 in loop 7 / 5 = 1. An interval
    // starts at the first index past the list: for {1, 3} index 9 is 4 steps in, 4 % 3 = 1 gives
    // L2, and the loop is 1 + 4 / 3 = 2. The odd intervals fit a clamped range: {3, 2} acts as L2
    // alone, so index 7, 2 steps in, is loop 1 + 2 = 3; {1, 9} acts as 1 to 4.
    const struct {
        Choose Policy;
        // Indices into the level list, both ends included. The LoopAll rows are not limited by it.
        glm::ivec2 Interval;
        int Index;
        std::string Level;
        // Is 0 while the index is still inside the list and 1 on the first pass after it.
        int Loop;
        // The one-based place of the chosen level in the list, not the player's progress: index 7
        // leads to L2 and so to 3.
        int Number;
    } cases[] = {
        {Choose::LoopAll, {0, 0}, 7, "L2", 1, 3},
        {Choose::LoopAll, {0, 0}, 3, "L3", 0, 4},
        {Choose::LoopInterval, {1, 3}, 5, "L1", 1, 2},
        {Choose::LoopInterval, {1, 3}, 8, "L1", 2, 2},
        {Choose::LoopInterval, {1, 3}, 9, "L2", 2, 3},
        // Intervals not kept inside the list: end below start, end past the last level.
        {Choose::LoopInterval, {3, 2}, 7, "L2", 3, 3},
        {Choose::LoopInterval, {1, 9}, 9, "L1", 2, 2},
        {Choose::LoopInterval, {-2, -1}, 6, "L0", 2, 1},
    };
    for (const auto& c : cases) {
        levels->WhenAllLevelsCompletedChoose = c.Policy;
        levels->Interval = c.Interval;
        LevelAnalyticsData analytics;
        EXPECT_EQ(world->GetLevel(c.Index, analytics), c.Level) << c.Index;
        EXPECT_EQ(analytics.LevelLoop, c.Loop) << c.Index;
        EXPECT_EQ(analytics.LevelNumber, c.Number) << c.Index;
        EXPECT_FALSE(analytics.IsRandom);
    }
    levels->WhenAllLevelsCompletedChoose = Choose::RandomFromInterval;
    levels->Interval = {1, 3};
    LevelAnalyticsData analytics;
    // The index 12 is past the five levels, so the random policy applies. The draw is not fixed,
    // so only membership of the inclusive interval can be checked.
    const std::string chosen = world->GetLevel(12, analytics);
    EXPECT_TRUE(chosen == "L1" || chosen == "L2" || chosen == "L3") << chosen;
    EXPECT_TRUE(analytics.IsRandom);

    LogCapture log;
    // A negative index is logged and then thrown. The capture is opened after the valid calls, so
    // this message must be the only error.
    EXPECT_THROW(world->GetLevel(-1), std::out_of_range);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{"<b>[MWorld]:</b> level index is less than 0!"}));
}

// An empty list gives nothing to wrap around, so even index 0 must be refused under each of these
// policies.
TEST_F(WorldFixture, AnEmptyLevelListIsRefusedWithAMessage) {
    using Choose = LevelsConfig::OnAllCompletedChoose;
    for (Choose policy : {Choose::RandomFromAll, Choose::LoopAll, Choose::RandomFromInterval,
                          Choose::LoopInterval}) {
        levels->WhenAllLevelsCompletedChoose = policy;
        // A new capture for each policy, so that exactly one message is expected each time.
        LogCapture log;
        EXPECT_THROW(world->GetLevel(0), std::out_of_range);
        EXPECT_EQ(log.Messages(LogLevel::Error),
                  (std::vector<std::string>{
                      "<b>[MWorld]:</b> LevelsConfig has no levels to choose from"}));
    }
}

TEST_F(WorldFixture, LoadingDeclaresTheLevelReadyAndUnloadingWithoutALevelOnlyClears) {
    LogCapture log;  // the level-loaded operation is not registered in this scene
    // No frame is run between the call and the check: the load has to finish within the call
    // itself.
    Task<> load = world->LoadLevel();
    ASSERT_TRUE(load.IsCompleted());
    EXPECT_TRUE(world->LevelLoaded.Value());
    int unloading = 0;
    Subscription s = world->LevelUnloading.Subscribe([&] { ++unloading; });
    world->UnloadLevel();
    EXPECT_FALSE(world->LevelLoaded.Value());
    EXPECT_EQ(world->CurrentLevel.Value(), nullptr);
    // The unloading event is raised for a level that exists. With none loaded, the flags are reset
    // but listeners hear nothing.
    EXPECT_EQ(unloading, 0);
}

TEST_F(WorldFixture, ObjectsMarkedForLevelUnloadGoBackToThePoolOncePerSpawn) {
    const Template& marked = Templates::Register("Marked", [](GameObject& go) {
        go.AddComponent<Veltra::Utilities::DespawnOnLevelUnload>();
    });
    // Hides the fixture's member of the same name: from here `pool` is the manager, and its
    // MainPool() has the free counts.
    MPool* pool = Managers::Resolve<MPool>();
    ASSERT_NE(pool, nullptr);
    Transform& first = pool->Spawn(marked);
    // The event is raised by hand, so no level has to be loaded to test what its listeners do.
    world->LevelUnloading.Execute();
    EXPECT_FALSE(first.GetGameObject().ActiveSelf());
    EXPECT_EQ(pool->MainPool()->FreeCount(marked), 1u);

    Transform& again = pool->Spawn(marked);  // spawned anew: listens again
    // The pool hands out the same object again, so the second round tests a reused listener. The
    // count must come back to 1: a leftover subscription from the first spawn could return it
    // twice.
    ASSERT_EQ(&again, &first);
    world->LevelUnloading.Execute();
    EXPECT_FALSE(again.GetGameObject().ActiveSelf());
    EXPECT_EQ(pool->MainPool()->FreeCount(marked), 1u);
}

// Leaves the managers inactive, so a test can spawn objects while no world manager can be resolved
// yet. TEST_F needs a default constructor, hence the fixed argument.
struct LateWorldFixture : WorldFixture {
    LateWorldFixture() : WorldFixture(false) {}
};

// Enabled before the world manager registers, the object waits for it; disabled meanwhile, it
// stays out.
TEST_F(LateWorldFixture, AnObjectEnabledBeforeTheWorldManagerStillGoesBackOnUnload) {
    const Template& marked = Templates::Register("Marked", [](GameObject& go) {
        go.AddComponent<Veltra::Utilities::DespawnOnLevelUnload>();
    });
    // Spawned from the template pool itself, as the pool manager has not started yet.
    Transform& early = pool->Spawn(marked);
    Transform& dropped = pool->Spawn(marked);
    // Switching an object off is not the same as returning it: it leaves the scene but does not
    // count as free in the pool.
    dropped.GetGameObject().SetActive(false);
    // Makes sure the case is the intended one: both objects were enabled with no world manager to
    // listen to.
    ASSERT_EQ(Managers::Resolve<MWorld>(), nullptr);
    StartManagers();
    ASSERT_NE(Managers::Resolve<MWorld>(), nullptr);
    world->LevelUnloading.Execute();
    EXPECT_FALSE(early.GetGameObject().ActiveSelf());
    EXPECT_EQ(pool->FreeCount(marked), 1u) << "only the enabled one went back";

    dropped.GetGameObject().SetActive(true);  // enabled now: listens once
    // `early` is already back in the pool, so this second unload may add only `dropped`: 1 + 1 =
    // 2.
    world->LevelUnloading.Execute();
    EXPECT_EQ(pool->FreeCount(marked), 2u);
}

}  // namespace
