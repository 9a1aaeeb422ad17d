// Economy formulas and the level-up rule.
#include "game/app_managers/m_meta.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/components/map_components.h"
#include "game/configs/core_config.h"
#include "game/systems/es_road_view.h"

namespace Veltra::AppManagers {

// Prices roads, upgrades and regions, values deliveries, and keeps the level in step with
// experience. Most prices are a configured amount times Power, so they change by the same factor
// with each level, and delivery pay is in turn built on the road price. The two subscriptions made
// here tie the record together: a new level sets a new threshold, and experience above the
// threshold raises the level. The formulas read the configuration pointer set here, so they must
// not be called before initialization has succeeded.
Engine::Task<> MMeta::ManagerInitialization() {
    const bool resolved =
        co_await ResolveOrAbort("data or configuration manager", _mData, _mConfig);
    if (!resolved) {
        co_return;
    }
    _coreConf = &_mConfig->Core();
    auto& csd = _mData->CSD;
    // The level also changes outside the level-up (the developer page, a won round), and each
    // level has its own threshold, so it follows every change of the level.
    LifetimeDisposables.Add(csd.Level.Subscribe([this](const int& level) {
        ExpToNextLvl = CalculateExpToLevel(level);
        ExpToNextLvlChanged.Execute();
    }));
    // Experience restarts at 0 and the surplus is not carried over: with a threshold of 100, a
    // rise to 130 gives the next level and 0, not 30. It is zeroed before the level goes up, so
    // listeners to the new threshold do not see the old experience beside it.
    LifetimeDisposables.Add(csd.Experience.Subscribe([this, &csd](const double& value) {
        // Reaching the threshold exactly is not enough; one addition raises one level at most.
        if (ExpToNextLvl < value && csd.Level.Value() < std::numeric_limits<int>::max()) {
            csd.Experience.SetValue(0.0);
            csd.Level.SetValue(csd.Level.Value() + 1);
        }
    }));
}

// A building without a region is priced as if its region opened at level 0.
int MMeta::UnlockLevel(const Components::CBuilding& building) {
    const Components::CRegion* region = building.ParentRegion.Get();
    return region != nullptr ? region->UnlockedAtLevel : 0;
}

// CostExponent is the base here and the argument is the exponent: a CostExponent of 1.5 and an
// argument of 2 give 2.25.
double MMeta::Power(double exponent) const {
    return std::pow(static_cast<double>(_coreConf->CostExponent), exponent);
}

// The later-opening region sets the price, and the order of the buildings does not matter. With a
// CostExponent of 2, unlock levels 1 and 3, 10 per unit and a distance of 5, the cost is 2^4 x 50
// = 800.
double MMeta::CalculateRoadCost(const Components::CBuilding& a,
                                const Components::CBuilding& b) const {
    const int levelA = UnlockLevel(a);
    const int levelB = UnlockLevel(b);
    const float distance = glm::distance(a.GetTransform().Position(), b.GetTransform().Position());
    const float perDistance = _coreConf->RoadCostPerUnit * distance;  // single precision
    return Power(std::max(levelA + 1, levelB + 1)) * static_cast<double>(perDistance);
}

// Tied to the road price, so a change there also moves pay and income. A road costing 800 with a
// multiplier of 0.1 and a boost of 5 pays 85 a trip.
double MMeta::CalculateTripMoney(const Components::CBuilding& a,
                                 const Components::CBuilding& b) const {
    return _coreConf->EarlyGameBoost +
           CalculateRoadCost(a, b) * static_cast<double>(_coreConf->RoadTripMoneyMultiplier);
}

// Only the destination's power counts, so the two directions of a road can pay differently. Trip
// money of 85 to a city of power 3, at 0.5 per upgrade, gives 85 x 2 = 170.
double MMeta::CalculateDeliveryMoney(const Components::CBuilding& a,
                                     const Components::CBuilding& b) const {
    const auto* city = b.GetGameObject().GetComponent<Components::CCity>();
    const int power = city != nullptr ? city->PowerLevel.Value() : 1;
    return CalculateTripMoney(a, b) * static_cast<double>(CityIncomeMultiplier(power));
}

// Power 0, which a stored record may hold, gives less than the plain pay: at 0.5 per upgrade the
// multiplier is 0.5.
float MMeta::CityIncomeMultiplier(float incomePerUpgrade, int power) {
    return 1.0f + incomePerUpgrade * static_cast<float>(power - 1);
}

float MMeta::CityIncomeMultiplier(int power) const {
    return CityIncomeMultiplier(_coreConf->IncomePerUpgrade, power);
}

// Grows in a straight line with the city's power and by Power with its region's level. From power
// 1, with a base of 100, unlock level 2 and a CostExponent of 2, the upgrade costs 2^3 x 200 =
// 1600.
double MMeta::CalculateCityUpgradeCost(const Components::CBuilding& building,
                                       const Components::CCity& city) const {
    const int level = UnlockLevel(building);
    const int32_t base = _coreConf->CostToUpgradeCity * (city.PowerLevel.Value() + 1);
    return Power(level + 1) * base;
}

// The level is the exponent as it stands, whereas road and city prices add 1 to the region's
// unlock level.
double MMeta::CalculateAreaUnlockCost(int curLevel) const {
    return Power(curLevel) * _coreConf->CostToUnlock;
}

// The boost is subtracted after scaling, so it lowers each threshold by the same amount: 2^3 x 50
// - 20 = 380 at level 3.
double MMeta::CalculateExpToLevel(int level) const {
    return Power(level) * _coreConf->PointsPerLevel - _coreConf->PointsEarlyGameBoost;
}

double MMeta::CalculateUpgradeButtonCost(int lvl) const {
    return Power(lvl) * _coreConf->CostPerUpgrade;
}

float MMeta::GetCarSendDelay() const {
    const float lo = _coreConf->MinMaxBatchDelay.x;
    const float hi = _coreConf->MinMaxBatchDelay.y;
    return Engine::Random::Range(lo, hi);
}

double MMeta::RoadIncomePerSecond(const Components::CRoad& road) const {
    const Components::CBuilding* a = road.BuildingA.Get();
    const Components::CBuilding* b = road.BuildingB.Get();
    if (a == nullptr || b == nullptr || a->ConnectionPosition == nullptr ||
        b->ConnectionPosition == nullptr) {
        return 0.0;
    }
    // The geometry the road view and the batches use, whether or not the road is drawn yet.
    const Systems::ESRoadView::Geometry g = Systems::ESRoadView::Compute(
        a->ConnectionPosition->Position(), b->ConnectionPosition->Position(), a->UniqueID,
        b->UniqueID, road.OffsetRank, Systems::ESRoadView::kDefaultOffsetPerRank);
    // Pauses of 1 to 3 seconds average 2, and 30 units at speed 10 take 3, so a delivery worth 170
    // earns 170 / 5 = 34 a second.
    const double drive = static_cast<double>(glm::distance(g.EndPosition, g.StartPosition)) /
                         static_cast<double>(_coreConf->BatchSpeed);
    const double pause =
        0.5 * (static_cast<double>(_coreConf->MinMaxBatchDelay.x) + _coreConf->MinMaxBatchDelay.y);
    const double turn = pause + drive;
    // Guards the division when there is neither pause nor drive. A batch speed of 0 also ends as
    // 0, since the turn is then infinite or NaN.
    return turn > 0.0 ? CalculateDeliveryMoney(*a, *b) / turn : 0.0;
}

// Recomputes each road on each call and caches nothing, so the cost grows with the network.
double MMeta::NetworkIncomePerSecond() const {
    double sum = 0.0;
    for (const Components::CRoad* road : Components::CRoad::GetAllComponents()) {
        sum += RoadIncomePerSecond(*road);
    }
    return sum;
}

// Money goes first because adding experience can raise the level; code reacting to the new level
// then finds the income already there.
void MMeta::AddIncomeWithExpRaw(double income) {
    AddIncomeRaw(income);
    AddExpRaw(income);
}

void MMeta::AddIncomeRaw(double income) {
    _mData->CSD.Money.SetValue(_mData->CSD.Money.Value() + income);
}

// Setting the value can trigger the level-up subscribed in ManagerInitialization, so afterwards
// Experience may be 0 instead of the sum.
void MMeta::AddExpRaw(double exp) {
    _mData->CSD.Experience.SetValue(_mData->CSD.Experience.Value() + exp);
}

}  // namespace Veltra::AppManagers
