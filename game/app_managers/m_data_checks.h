// Keeping a stored progress record inside what the map and the game can hold.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "game/data_containers/continent_save_data.h"

namespace Veltra::Components {
class CContinent;
class CRegion;
}  // namespace Veltra::Components

namespace Veltra::AppManagers {

// What the map allows. Without a map (Known false) only the ranges that do not depend on it
// are checked.
struct RecordLimits {
    bool Known = false;
    // The region a new game starts in; a record without it gets it back.
    bool HasStartRegion = false;
    int32_t StartRegion = 0;
    std::set<int32_t> Regions;
    std::set<int32_t> Buildings;
    std::set<int32_t> Cities;

    // Regions reachable from the start region and the continent's buildings.
    static RecordLimits FromMap(const Components::CContinent* continent,
                                Components::CRegion* startRegion);

    // Most roads the map could hold: one per ordered pair of buildings and resource type.
    size_t MaxRoads() const;
    // Longest record text the map could need; a longer one is refused before it is parsed.
    size_t MaxTextLength() const;
};

// Levels and credits far beyond any play, low enough that adding to them cannot overflow.
inline constexpr int kMaxStoredLevel = 1'000'000;
inline constexpr int kMaxCityPowerLevel = 10'000;

// Clamps each value to its range, drops entries naming what the map does not have and roads
// that could never have been built, and gives the start region back to a record that lost it
// (without it no region can ever be bought); one message per change, naming the member.
// Empty when the record was already sound. A record
// with more roads than the map allows is not repaired: the returned `Refusal` says why.
struct RecordCheck {
    std::vector<std::string> Changes;
    std::string Refusal;
};
RecordCheck CheckRecord(DataContainers::ContinentSaveData& record, const RecordLimits& limits);

}  // namespace Veltra::AppManagers
