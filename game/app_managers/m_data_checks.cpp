// Range checks of the stored progress record.
#include "game/app_managers/m_data_checks.h"

#include <cmath>
#include <deque>
#include <tuple>

#include "game/components/map_components.h"

namespace Veltra::AppManagers {

using Components::ResourceType;

// Works out what a map allows a stored progress record to contain, then makes a loaded record fit
// it. FromMap fills the id sets from the continent's buildings and from a walk over neighbouring
// regions, and MaxRoads and MaxTextLength derive their bounds from the sizes of those sets.
// CheckRecord takes the finished limits, refuses an overlong road list, and otherwise edits the
// record in place with one message per change. Without a continent the limits stay unknown and the
// start region is ignored, even if one was passed.
RecordLimits RecordLimits::FromMap(const Components::CContinent* continent,
                                   Components::CRegion* startRegion) {
    RecordLimits limits;
    if (continent == nullptr) {
        return limits;
    }
    limits.Known = true;
    for (const auto& [id, building] : continent->BuildingsById) {
        limits.Buildings.insert(id);
        if (building != nullptr && building->Type == Components::BuildingType::City) {
            limits.Cities.insert(id);
        }
        // A building's region counts even when the walk below cannot reach it, so an isolated
        // region with a building on it is still valid in a record.
        if (const Components::CRegion* region =
                building != nullptr ? building->ParentRegion.Get() : nullptr) {
            limits.Regions.insert(region->UniqueID);
        }
    }
    // Breadth-first walk from the start region. Without one the queue starts empty, and only the
    // regions of buildings are known.
    std::deque<Components::CRegion*> open;
    std::set<Components::CRegion*> seen;
    if (startRegion != nullptr) {
        open.push_back(startRegion);
        limits.HasStartRegion = true;
        limits.StartRegion = startRegion->UniqueID;
    }
    while (!open.empty()) {
        Components::CRegion* region = open.front();
        open.pop_front();
        // Neighbours may name each other, so a region can be queued several times; the failed
        // insert skips the repeats and lets the walk end. The null test must come first, as
        // neighbour references may be empty.
        if (region == nullptr || !seen.insert(region).second) {
            continue;
        }
        limits.Regions.insert(region->UniqueID);
        for (const Engine::Ref<Components::CRegion>& next : region->NeighbourRegions) {
            open.push_back(next.Get());
        }
    }
    return limits;
}

// A to B and B to A count as separate roads, so 4 buildings give 4 x 3 x 3 = 36. No building, or
// just one, gives 0.
size_t RecordLimits::MaxRoads() const {
    const size_t n = Buildings.size();
    return n * (n > 0 ? n - 1 : 0) * 3;
}

// With 4 buildings, 2 regions and 1 city this is 4096 + 48 x 36 + 24 x 3 = 5896. Unknown limits
// have empty sets and give the bare 4096.
size_t RecordLimits::MaxTextLength() const {
    // About 48 bytes a road, 24 an entry of the other lists, and room for the fixed members.
    return 4096 + 48 * MaxRoads() + 24 * (Regions.size() + Cities.size());
}

namespace {

// Relies on the resource types running from 0 without gaps and on Food being the last. A type
// added after Food would be dropped from records until this bound moves with it.
bool IsResourceType(ResourceType type) {
    const int value = static_cast<int>(type);
    return value >= 0 && value <= static_cast<int>(ResourceType::Food);
}

// The finite test is what catches positive infinity, which would pass the comparison with zero;
// NaN and negative numbers fail as well. A sound value is not set again.
void ClampNumber(Engine::ObservableValue<double>& value, const char* member,
                 std::vector<std::string>& changes) {
    const double v = value.Value();
    if (std::isfinite(v) && v >= 0.0) {
        return;
    }
    changes.push_back(std::string(member) + " " + std::to_string(v) +
                      " is not a count of zero or more; it is read as 0");
    value.SetValue(0.0);
}

// Both ends are allowed, and low must not exceed high. For Level, 0 becomes 1 and 2,000,000
// becomes 1,000,000.
void ClampInt(Engine::ObservableValue<int>& value, const char* member, int low, int high,
              std::vector<std::string>& changes) {
    const int v = value.Value();
    if (v >= low && v <= high) {
        return;
    }
    const int clamped = v < low ? low : high;
    changes.push_back(std::string(member) + " " + std::to_string(v) + " is outside " +
                      std::to_string(low) + " to " + std::to_string(high) + "; it is read as " +
                      std::to_string(clamped));
    value.SetValue(clamped);
}

}  // namespace

RecordCheck CheckRecord(DataContainers::ContinentSaveData& record, const RecordLimits& limits) {
    RecordCheck check;
    auto& changes = check.Changes;
    // Tested before anything is altered, so a refused record comes back untouched with no changes
    // listed. A count equal to the limit still passes.
    if (limits.Known && record.ConstructedRoads.size() > limits.MaxRoads()) {
        check.Refusal = "ConstructedRoads holds " + std::to_string(record.ConstructedRoads.size()) +
                        " roads, more than the map's " + std::to_string(limits.MaxRoads());
        return check;
    }

    ClampNumber(record.Money, "Money", changes);
    ClampNumber(record.Experience, "Experience", changes);
    // Levels count from 1, and the level's thresholds and credits are reckoned from there.
    ClampInt(record.Level, "Level", 1, kMaxStoredLevel, changes);
    // On a known map there can be no more unlock credits than regions.
    const int maxCredits = limits.Known ? static_cast<int>(limits.Regions.size()) : kMaxStoredLevel;
    ClampInt(record.CanUnlockRegionsCount, "CanUnlockRegionsCount", 0, maxCredits, changes);

    // Holds only accepted ids, and the first of several equal ones keeps its place. With regions 3
    // and 7 on the map and 3 as the start, a stored 7, 7, 99 becomes 3, 7 with three messages.
    std::set<int32_t> regionsSeen;
    std::vector<int32_t> regions;
    for (int32_t id : record.UnlockedRegions) {
        if (limits.Known && !limits.Regions.contains(id)) {
            changes.push_back("UnlockedRegions names region " + std::to_string(id) +
                              ", which the map does not have; it is left out");
        } else if (!regionsSeen.insert(id).second) {
            changes.push_back("UnlockedRegions names region " + std::to_string(id) +
                              " twice; the second is left out");
        } else {
            regions.push_back(id);
        }
    }
    if (limits.HasStartRegion && !regionsSeen.contains(limits.StartRegion)) {
        changes.push_back("UnlockedRegions does not name the start region " +
                          std::to_string(limits.StartRegion) + "; it is unlocked again");
        // FromMap puts the start region among the map's regions, so the loop above cannot have
        // rejected it as unknown; it is missing here only if the record did not name it.
        regions.insert(regions.begin(), limits.StartRegion);
    }
    record.UnlockedRegions = std::move(regions);

    // The key includes direction and type: 1 to 2 and 2 to 1 with the same resource both stay,
    // while a second 1 to 2 with that resource goes.
    std::set<std::tuple<int32_t, int32_t, int>> roadsSeen;
    std::vector<DataContainers::RoadSaveData> roads;
    for (const DataContainers::RoadSaveData& road : record.ConstructedRoads) {
        const std::string name = "ConstructedRoads has a road " + std::to_string(road.BuildingA) +
                                 " to " + std::to_string(road.BuildingB);
        // The first test that matches decides, so a road gives at most one message. The duplicate
        // test has to stay last because it also records the road as seen.
        if (!IsResourceType(road.Type)) {
            changes.push_back(name + " of resource type " +
                              std::to_string(static_cast<int>(road.Type)) +
                              ", which does not exist; it is left out");
        } else if (road.BuildingA == road.BuildingB) {
            changes.push_back(name + ", from a building to itself; it is left out");
        } else if (limits.Known && (!limits.Buildings.contains(road.BuildingA) ||
                                    !limits.Buildings.contains(road.BuildingB))) {
            changes.push_back(name + " between buildings the map does not have; it is left out");
        } else if (!roadsSeen.insert({road.BuildingA, road.BuildingB, static_cast<int>(road.Type)})
                        .second) {
            changes.push_back(name + " twice; the second is left out");
        } else {
            roads.push_back(road);
        }
    }
    record.ConstructedRoads = std::move(roads);

    DataContainers::CityGradeByIDDictionary cities;
    for (const auto& [id, level] : record.UpgradedCities) {
        // Cities is narrower than Buildings, so an upgrade stored for a building of another type
        // is dropped too.
        if (limits.Known && !limits.Cities.contains(id)) {
            changes.push_back("UpgradedCities names city " + std::to_string(id) +
                              ", which the map does not have; it is left out");
            continue;
        }
        // A bad level is clamped rather than dropped, so the city keeps its entry: -3 is read as 0
        // and 12,000 as 10,000.
        int kept = level;
        if (level < 0 || level > kMaxCityPowerLevel) {
            kept = level < 0 ? 0 : kMaxCityPowerLevel;
            changes.push_back("UpgradedCities gives city " + std::to_string(id) +
                              " the power level " + std::to_string(level) + "; it is read as " +
                              std::to_string(kept));
        }
        cities.InsertOrAssign(id, kept);
    }
    record.UpgradedCities = std::move(cities);

    DataContainers::ResourceBoolDictionary discovered;
    for (const auto& [type, known] : record.ResourceTypesDiscovered) {
        if (!IsResourceType(type)) {
            changes.push_back("ResourceTypesDiscovered names resource type " +
                              std::to_string(static_cast<int>(type)) +
                              ", which does not exist; it is left out");
            continue;
        }
        // Only the key is judged; a flag is carried over whether it is true or false.
        discovered[type].SetValue(known.Value());
    }
    record.ResourceTypesDiscovered = std::move(discovered);
    return check;
}

}  // namespace Veltra::AppManagers
