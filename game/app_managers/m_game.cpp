// Round start and end.
#include "game/app_managers/m_game.h"

#include <limits>

#include "engine/tasks/run_parallel.h"
#include "framework/core/managers/managers.h"
#include "framework/core/operations/operations.h"
#include "framework/core/ui/uim.h"
#include "game/app_core/app_parameters.h"
#include "game/app_core/events.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_world.h"
#include "game/app_operations/flow_operations.h"
#include "game/ui/windows/ui_w_gameplay.h"
#include "game/ui/windows/ui_w_round_end.h"

namespace Veltra::AppManagers {

using Brimlet::Core::ManagersCore::Managers;
using Brimlet::Core::OperationsCore::Operations;
using Brimlet::Core::UI::Manager::UIM;

// Takes a round from launch to its end window. LaunchRound loads the level unless the app
// parameters say it is loaded in the menu, runs the start operation and arms one subscription each
// for winning and losing. The one that fires starts EndRound, which disarms both, announces the
// result, raises the level on a win and passes the reward to the window. The managers resolved
// here are used without null checks, so a round must not be launched before this has succeeded.
Engine::Task<> MGame::ManagerInitialization() {
    co_await ResolveOrAbort("world, data or configuration manager", _mWorld, _mData, _mConfig);
}

Engine::Task<> MGame::LaunchRound() {
    // Drops end conditions still armed from an earlier launch, which could otherwise end the new
    // round.
    _roundDisposables.Clear();
    _roundRunning = false;
    if (!AppCore::AppParameters::LoadLevelInMenu()) {
        co_await UIM::Fade(0.5f);
        co_await _mWorld->LoadLevel();
        Engine::RunParallel(UIM::FadeOut(1.0f), this);
    }
    Engine::RunParallel(UIM::ShowWindowWithTransition<UI::UIWGameplay>("CrossFade"), this);
    co_await Operations::Run<AppOperations::OnGameplayStartOperation>();
    _roundDisposables.Add(AppCore::Events::WinConditionReached().AsObservable().First().Subscribe(
        [this] { Engine::RunParallel(EndRound(true), this); }));
    _roundDisposables.Add(AppCore::Events::LoseConditionReached().AsObservable().First().Subscribe(
        [this] { Engine::RunParallel(EndRound(false), this); }));
    _roundRunning = true;
    // Reset before RoundStarted, so listeners can add to it from zero; anything added during the
    // start operation is wiped.
    AdditionalRoundReward = 0;
    AppCore::Events::RoundStarted().Execute();
    _mWorld->LevelLoaded = false;
}

Engine::Task<> MGame::EndRound(bool victory) {
    // The other condition can no longer end this round.
    _roundDisposables.Clear();
    _roundRunning = false;
    AppCore::Events::RoundFinished().Execute(victory);
    co_await Operations::Run<AppOperations::OnGameplayFinishOperation>(victory);
    auto& csd = _mData->CSD;
    // Priced at the level the round was played at.
    const int reward =
        _mConfig->Levels().GetRoundReward(csd.Level.Value()) + AdditionalRoundReward.Value();
    // A win at level 4 shows the level 4 reward and leaves the player at 5. The highest int is not
    // raised, as that would overflow.
    if (victory && csd.Level.Value() < std::numeric_limits<int>::max()) {
        csd.Level = csd.Level.Value() + 1;
    }
    UI::UIWRoundEnd* window = co_await UIM::ResolveUIEntityAsync<UI::UIWRoundEnd>();
    if (window == nullptr) {
        co_return;
    }
    window->SetData(victory, reward);
    Engine::RunParallel(UIM::ShowWindowWithTransition<UI::UIWRoundEnd>("CrossFade"), this);
}

}  // namespace Veltra::AppManagers
