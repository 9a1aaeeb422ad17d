// Request icons over cities: spawned on discovery, satisfied by a road of their type.
#include "game/systems/es_resource_requisition.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_pool.h"
#include "game/components/map_components.h"

namespace Veltra::Systems {

using Brimlet::Core::ManagersCore::Managers;
using Components::CBuilding;
using Components::CCity;
using Components::CRequisitionIcon;
using Components::ResourceType;

// A type without a name here gets no icon; OnDiscovered logs an error for it instead.
ESResourceRequisition::ESResourceRequisition()
    : IconPrefabs{{ResourceType::Electricity, "RequisitionIconElectricity"},
                  {ResourceType::Water, "RequisitionIconWater"},
                  {ResourceType::Food, "RequisitionIconFood"}} {}

void ESResourceRequisition::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CBuilding, CCity>();
}

Engine::Task<> ESResourceRequisition::OnSystemEnable() {
    _managersResolved = co_await Managers::ResolveAllAsync(_mConfig, _mData, _mPool);
}

// Null both when the city has no entry and when its icon has already gone with the map, so a
// leftover entry never blocks a new icon.
CRequisitionIcon* ESResourceRequisition::IconOf(const CCity& city) const {
    const auto it = _icons.find(&city);
    return it != _icons.end() ? it->second.Get() : nullptr;
}

// A type with no entry in the progress record counts as undiscovered.
bool ESResourceRequisition::IsDiscovered(ResourceType type) const {
    const auto* discovered = _mData->CSD.ResourceTypesDiscovered.TryGet(type);
    return discovered != nullptr && discovered->Value();
}

void ESResourceRequisition::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    if (!_managersResolved) {
        return;
    }
    CBuilding& building = *entity.EComponent<CBuilding>();
    CCity& city = *entity.EComponent<CCity>();
    // Entries are keyed by address, so one left under this address must not pass for the new
    // city's icon.
    _icons.erase(&city);
    // A city that leaves takes its icon with it; coming back it would otherwise get a second.
    AddToEntityDisposable(entity, Engine::Subscription::FromAction([this, &city] {
                              const auto it = _icons.find(&city);
                              if (it == _icons.end()) {
                                  return;
                              }
                              // The pointer is taken out before the entry is erased, since erasing
                              // makes the iterator invalid.
                              CRequisitionIcon* icon = it->second.Get();
                              _icons.erase(it);
                              if (icon != nullptr) {
                                  _mPool->Despawn(*icon);
                              }
                          }));
    // Each subscription keeps its own copy of the type, as the loop's variable is gone when the
    // value changes. They end with the entity, so the captured building and city references are
    // not used after it leaves.
    for (auto& [type, discovered] : _mData->CSD.ResourceTypesDiscovered) {
        AddToEntityDisposable(
            entity, discovered.Subscribe([this, &building, &city, t = type](const bool& value) {
                if (value) {
                    OnDiscovered(building, city, t);
                }
            }));
    }
    for (auto& [type, connected] : city.ResourceTypesConnected) {
        AddToEntityDisposable(entity,
                              connected.Subscribe([this, &city, t = type](const bool& value) {
                                  // Only a change to connected matters here; losing a connection
                                  // brings no icon back.
                                  if (value && IsDiscovered(t)) {
                                      OnConnected(city, t);
                                  }
                              }));
    }
}

void ESResourceRequisition::OnDiscovered(CBuilding& building, CCity& city, ResourceType type) {
    if (const auto* connected = city.ResourceTypesConnected.TryGet(type);
        connected != nullptr && connected->Value()) {
        return;
    }
    // One icon per city, and the first one stays: with a Water icon up, discovering Food adds
    // nothing.
    if (IconOf(city) != nullptr) {
        return;
    }
    const std::string* name = IconPrefabs.TryGet(type);
    const Engine::Template* prefab = name != nullptr ? Engine::Templates::Find(*name) : nullptr;
    if (prefab == nullptr) {
        ELogError(
            "No request icon template for resource type " + std::to_string(static_cast<int>(type)),
            city);
        return;
    }
    const glm::vec3 at =
        building.ConnectionPosition->Position() + glm::vec3(0.0f, kIconHeight, 0.0f);
    Engine::Transform& instance = _mPool->Spawn(*prefab, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* icon = instance.GetGameObject().GetComponent<CRequisitionIcon>();
    if (icon == nullptr) {
        ELogError("The request icon template \"" + *name + "\" has no CRequisitionIcon", city);
        // An instance without the component cannot be tracked in _icons, so it goes back to the
        // pool at once instead of staying on the map with no owner.
        _mPool->Despawn(instance);
        return;
    }
    _icons[&city] = icon;
}

// Only a road of the requested type satisfies the icon: a Food road leaves a Water request
// standing.
void ESResourceRequisition::OnConnected(CCity& city, ResourceType type) {
    const auto it = _icons.find(&city);
    CRequisitionIcon* icon = it != _icons.end() ? it->second.Get() : nullptr;
    if (icon == nullptr || icon->Type != type) {
        return;
    }
    // The entry goes before the signal, so handlers that ask IconOf already get null and the city
    // is free for another icon. From here on the entity's cleanup no longer finds this icon, and
    // its exit is left to those who listen to OnResourceAcquired.
    _icons.erase(it);
    icon->OnResourceAcquired.Execute();
}

}  // namespace Veltra::Systems
