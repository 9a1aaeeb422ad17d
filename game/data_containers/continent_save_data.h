// ContinentSaveData: the whole map progress, stored as one JSON text.
#pragma once

#include <memory>
#include <tuple>
#include <vector>

#include "engine/reactive/observable_value.h"
#include "engine/reactive/serialized_map.h"
#include "engine/storage/json_fields.h"
#include "game/components/enums.h"

namespace Veltra::DataContainers {

// Holds the player's map progress in a form that converts to JSON as one tree. Roads are records
// of two building numbers and a resource type, cities a map from ID to grade, and the counters are
// observable values, so code can watch the same object that is saved. Each struct names its
// members for JSON, and the outer list pulls in the road records through theirs.
struct RoadSaveData {
    int32_t BuildingA = 0;
    int32_t BuildingB = 0;
    Components::ResourceType Type = Components::ResourceType::Electricity;

    // Declaring the constructor below removes the implicit default one, which is needed to make an
    // empty record before its fields are filled.
    RoadSaveData() = default;
    RoadSaveData(int32_t a, int32_t b, Components::ResourceType type)
        : BuildingA(a), BuildingB(b), Type(type) {}

    static constexpr auto JsonFields() {
        using Engine::Json::Field;
        return std::make_tuple(Field("BuildingA", &RoadSaveData::BuildingA),
                               Field("BuildingB", &RoadSaveData::BuildingB),
                               Field("Type", &RoadSaveData::Type));
    }
    // Compares all three members in order, so a road from 1 to 2 differs from one from 2 to 1.
    friend bool operator==(const RoadSaveData&, const RoadSaveData&) = default;
};

using CityGradeByIDDictionary = Engine::SerializedMap<int32_t, int32_t>;
using ResourceBoolDictionary =
    Engine::SerializedMap<Components::ResourceType, Engine::ObservableValue<bool>>;

struct ContinentSaveData {
    std::vector<int32_t> UnlockedRegions;
    std::vector<RoadSaveData> ConstructedRoads;
    CityGradeByIDDictionary UpgradedCities;
    Engine::ObservableValue<double> Money{0.0};
    Engine::ObservableValue<double> Experience{0.0};
    Engine::ObservableValue<int> Level{0};
    Engine::ObservableValue<int> CanUnlockRegionsCount{0};
    // The flags are observable one by one, apart from the map that holds them.
    ResourceBoolDictionary ResourceTypesDiscovered;

    static constexpr auto JsonFields() {
        using C = ContinentSaveData;
        using Engine::Json::Field;
        // These strings are the keys of stored progress; changing one leaves the value saved under
        // the old key unread.
        return std::make_tuple(Field("UnlockedRegions", &C::UnlockedRegions),
                               Field("ConstructedRoads", &C::ConstructedRoads),
                               Field("UpgradedCities", &C::UpgradedCities),
                               Field("Money", &C::Money), Field("Experience", &C::Experience),
                               Field("Level", &C::Level),
                               Field("CanUnlockRegionsCount", &C::CanUnlockRegionsCount),
                               Field("ResourceTypesDiscovered", &C::ResourceTypesDiscovered));
    }
};

}  // namespace Veltra::DataContainers
