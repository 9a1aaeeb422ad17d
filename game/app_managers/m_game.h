// MGame: rounds - starting one (level, gameplay window, end conditions) and ending it (reward
// and level on a win, the round-end window).
#pragma once

#include "engine/reactive/observable_value.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/tasks/task.h"
#include "framework/core/managers/manager.h"

namespace Veltra::AppManagers {

class MConfig;
class MData;
class MWorld;

class MGame final : public Brimlet::Core::ManagersCore::Manager<MGame> {
    ENGINE_TYPE(Veltra::AppManagers::MGame, Brimlet::Core::ManagersCore::Manager<MGame>)
public:
    // Extra reward of the running round, paid with the round reward; 0 at each round start.
    Engine::ObservableValue<int> AdditionalRoundReward{0};

    // Starts a round; the first win or lose signal after it ends the round.
    Engine::Task<> LaunchRound();
    // True between a launch and the end signal it armed.
    bool RoundRunning() const { return _roundRunning; }

protected:
    Engine::Task<> ManagerInitialization() override;

private:
    Engine::Task<> EndRound(bool victory);

    Engine::SubscriptionBag _roundDisposables;
    MWorld* _mWorld = nullptr;
    MData* _mData = nullptr;
    MConfig* _mConfig = nullptr;
    bool _roundRunning = false;
};

}  // namespace Veltra::AppManagers
