// The enumerations the whole game shares; their numbers appear in the save record.
#pragma once

#include <cstdint>

namespace Veltra::Components {

enum class ResourceType : int32_t { Electricity = 0, Water = 1, Food = 2, Empty = 3 };

enum class BuildingType : int32_t { City = 0, Resource = 1, SmallResource = 2 };

enum class AreaState : int32_t {
    Hidden = 0,             // not shown in any state
    Unlocked = 1,           // owned: content visible and usable
    Locked = 2,             // not yet purchasable: greyed with a lock
    CanUnlockForMoney = 3,  // purchasable: price and unlock button
    CanUnlockForFree = 4,   // lock holder only
};

const char* ResourceTypeName(ResourceType type);

}  // namespace Veltra::Components
