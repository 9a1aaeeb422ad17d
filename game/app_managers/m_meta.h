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
class CRoad;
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
    // What one arrival at `b` pays, as money and as experience: the trip money times the income
    // multiplier of the city's power (1 where `b` is no city).
    double CalculateDeliveryMoney(const Components::CBuilding& a,
                                  const Components::CBuilding& b) const;
    // 1 + `incomePerUpgrade` x (power - 1), in single precision: the city popup shows it as a
    // percentage and a delivery pays by it, so power 1 pays the plain trip money.
    static float CityIncomeMultiplier(float incomePerUpgrade, int power);
    float CityIncomeMultiplier(int power) const;
    double CalculateCityUpgradeCost(const Components::CBuilding& building,
                                    const Components::CCity& city) const;
    double CalculateAreaUnlockCost(int curLevel) const;
    double CalculateExpToLevel(int level) const;
    double CalculateUpgradeButtonCost(int lvl) const;
    // A pause between two batches, uniformly in the configured range, both ends included.
    float GetCarSendDelay() const;

    // What a road earns a second on average: its delivery money over one turn of its batch loop,
    // the mean pause plus the drive between the end points the road view gives it. Zero for
    // a road that has lost a building.
    double RoadIncomePerSecond(const Components::CRoad& road) const;
    // The sum over every road on the map: what the HUD shows a minute of, and what is paid,
    // in part, for time away.
    double NetworkIncomePerSecond() const;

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
