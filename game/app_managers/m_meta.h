// MMeta: the economy - prices, delivery pay, income and experience, level-ups.
#pragma once

#include "engine/reactive/signal.h"
#include "framework/core/managers/manager.h"

namespace Veltra::Configs {
struct CoreConfig;
}
namespace Veltra::Components {
class CBuilding;
class CCity;
}  // namespace Veltra::Components

namespace Veltra::AppManagers {

class MData;
class MConfig;

class MMeta final : public Brimlet::Core::ManagersCore::Manager<MMeta> {
    ENGINE_TYPE(Veltra::AppManagers::MMeta, Brimlet::Core::ManagersCore::Manager<MMeta>)
public:
    // Experience needed to leave the current level.
    double ExpToNextLvl = 0.0;
    // Fired after ExpToNextLvl took a new level's value, for displays of the progress.
    Engine::Signal<> ExpToNextLvlChanged;

    double CalculateRoadCost(const Components::CBuilding& a, const Components::CBuilding& b) const;
    double CalculateTripMoney(const Components::CBuilding& a, const Components::CBuilding& b) const;
    double CalculateCityUpgradeCost(const Components::CBuilding& building,
                                    const Components::CCity& city) const;
    double CalculateAreaUnlockCost(int curLevel) const;
    double CalculateExpToLevel(int level) const;
    double CalculateUpgradeButtonCost(int lvl) const;
    // A pause between two batches, uniformly in the configured range, both ends included.
    float GetCarSendDelay() const;

    // The same amount as money and as experience.
    void AddIncomeWithExpRaw(double income);
    void AddIncomeRaw(double income);
    void AddExpRaw(double exp);

protected:
    Engine::Task<> ManagerInitialization() override;

private:
    static int UnlockLevel(const Components::CBuilding& building);
    double Power(double exponent) const;

    MData* _mData = nullptr;
    MConfig* _mConfig = nullptr;
    const Configs::CoreConfig* _coreConf = nullptr;
};

}  // namespace Veltra::AppManagers
