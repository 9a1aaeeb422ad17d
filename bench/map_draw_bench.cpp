// Frames of the start map as the player sees them, on the software renderer: the step alone
// (the baseline), the scene drawn without the UI (the UI's baseline), the step with drawing
// while the camera stays still, while it pans, and while it zooms (the static layer drawn anew
// every frame: the cost of a frame without the picture).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "counting_allocator.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/window.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/ui_drawer.h"
#include "game/scenes/main_scene.h"
#include "offscreen_window.h"

namespace {
using namespace Engine;

enum class Mode { StepOnly, StillWithoutUI, Still, Pan, Zoom };

struct StartMap {
    StartMap(int width, int height) {
        Log::SetEnabled(false);
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        window = BenchSupport::OpenOffscreenWindow(width, height);
        drawer = std::make_unique<SceneDrawer>(*window);
        uiDrawer = std::make_unique<UIDrawer>(*window);
        Veltra::Scenes::RegisterMainScene(VELTRA_ASSETS_DIR);
        SceneManager::LoadScene(Veltra::Scenes::kMainSceneName);
        // Warm: the scene is built, the opening zoom is over, every cache has seen the picture,
        // and the pan and the pinch have run once through, so that what first comes into view on
        // them (the off-screen arrows, say) has been seen before they are measured.
        for (int i = 0; i < 600; ++i) {
            Frame(Mode::Still);
        }
        start = Camera::Main()->GetTransform().Position();
        size = Camera::Main()->OrthographicSize();
        for (const Mode mode : {Mode::Pan, Mode::Zoom}) {
            Rest();
            for (int i = 0; i < 900; ++i) {
                Frame(mode);
            }
        }
        Rest();
        for (int i = 0; i < 600; ++i) {
            Frame(Mode::Still);
        }
    }
    ~StartMap() {
        runtime.Shutdown();
        SettingsStore::Install(nullptr);
        Log::SetEnabled(true);
    }
    // Back to the warm start view, the static picture drawn for it again.
    void Rest() {
        Camera::Main()->GetTransform().SetPosition(start);
        Camera::Main()->SetOrthographicSize(size);
        panFrame = 0;
        for (int i = 0; i < 30; ++i) {
            Frame(Mode::Still);
        }
    }
    void Frame(Mode mode) {
        runtime.Step();
        if (mode == Mode::StepOnly) {
            return;
        }
        if (mode == Mode::Pan) {
            // A finger sweeping back and forth, a new view every frame.
            ++panFrame;
            const float t = static_cast<float>(panFrame) * 0.05f;
            Camera::Main()->GetTransform().SetPosition(
                start + glm::vec3(std::sin(t) * 4.0f, std::cos(t * 0.7f) * 3.0f, 0.0f));
        }
        if (mode == Mode::Zoom) {
            // A pinch: every frame a new scale, so the static layer is drawn again each time.
            ++panFrame;
            Camera::Main()->SetOrthographicSize(size * (1.0f + 0.1f * std::sin(panFrame * 0.05f)));
        }
        drawer->DrawFrame();
        if (mode != Mode::StillWithoutUI) {
            uiDrawer->DrawFrame();
        }
        window->Present();
    }
    Runtime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneDrawer> drawer;
    std::unique_ptr<UIDrawer> uiDrawer;
    glm::vec3 start{0.0f};
    float size = 1.0f;
    int panFrame = 0;
};

// Google Benchmark calls a benchmark several times while it settles the iteration count; the
// map (seconds to build and warm) is kept between calls of the same size.
StartMap& MapOfSize(int width, int height) {
    static std::unique_ptr<StartMap> map;
    static int mapWidth = 0;
    static int mapHeight = 0;
    if (map == nullptr || width != mapWidth || height != mapHeight) {
        map.reset();
        map = std::make_unique<StartMap>(width, height);
        mapWidth = width;
        mapHeight = height;
    }
    return *map;
}

void Run(benchmark::State& state, Mode mode) {
    StartMap& map = MapOfSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    map.Rest();
    Bench::AllocationCounter allocations;
    for (auto _ : state) {
        map.Frame(mode);
    }
    allocations.Report(state);
    state.counters["triangles"] = map.drawer->LastStats().Triangles;
    state.counters["static_redraws"] = map.drawer->LastStats().StaticRedraws;
}

void BM_Baseline_StepOnly(benchmark::State& state) {
    Run(state, Mode::StepOnly);
}
// The scene alone, camera still: what the UI adds is measured against this.
void BM_Baseline_DrawnWithoutUI(benchmark::State& state) {
    Run(state, Mode::StillWithoutUI);
}
void BM_DrawnCameraStill(benchmark::State& state) {
    Run(state, Mode::Still);
}
void BM_DrawnDuringPan(benchmark::State& state) {
    Run(state, Mode::Pan);
}

void BM_DrawnDuringZoom(benchmark::State& state) {
    Run(state, Mode::Zoom);
}

BENCHMARK(BM_Baseline_StepOnly)->Args({540, 960})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_DrawnWithoutUI)
    ->Args({540, 960})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawnCameraStill)->Args({540, 960})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawnDuringPan)->Args({540, 960})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawnDuringZoom)->Args({540, 960})->Args({1280, 720})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
