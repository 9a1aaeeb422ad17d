// Road spawning and the connectivity questions about a building's roads.
#include "game/app_managers/m_road_builder.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_pool.h"
#include "game/components/map_components.h"

namespace Veltra::AppManagers {

using Components::CBuilding;
using Components::CRoad;
using Components::ResourceType;

// Creates road objects between two buildings and answers which roads already join them.
// BuildNewRoad and BuildExistingContinentRoads both go through SpawnRoad, which takes an instance
// from the pool and links it to both ends. A new road is then added to the saved record and
// counted, while a restored one comes from that record and leaves it unchanged. The queries read
// the lists of connected roads that SpawnRoad fills.
Engine::Task<> MRoadBuilder::ManagerInitialization() {
    co_await ResolveOrAbort("data, pool or configuration manager", _mData, _mPool, _mConfig);
}

// Returns null if the template or its CRoad is missing. Both tests come before any linking, so a
// failure leaves the buildings untouched.
CRoad* MRoadBuilder::SpawnRoad(CBuilding& a, CBuilding& b, ResourceType type,
                               bool animateBuilding) {
    const Engine::Template* prefab = Engine::Templates::Find(_mConfig->Core().RoadPrefab);
    if (prefab == nullptr) {
        LogError("No road template named \"" + _mConfig->Core().RoadPrefab + "\"");
        return nullptr;
    }
    Engine::Transform& instance = _mPool->Spawn(*prefab);
    auto* road = instance.GetGameObject().GetComponent<CRoad>();
    if (road == nullptr) {
        LogError("The road template \"" + prefab->Name() + "\" has no CRoad");
        // The instance has already left the pool, so it must be handed back before giving up.
        _mPool->Despawn(instance.GetGameObject());
        return nullptr;
    }
    road->RoadType.SetValue(type);
    // Counted before this road joins the lists below, so the first road between the two buildings
    // gets rank 1 and the second rank 2, whatever their types or directions. Moving this after the
    // Add calls would shift every rank by one.
    road->OffsetRank = CountConnectedRoads(a, b) + 1;
    road->BuildingA = &a;
    road->BuildingB = &b;
    a.ConnectedRoads.Add(road);
    b.ConnectedRoads.Add(road);
    road->AnimateBuilding = animateBuilding;
    return road;
}

// Needs BuildingsById to be filled already. Roads are restored without the building animation and
// without raising RoadBuiltCount.
void MRoadBuilder::BuildExistingContinentRoads(Components::CContinent& continent) {
    for (const auto& saved : _mData->CSD.ConstructedRoads) {
        CBuilding* const* a = continent.BuildingsById.TryGet(saved.BuildingA);
        CBuilding* const* b = continent.BuildingsById.TryGet(saved.BuildingB);
        // TryGet gives a pointer to the stored pointer, so an unknown id and an id with a null
        // building are two separate cases. Either one skips the road and leaves its entry in the
        // record.
        if (a == nullptr || b == nullptr || *a == nullptr || *b == nullptr) {
            continue;
        }
        // Kept in the record for a later run, but a road that is not there connects nothing.
        if (SpawnRoad(**a, **b, saved.Type, false) == nullptr) {
            LogError("The stored " + std::string(Components::ResourceTypeName(saved.Type)) +
                     " road from " + std::to_string(saved.BuildingA) + " to " +
                     std::to_string(saved.BuildingB) + " was not restored");
            continue;
        }
        // Either end may be a city, or both; each city learns that this resource type reaches it.
        // Other buildings are passed over.
        for (CBuilding* end : {*a, *b}) {
            if (auto* city = end->GetGameObject().GetComponent<Components::CCity>()) {
                city->ResourceTypesConnected[saved.Type].SetValue(true);
            }
        }
    }
}

CRoad* MRoadBuilder::BuildNewRoad(CBuilding& a, CBuilding& b, ResourceType type) {
    CRoad* road = SpawnRoad(a, b, type, true);
    if (road == nullptr) {
        // Recording it would bring back on the next start a road the player never had.
        LogError("The " + std::string(Components::ResourceTypeName(type)) + " road from " +
                 std::to_string(a.UniqueID) + " to " + std::to_string(b.UniqueID) +
                 " was not built");
        return nullptr;
    }
    // The record keeps ids, not pointers, in the order the road was built;
    // BuildExistingContinentRoads looks the same ids up again.
    _mData->CSD.ConstructedRoads.emplace_back(a.UniqueID, b.UniqueID, type);
    _mData->RoadBuiltCount.SetValue(_mData->RoadBuiltCount.Value() + 1);
    return road;
}

// Reading only the roads of `a` is enough, because SpawnRoad adds each road to both ends. Testing
// both ends for `b` makes direction irrelevant, and references to destroyed roads are skipped.
int MRoadBuilder::CountConnectedRoads(const CBuilding& a, const CBuilding& b) {
    int count = 0;
    for (const Engine::Ref<CRoad>& ref : a.ConnectedRoads) {
        const CRoad* road = ref.Get();
        if (road != nullptr && (road->BuildingA.Get() == &b || road->BuildingB.Get() == &b)) {
            ++count;
        }
    }
    return count;
}

// Ignores direction like CountConnectedRoads but also requires the type: a road from b to a of
// this type counts, one of another type does not.
bool MRoadBuilder::CheckIfResourceConnected(const CBuilding& a, const CBuilding& b,
                                            ResourceType type) {
    for (const Engine::Ref<CRoad>& ref : a.ConnectedRoads) {
        const CRoad* road = ref.Get();
        if (road != nullptr && road->RoadType.Value() == type &&
            (road->BuildingA.Get() == &b || road->BuildingB.Get() == &b)) {
            return true;
        }
    }
    return false;
}

}  // namespace Veltra::AppManagers
