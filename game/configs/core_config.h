// CoreConfig: economy and map presentation tuning.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/reactive/serialized_map.h"
#include "engine/render/color.h"
#include "engine/storage/json_fields.h"
#include "game/components/enums.h"

namespace Veltra::Configs {

// Holds the tuning values that the core configuration file can set, together with their defaults.
// Each struct describes itself through JsonFields, which pairs a key in the file with a pointer to
// the member; CoreConfig nests the smaller structs, so their fields describe the inner objects.
// After reading, Check() judges the values as a whole, and a config with any problem is left out
// of the ConfigSet.
struct AreaColors {
    Engine::Color StateColor;
    Engine::Color BorderColor;
    static constexpr auto JsonFields() {
        using Engine::Json::Field;
        return std::make_tuple(Field("StateColor", &AreaColors::StateColor),
                               Field("BorderColor", &AreaColors::BorderColor));
    }
};

// Sprites by name, as the project's sprite set registers them.
struct SpriteList {
    std::vector<std::string> List;
    static constexpr auto JsonFields() {
        // Even a single field is wrapped in a tuple, so this has the same shape as the other
        // JsonFields.
        return std::make_tuple(Engine::Json::Field("List", &SpriteList::List));
    }
};

using ResourceColorsDictionary = Engine::SerializedMap<Components::ResourceType, Engine::Color>;
// Template objects by name, as the project registers them.
using ResourceBatchPrefabDictionary = Engine::SerializedMap<Components::ResourceType, std::string>;

// The defaults alone do not pass Check(): the area palette, the resource colours and the batch
// templates start empty, so the file has to supply them.
struct CoreConfig {
    std::string RoadPrefab;
    std::string CoinSpritePrefab;
    Engine::Color SelectionColor;
    // Check() wants a colour for Electricity, Water, Food and also Empty.
    ResourceColorsDictionary ResourceColors;
    AreaColors MapInactiveColors;
    std::vector<AreaColors> MapAreaColors;
    // Needs a template for Electricity, Water and Food; Empty may be absent.
    ResourceBatchPrefabDictionary ResourceBatchPrefabs;
    // In the file each element is an object with its own "List" of names, not a bare array.
    std::vector<SpriteList> CityGradeSprites;
    int32_t ShowUpgradeAndShopButtonsFromLevel = 2;    // reserved
    int32_t AreasUnlockedToShowContinentsButton = 10;  // reserved
    // Must stay above zero; Check() rejects 0 as well as negative speeds.
    float BatchSpeed = 0.5f;
    // x is the shortest delay and y the longest. Equal values are allowed, so the default 0, 0
    // passes, while 0.5, 0.2 is rejected because y is below x.
    glm::vec2 MinMaxBatchDelay{0.0f, 0.0f};
    float RoadTripMoneyMultiplier = 0.04f;
    float RoadCostPerUnit = 40.0f;
    int32_t StartMoney = 200;
    int32_t CostToUnlock = 150;
    int32_t CostToUpgradeCity = 75;
    float IncomePerCityUpgrade = 0.05f;  // reserved
    int32_t EarlyGameBoost = 15;
    // Check() treats this as the base of a power and requires it to be above zero.
    float CostExponent = 2.0f;
    int32_t PointsPerLevel = 1850;
    int32_t PointsEarlyGameBoost = 1400;
    int32_t CostPerUpgrade = 0;
    float SpeedPerUpgrade = 0.05f;  // reserved
    float IncomePerUpgrade = 0.05f;
    float ExpPerUpgrade = 0.05f;                     // reserved
    float OfflineIncomePerSecond = 0.3f;             // reserved
    int32_t OfflineIncomeMinInterval = 600;          // reserved
    int32_t OfflineIncomeMaxInterval = 7200;         // reserved
    float ExperienceForMaxIncome = 0.5f;             // reserved
    float ExperienceForMaxIncomeMultiplied = 0.75f;  // reserved
    float MaxExperienceAfterIncomeApply = 0.95f;     // reserved

    // Static and built from member pointers, so the field list can be had without a CoreConfig
    // object.
    static constexpr auto JsonFields() {
        using C = CoreConfig;
        using Engine::Json::Field;
        // A new setting needs an entry here as well as its declaration above. Check() starts its
        // messages with the same names, and Load quotes that part as the member, so a renamed key
        // should be changed there too, or the reported member will not match the file.
        return std::make_tuple(
            Field("RoadPrefab", &C::RoadPrefab), Field("CoinSpritePrefab", &C::CoinSpritePrefab),
            Field("SelectionColor", &C::SelectionColor),
            Field("ResourceColors", &C::ResourceColors),
            Field("MapInactiveColors", &C::MapInactiveColors),
            Field("MapAreaColors", &C::MapAreaColors),
            Field("ResourceBatchPrefabs", &C::ResourceBatchPrefabs),
            Field("CityGradeSprites", &C::CityGradeSprites),
            Field("ShowUpgradeAndShopButtonsFromLevel", &C::ShowUpgradeAndShopButtonsFromLevel),
            Field("AreasUnlockedToShowContinentsButton", &C::AreasUnlockedToShowContinentsButton),
            Field("BatchSpeed", &C::BatchSpeed), Field("MinMaxBatchDelay", &C::MinMaxBatchDelay),
            Field("RoadTripMoneyMultiplier", &C::RoadTripMoneyMultiplier),
            Field("RoadCostPerUnit", &C::RoadCostPerUnit), Field("StartMoney", &C::StartMoney),
            Field("CostToUnlock", &C::CostToUnlock),
            Field("CostToUpgradeCity", &C::CostToUpgradeCity),
            Field("IncomePerCityUpgrade", &C::IncomePerCityUpgrade),
            Field("EarlyGameBoost", &C::EarlyGameBoost), Field("CostExponent", &C::CostExponent),
            Field("PointsPerLevel", &C::PointsPerLevel),
            Field("PointsEarlyGameBoost", &C::PointsEarlyGameBoost),
            Field("CostPerUpgrade", &C::CostPerUpgrade),
            Field("SpeedPerUpgrade", &C::SpeedPerUpgrade),
            Field("IncomePerUpgrade", &C::IncomePerUpgrade),
            Field("ExpPerUpgrade", &C::ExpPerUpgrade),
            Field("OfflineIncomePerSecond", &C::OfflineIncomePerSecond),
            Field("OfflineIncomeMinInterval", &C::OfflineIncomeMinInterval),
            Field("OfflineIncomeMaxInterval", &C::OfflineIncomeMaxInterval),
            Field("ExperienceForMaxIncome", &C::ExperienceForMaxIncome),
            Field("ExperienceForMaxIncomeMultiplied", &C::ExperienceForMaxIncomeMultiplied),
            Field("MaxExperienceAfterIncomeApply", &C::MaxExperienceAfterIncomeApply));
    }

    // Problems that would break play, one line each ("MinMaxBatchDelay: ...").
    std::vector<std::string> Check() const;
};

}  // namespace Veltra::Configs
