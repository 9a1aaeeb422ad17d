// Checking a continent map for everything that would break play, with one message per problem.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/world/map_file.h"

namespace Veltra::Configs {
struct CoreConfig;
}

namespace Veltra::World {

// The tutorial's first road runs from this resource building to the first city; its second
// road ends at the second city. All three stand in the start region.
inline constexpr int32_t kTutorialResourceID = 800;
inline constexpr int32_t kTutorialFirstCityID = 790;
inline constexpr int32_t kTutorialSecondCityID = 830;

// A city's small resources: a road type for each resource type.
inline constexpr int kSmallResourcesPerCity = 3;

// The economy the map must suit. A default one holds the core configuration's constructor
// values; a run checks its map against the configuration it loaded (`MapRulesFor`).
struct MapRules {
    MapRules();
    double StartMoney;
    double RoadCostPerUnit;
    double CostExponent;
    int PaletteSize = 0;  // colours in the area palette; 0 leaves the indexes unchecked above
};

// The rules of a loaded core configuration, its area palette included.
MapRules MapRulesFor(const Configs::CoreConfig& core);

// Every problem of the map as "<fileName>: <object>: <problem>"; empty when the map is sound.
std::vector<std::string> ValidateMap(const MapFile& map, std::string_view fileName,
                                     const MapRules& rules = {});

}  // namespace Veltra::World
