// UpgradesConfig: cost tables of the shop upgrades.
#pragma once

#include <cstdint>
#include <tuple>

#include <glm/vec2.hpp>

#include "engine/reactive/observable_value.h"
#include "engine/reactive/serialized_map.h"
#include "engine/storage/json_fields.h"

namespace Veltra::Configs {

enum class UpgradeType : int32_t { Upgrade1 = 1, Upgrade2 = 2, Upgrade3 = 3 };
enum class UpgradeCostIncreaseBy : int32_t { Multiplication = 0, Addition = 1 };

struct UpgradeCostData {
    int32_t InitialCost = 50;
    UpgradeCostIncreaseBy CostIncreaseBy = UpgradeCostIncreaseBy::Multiplication;
    float CostIncreasePerLevelMultiplier = 1.35f;
    int32_t CostIncreasePerLevelAddition = 25;

    int32_t GetCost(int32_t level) const;

    static constexpr auto JsonFields() {
        using U = UpgradeCostData;
        using Engine::Json::Field;
        return std::make_tuple(
            Field("InitialCost", &U::InitialCost), Field("CostIncreaseBy", &U::CostIncreaseBy),
            Field("CostIncreasePerLevelMultiplier", &U::CostIncreasePerLevelMultiplier),
            Field("CostIncreasePerLevelAddition", &U::CostIncreasePerLevelAddition));
    }
};

using UpgradesDictionary = Engine::SerializedMap<UpgradeType, UpgradeCostData>;

struct UpgradesConfig {
    UpgradesDictionary Upgrades;

    // The stored level of a shop upgrade. No upgrade keeps one yet: without the data manager
    // this throws std::logic_error "MData is not initialized yet", otherwise std::out_of_range
    // naming "upgradeType".
    Engine::ObservableValue<int>& GetUpgradeRP(UpgradeType upgradeType) const;

    static constexpr auto JsonFields() {
        return std::make_tuple(Engine::Json::Field("Upgrades", &UpgradesConfig::Upgrades));
    }
};

// Kept for the difficulty feature; nothing reads it yet.
struct DynamicDifficultyConfig {
    glm::vec2 MinMaxDifficulties{0.0f, 0.0f};
    int32_t MatchesCoundStartAfter = 0;
    int32_t WinsInARowToIncreaseDifficulty = 1;
    int32_t LosesInARowToDecreaseDifficulty = 1;
    static constexpr auto JsonFields() {
        using D = DynamicDifficultyConfig;
        using Engine::Json::Field;
        return std::make_tuple(
            Field("MinMaxDifficulties", &D::MinMaxDifficulties),
            Field("MatchesCoundStartAfter", &D::MatchesCoundStartAfter),
            Field("WinsInARowToIncreaseDifficulty", &D::WinsInARowToIncreaseDifficulty),
            Field("LosesInARowToDecreaseDifficulty", &D::LosesInARowToDecreaseDifficulty));
    }
};

}  // namespace Veltra::Configs
