// The progress record of a long game: 10,000 roads, 2,000 upgraded cities.
#pragma once

#include "game/data_containers/continent_save_data.h"

namespace Bench {

inline Veltra::DataContainers::ContinentSaveData LargeRecord() {
    using Veltra::Components::ResourceType;
    Veltra::DataContainers::ContinentSaveData record;
    for (int i = 0; i < 24; ++i) {
        record.UnlockedRegions.push_back(i + 1);
    }
    for (int i = 0; i < 10000; ++i) {
        // The id ranges 1000 to 3999 and 5000 to 6999 do not overlap. The second is also the key
        // range of the loop below, so every road's second id has an entry in UpgradedCities.
        record.ConstructedRoads.emplace_back(1000 + i % 3000, 5000 + i % 2000,
                                             static_cast<ResourceType>(i % 3));
    }
    for (int i = 0; i < 2000; ++i) {
        // Values cycle through 1 to 7: i = 6 stores 7 and i = 7 stores 1 again.
        record.UpgradedCities.InsertOrAssign(5000 + i, 1 + i % 7);
    }
    record.Money.SetValue(123456789.25);
    record.Experience.SetValue(4321.5);
    record.Level.SetValue(17);
    for (ResourceType t : {ResourceType::Electricity, ResourceType::Food, ResourceType::Water}) {
        record.ResourceTypesDiscovered[t].SetValue(true);
    }
    return record;
}

}  // namespace Bench
