// Start-up, in process: reading and checking the start continent, and everything from an empty
// runtime to the main scene's first drawn frame, against a first frame of an empty scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/window.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/ui_drawer.h"
#include "game/scenes/main_scene.h"
#include "game/world/map_file.h"
#include "game/world/map_validation.h"

namespace {
using namespace Engine;

// Times reading the start continent's map, checking it, and reaching a first drawn frame with and
// without the main scene. Both first-frame benchmarks run FirstFrame, so the difference between
// them is what registering, loading, stepping and drawing the main scene adds to the shared window
// and runtime cost. The asset folder is fixed at build time by VELTRA_ASSETS_DIR.
const std::string kMap = std::string(VELTRA_ASSETS_DIR) + "/maps/start_continent.json";

void BM_ReadStartContinent(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Veltra::World::LoadMapFile(kMap));
    }
}
BENCHMARK(BM_ReadStartContinent)->Unit(benchmark::kMillisecond);

void BM_ValidateStartContinent(benchmark::State& state) {
    // Loaded once before the loop, so the figure covers the checks and not the file reading.
    const auto map = Veltra::World::LoadMapFile(kMap);
    if (map == nullptr) {
        state.SkipWithError("no start continent");
        return;
    }
    for (auto _ : state) {
        const auto errors = Veltra::World::ValidateMap(*map, "start_continent.json");
        // A map with errors ends the benchmark with its first message, so a timing is reported
        // only for a map that passes.
        if (!errors.empty()) {
            state.SkipWithError(errors.front().c_str());
            return;
        }
    }
}
BENCHMARK(BM_ValidateStartContinent)->Unit(benchmark::kMillisecond);

// Window, runtime, the scene (or none) and one drawn frame.
void FirstFrame(benchmark::State& state, bool mainScene) {
    Log::SetEnabled(false);
    for (auto _ : state) {
        // A new in-memory store for each pass, so settings written in one pass do not carry over
        // into the next.
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        WindowOptions options;
        options.Headless = true;
        std::unique_ptr<Window> window = Window::Open(options);
        if (window == nullptr) {
            state.SkipWithError("no offscreen window");
            // Leaves only the loop, so logging is still switched back on below.
            break;
        }
        {
            // The inner block destroys the drawers before the runtime, and all three before the
            // window they draw to.
            Runtime runtime;
            SceneDrawer drawer(*window);
            UIDrawer uiDrawer(*window);
            if (mainScene) {
                Veltra::Scenes::RegisterMainScene(VELTRA_ASSETS_DIR);
                SceneManager::LoadScene(Veltra::Scenes::kMainSceneName);
            }
            runtime.Step();
            drawer.DrawFrame();
            uiDrawer.DrawFrame();
            window->Present();
            // Shutdown, the destructors at the end of the block and the two resets after it run
            // with the timer stopped.
            state.PauseTiming();
            runtime.Shutdown();
        }
        Templates::Clear();
        SettingsStore::Install(nullptr);
        state.ResumeTiming();
    }
    Log::SetEnabled(true);
}

void BM_Baseline_FirstFrameOfAnEmptyScene(benchmark::State& state) {
    FirstFrame(state, false);
}
BENCHMARK(BM_Baseline_FirstFrameOfAnEmptyScene)->Unit(benchmark::kMillisecond);

void BM_FirstFrameOfTheMainScene(benchmark::State& state) {
    FirstFrame(state, true);
}
BENCHMARK(BM_FirstFrameOfTheMainScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
