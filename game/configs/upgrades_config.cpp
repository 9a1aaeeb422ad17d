// Upgrade cost rule.
#include "game/configs/upgrades_config.h"

#include <cmath>

namespace Veltra::Configs {

int32_t UpgradeCostData::GetCost(int32_t level) const {
    if (CostIncreaseBy == UpgradeCostIncreaseBy::Addition) {
        return InitialCost + level * CostIncreasePerLevelAddition;
    }
    const float cost = std::pow(CostIncreasePerLevelMultiplier, static_cast<float>(level)) *
                       static_cast<float>(InitialCost);
    return static_cast<int32_t>(cost);
}

}  // namespace Veltra::Configs
