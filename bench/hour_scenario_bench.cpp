// An hour of game time on the start map, headless and undrawn as a scenario runs it: five
// regions bought and a dozen roads delivering, against the same hour of a new game without
// roads. One iteration is the whole hour; read the wall time.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/render/window.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "game/components/map_components.h"
#include "game/scenes/main_scene.h"

namespace {
using namespace Engine;

constexpr int kHourOfFrames = 60 * 60 * 60;

// Producers to their two nearest cities of the matching type, in the first five regions.
constexpr const char* kTwelveRoads = R"({"UnlockedRegions":[1,2,3,4,5],"ConstructedRoads":[
    {"BuildingA":800,"BuildingB":790,"Type":0},{"BuildingA":800,"BuildingB":830,"Type":0},
    {"BuildingA":1010,"BuildingB":1000,"Type":1},{"BuildingA":1010,"BuildingB":1030,"Type":1},
    {"BuildingA":1020,"BuildingB":1000,"Type":2},{"BuildingA":1020,"BuildingB":790,"Type":2},
    {"BuildingA":1050,"BuildingB":1040,"Type":0},{"BuildingA":1050,"BuildingB":1030,"Type":0},
    {"BuildingA":1060,"BuildingB":1030,"Type":1},{"BuildingA":1060,"BuildingB":1040,"Type":1},
    {"BuildingA":1090,"BuildingB":1070,"Type":2},{"BuildingA":1090,"BuildingB":830,"Type":2}],
    "Money":{"value":1000},"Level":{"value":3}})";

void Hour(benchmark::State& state, const char* record) {
    Log::SetEnabled(false);
    int roads = 0;
    for (auto _ : state) {
        auto store = std::make_unique<MemoryKeyValueStore>();
        if (record != nullptr) {
            store->SetString("RegionsData", record);
        }
        SettingsStore::Install(std::move(store));
        WindowOptions options;
        options.Headless = true;
        std::unique_ptr<Window> window = Window::Open(options);
        {
            Runtime runtime;
            Veltra::Scenes::RegisterMainScene(VELTRA_ASSETS_DIR);
            SceneManager::LoadScene(Veltra::Scenes::kMainSceneName);
            runtime.RunFrames(kHourOfFrames);
            roads = Veltra::Components::CRoad::GetAllComponents().Count();
            state.PauseTiming();
            runtime.Shutdown();
        }
        Templates::Clear();
        SettingsStore::Install(nullptr);
        state.ResumeTiming();
    }
    state.counters["roads"] = roads;
    Log::SetEnabled(true);
}

void BM_Baseline_HourOfANewGame(benchmark::State& state) {
    Hour(state, nullptr);
}
BENCHMARK(BM_Baseline_HourOfANewGame)->Iterations(1)->Unit(benchmark::kSecond);

void BM_HourWithTwelveRoads(benchmark::State& state) {
    Hour(state, kTwelveRoads);
}
BENCHMARK(BM_HourWithTwelveRoads)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
