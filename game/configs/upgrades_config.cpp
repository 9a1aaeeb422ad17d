// Upgrade cost rule.
#include "game/configs/upgrades_config.h"

#include <cmath>
#include <stdexcept>

#include "framework/core/managers/managers.h"
#include "game/app_managers/m_data.h"

namespace Veltra::Configs {

// Computes the cost of an upgrade from its level, growing either by a fixed amount or by a factor.
int32_t UpgradeCostData::GetCost(int32_t level) const {
    if (CostIncreaseBy == UpgradeCostIncreaseBy::Addition) {
        // With the default amounts level 0 costs 50 and level 2 costs 50 + 2 * 25 = 100.
        return InitialCost + level * CostIncreasePerLevelAddition;
    }
    // The factor compounds per level, and the cast below drops the fraction: with the defaults
    // level 2 gives 50 * 1.35 * 1.35 = 91.125, so 91.
    const float cost = std::pow(CostIncreasePerLevelMultiplier, static_cast<float>(level)) *
                       static_cast<float>(InitialCost);
    return static_cast<int32_t>(cost);
}

Engine::ObservableValue<int>& UpgradesConfig::GetUpgradeRP(UpgradeType upgradeType) const {
    if (Brimlet::Core::ManagersCore::Managers::Resolve<AppManagers::MData>() == nullptr) {
        throw std::logic_error("MData is not initialized yet");
    }
    throw std::out_of_range("upgradeType " + std::to_string(static_cast<int>(upgradeType)) +
                            " has no stored level");
}

}  // namespace Veltra::Configs
