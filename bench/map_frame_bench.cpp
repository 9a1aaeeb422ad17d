// One frame of the running map without drawing: 2,000 cities and 5,000 roads with their batches,
// all passes, re-matching and reactive updates, against a frame of the same scene without the
// map systems as the baseline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "counting_allocator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template_pool.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_pool.h"
#include "game/app_managers/m_road_builder.h"
#include "game/app_managers/m_world.h"
#include "game/components/map_components.h"
#include "game/scenes/game_templates.h"
#include "game/scenes/map_systems.h"

namespace {
using namespace Engine;
using namespace Veltra;
using namespace Veltra::Components;

constexpr int kCities = 2000;
constexpr int kProducers = 600;
constexpr int kRoads = 5000;
constexpr int kWarmFrames = 600;  // ten seconds: every road has started its loop

// A continent of one unlocked region: cities on a grid, producers between them, and a saved
// record with roads from producers to nearby cities.
struct SyntheticMap {
    explicit SyntheticMap(bool withSystems) {
        Log::SetEnabled(false);
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        std::vector<std::string> errors;
        Configs::ConfigSet configs = Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors);
        Scenes::RegisterGameTemplates(configs.Core.get());

        GameObject& root = GameObject::Create("Continent");
        // The root stays inactive until the buildings, links, saved roads and systems are in
        // place, so the activation near the end meets a complete map.
        root.SetActive(false);
        auto& continent = root.AddComponent<CContinent>();
        GameObject& regionObject = GameObject::Create("Region", &root.GetTransform());
        auto& region = regionObject.AddComponent<CRegion>();
        region.UniqueID = 1;
        GameObject& areaObject = GameObject::Create("Area", &regionObject.GetTransform());
        auto& area = areaObject.AddComponent<CArea>();
        region.ChildAreas.push_back(&area);
        continent.StartRegion = &region;

        // Links a building both ways: it gets its region and connection point, the area lists it
        // as city or resource, and BuildingsById finds it by the id that saved roads use.
        auto place = [&](int id, glm::vec3 at, bool city) {
            GameObject& go = GameObject::Create("B", &areaObject.GetTransform());
            go.GetTransform().SetPosition(at);
            auto& b = go.AddComponent<CBuilding>();
            b.UniqueID = id;
            b.ParentRegion = &region;
            b.ConnectionPosition = &go.GetTransform();
            b.Type = city ? BuildingType::City : BuildingType::Resource;
            if (city) {
                area.Cities.push_back(&go.AddComponent<CCity>());
            } else {
                auto& r = go.AddComponent<CResource>();
                r.Type = static_cast<ResourceType>(id % 3);
                area.Resources.push_back(&r);
            }
            continent.BuildingsById.InsertOrAssign(id, &b);
        };
        // Cities take ids 10000 to 11999 on 50 columns and 40 rows, 2 apart: i = 51 lands at (2,
        // 2). The integer division i / 50 gives the row.
        for (int i = 0; i < kCities; ++i) {
            place(10000 + i,
                  {static_cast<float>(i % 50) * 2.0f, static_cast<float>(i / 50) * 2.0f, 0}, true);
        }
        // Ids 20000 to 20599 cannot clash with the cities' ids. The offset of 1 and the row step
        // of 4 keep producers between city rows: i = 31 lands at (4.3, 5).
        for (int i = 0; i < kProducers; ++i) {
            place(20000 + i,
                  {static_cast<float>(i % 30) * 3.3f + 1.0f,
                   static_cast<float>(i / 30) * 4.0f + 1.0f, 0},
                  false);
        }

        GameObject& poolObject = GameObject::Create("Pool");
        auto& pool = poolObject.AddComponent<TemplatePool>();
        GameObject& managers = GameObject::Create("Managers");
        // MConfig gets its start continent, region and area only after AddComponent, so the
        // managers stay inactive until those pointers are set and all six managers exist.
        managers.SetActive(false);
        auto& config = managers.AddComponent<AppManagers::MConfig>(configs);
        config.StartContinent = &continent;
        config.StartRegion = &region;
        config.StartArea = &area;
        auto& data = managers.AddComponent<AppManagers::MData>();
        managers.AddComponent<AppManagers::MMeta>();
        managers.AddComponent<AppManagers::MPool>(&pool, std::vector<const Template*>{});
        managers.AddComponent<AppManagers::MRoadBuilder>();
        managers.AddComponent<AppManagers::MWorld>();
        managers.SetActive(true);
        runtime.RunFrames(3);
        // A reference, not a copy: the roads and money below go into the record MData holds, after
        // the managers' first three frames and before the continent is activated.
        auto& csd = data.CSD;
        for (int r = 0; r < kRoads; ++r) {
            const int producer = r % kProducers;
            // r / kProducers is the round, 0 to 8, and moves each producer's target on by 13: r =
            // 601 is producer 1 in round 1 with city 7 + 13 = 20. The shift reaches at most 104,
            // far below 2,000, so no producer gets the same city twice. Producers 0 to 199 get
            // nine roads, the rest eight.
            const int city = (producer * 7 + r / kProducers * 13) % kCities;
            csd.ConstructedRoads.emplace_back(20000 + producer, 10000 + city,
                                              static_cast<ResourceType>(producer % 3));
        }
        csd.Money.SetValue(1e6);

        if (withSystems) {
            Scenes::AddMapSystems(GameObject::Create("Systems"));
        }
        root.SetActive(true);
        runtime.RunFrames(kWarmFrames);
        // Counted from the components after the warm-up, so the reported figure is the roads that
        // exist, not kRoads.
        Roads = static_cast<int>(CRoad::GetAllComponents().Count());
    }
    ~SyntheticMap() {
        SettingsStore::Install(nullptr);
        Templates::Clear();
        Log::SetEnabled(true);
    }
    // As a member it is constructed before the constructor body creates any object and destroyed
    // after the destructor body has run.
    Runtime runtime;
    int Roads = 0;
};

void Frame(benchmark::State& state, bool withSystems) {
    // Google Benchmark may call this several times while it settles the iteration count, and each
    // call builds and warms a new map. That work lies outside the state loop and is not timed.
    SyntheticMap map(withSystems);
    Bench::AllocationCounter allocations;
    for (auto _ : state) {
        map.runtime.Step();
    }
    allocations.Report(state);
    state.counters["roads"] = map.Roads;
}

void BM_Baseline_FrameWithoutMapSystems(benchmark::State& state) {
    Frame(state, false);
}
BENCHMARK(BM_Baseline_FrameWithoutMapSystems)->Unit(benchmark::kMicrosecond);

void BM_FrameWithMapSystems(benchmark::State& state) {
    Frame(state, true);
}
BENCHMARK(BM_FrameWithMapSystems)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
