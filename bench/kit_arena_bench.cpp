// The kit arena's frame in a running round: undrawn (the game's step alone, as a headless run
// plays it) with 100 bots, and drawn at 540 x 960 on the software rasteriser (two threads unless
// LP_NUM_THREADS says otherwise) with 50 bots of the crowd variant. The player cannot fall and
// holds fire, so every bot stays up wandering or chasing. Read each against the same arena with
// no bots, run in the same program.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/scene_drawer.h"
#include "engine/render/window.h"
#include "engine/render3d/view3d.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/settings_store.h"
#include "engine/tasks/run_parallel.h"
#include "framework/core/managers/managers.h"
#include "game/app_core/app_core.h"
#include "game/app_core/scene_names.h"
#include "game/app_managers/m_game.h"
#include "game/components/kit/character_components.h"
#include "game/components/kit/navigation_components.h"
#include "game/components/kit/shooting_components.h"
#include "game/scenes/kit/kit_arena_scene.h"
#include "offscreen_window.h"

namespace {
using namespace Engine;

// The arena loaded with `bots` bots, started up and two seconds into a round.
class Arena {
public:
    Arena(int bots, bool drawn) {
        setenv("LP_NUM_THREADS", "2", 0);
        Log::SetEnabled(false);
        SettingsStore::Install(std::make_unique<MemoryKeyValueStore>());
        if (drawn) {
            window = BenchSupport::OpenOffscreenWindow(540, 960);
            drawer = std::make_unique<SceneDrawer>(*window);
            std::string error;
            view = View3D::Create(&error);
            if (view == nullptr) {
                throw std::runtime_error(error);
            }
            drawer->SetUnderlay(view.get());
        }
        Veltra::Scenes::RegisterKitArenaScene(VELTRA_ASSETS_DIR, VELTRA_MODELS_DIR, bots);
        SceneManager::LoadScene(Veltra::AppCore::kKitArenaSceneName);
        runtime.RunUntil([] { return Veltra::AppCore::AppCore::AppInitialized().Value(); }, 600);
        auto* game = Brimlet::Core::ManagersCore::Managers::Resolve<Veltra::AppManagers::MGame>();
        if (game == nullptr) {
            throw std::runtime_error("the arena has no round manager");
        }
        RunParallel(game->LaunchRound(), game);
        runtime.RunFrames(2);
        // The round must go on for every measured frame: the player cannot fall, and holds fire
        // so that the bots all stay up, wandering and chasing.
        for (auto* player : Veltra::Components::CPlayer::GetAllComponents()) {
            auto* health = player->GetGameObject().GetComponent<Veltra::Components::CHealth>();
            health->MaxHealth = 1e30f;
            health->Heal.Execute(1e30f);
            player->GetGameObject().GetComponent<Veltra::Components::CTargeting>()->Disable();
        }
        for (int i = 0; i < 120; ++i) {
            Frame();
        }
    }
    ~Arena() {
        runtime.Shutdown();
        SettingsStore::Install(nullptr);
        Log::SetEnabled(true);
    }
    void Frame() {
        runtime.Step();
        if (window != nullptr) {
            view->Render(window->PixelWidth(), window->PixelHeight());
            drawer->DrawFrame();
            window->Present();
        }
    }

    // Bots heading somewhere now: the round is on and the crowd at work.
    static int Moving() {
        int moving = 0;
        for (const auto* m : Veltra::Components::CNMAMovement::GetAllComponents()) {
            moving += m->IsMoving.Value() ? 1 : 0;
        }
        return moving;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<SceneDrawer> drawer;
    std::unique_ptr<View3D> view;
    Runtime runtime;
};

void BM_ArenaFrame_Undrawn(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        arena.Frame();
    }
    state.counters["bots"] = static_cast<double>(state.range(0));
    state.counters["moving"] = Arena::Moving();
}
BENCHMARK(BM_ArenaFrame_Undrawn)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ArenaFrame_Drawn(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        arena.Frame();
    }
    state.counters["bots"] = static_cast<double>(state.range(0));
    state.counters["moving"] = Arena::Moving();
}
BENCHMARK(BM_ArenaFrame_Drawn)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
