// The start-up sequence: preload, every manager and system, the optional level, the switches,
// the fade-in.
#include "game/app_core/app_core.h"

#include <optional>

#include "engine/core/build_info.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/services/debug_panel.h"
#include "engine/tasks/run_parallel.h"
#include "framework/core/ecs/systems.h"
#include "framework/core/managers/managers.h"
#include "framework/core/operations/operations.h"
#include "framework/core/ui/uim.h"
#include "game/app_core/app_parameters.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_world.h"
#include "game/app_operations/preload_operation.h"

namespace Veltra::AppCore {
namespace {
// Holds the start-up state and runs start-up as one coroutine whose steps wait for each other:
// preload, managers, systems, then the optional level. Only after these is the application flagged
// as initialized; the configuration switches and the fade follow. A missing world or configuration
// manager logs an error and ends the sequence there, skipping the later steps.
Engine::PerRun<Engine::ObservableValue<bool>> s_appInitialized(false);
// Empty means the real build kind decides. Unlike the flag above it is not per run, so a value set
// once stays for the process.
std::optional<bool> s_developmentOverride;
}  // namespace

Engine::ObservableValue<bool>& AppCore::AppInitialized() {
    return s_appInitialized.Get();
}

void AppCore::SetDevelopmentBuildForTesting(bool development) {
    s_developmentOverride = development;
}

void AppCore::Start() {
    // Nobody awaits it; a failure is logged by the task library and ends it there.
    Engine::RunParallel(Sequence(), this);
}

Engine::Task<> AppCore::Sequence() {
    using Brimlet::Core::ManagersCore::Managers;
    using Brimlet::Core::UI::Manager::UIM;
    Engine::Time::SetTargetFrameRate(60);
    co_await Brimlet::Core::OperationsCore::Operations::Run<AppOperations::PreloadOperation>();
    co_await Managers::AllManagersRegistration();
    co_await Brimlet::Core::ECS::Systems::AllSystemsInitialization();
    if (AppParameters::LoadLevelInMenu()) {
        AppManagers::MWorld* world = co_await Managers::ResolveAsync<AppManagers::MWorld>();
        if (world == nullptr) {
            LogError("Start-up stopped: the world manager is missing");
            co_return;
        }
        co_await world->LoadLevel();
    }
    // Set after the level has loaded but before the configuration is resolved, so it stays true
    // even if the next check stops the sequence.
    AppInitialized() = true;
    AppManagers::MConfig* config = co_await Managers::ResolveAsync<AppManagers::MConfig>();
    if (config == nullptr) {
        LogError("Start-up stopped: the configuration manager is missing");
        co_return;
    }
    // The command line may have asked for the panel already.
    const bool devPanel = config->Dev().EnableDevPanel || Engine::DebugPanel::StartRequested();
    if (devPanel) {
        Engine::DebugPanel::RequestStart();
    }
    if (AppParameters::DisableMultitouch()) {
        Engine::Input::SetMultiTouchEnabled(false);
    }
    // Comes after the steps that may log start-up errors, so silencing does not hide them.
    if (ShouldSilenceLog(s_developmentOverride.value_or(Engine::IsDevelopmentBuild()), devPanel)) {
        Engine::Log::SetEnabled(false);
    }
    co_await UIM::FadeOut(1.0f);
    // The colour changes only once the awaited fade is done, so the fade itself keeps its earlier
    // colour.
    UIM::SetFadeColor(Engine::Color::Black());
}

}  // namespace Veltra::AppCore
