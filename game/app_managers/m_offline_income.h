// MOfflineIncome: pays part of what the roads earn for the time the game was closed or in the
// background, through the welcome-back card.
#pragma once

#include "engine/tasks/task.h"
#include "framework/core/managers/manager.h"

namespace Veltra::AppManagers {

class MConfig;
class MData;
class MMeta;

class MOfflineIncome final : public Brimlet::Core::ManagersCore::Manager<MOfflineIncome> {
    ENGINE_TYPE(Veltra::AppManagers::MOfflineIncome,
                Brimlet::Core::ManagersCore::Manager<MOfflineIncome>)
public:
    // What `away` seconds earn now: `OfflineIncomePerSecond` x the network's income a second
    // x the time, capped at `OfflineIncomeMaxInterval`; 0 below `OfflineIncomeMinInterval`.
    double EarningsFor(double awaySeconds) const;

    // The last offer this run: the time away it was for, its amount, and what was paid.
    double OfferedAwaySeconds() const { return _awaySeconds; }
    double OfferedAmount() const { return _amount; }
    double Credited() const { return _credited; }

protected:
    Engine::Task<> ManagerInitialization() override;
    // A return from the background is a return to the game too.
    void OnApplicationPause(bool paused) override;

private:
    Engine::Task<> OfferOnceStarted();
    Engine::Task<> Offer();
    void Collect();

    MData* _mData = nullptr;
    MMeta* _mMeta = nullptr;
    MConfig* _mConfig = nullptr;
    bool _started = false;  // the map and its roads are up
    bool _offering = false;
    double _awaySeconds = 0.0;
    double _amount = 0.0;
    double _credited = 0.0;
};

}  // namespace Veltra::AppManagers
