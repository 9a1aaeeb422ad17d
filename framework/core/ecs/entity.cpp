// Entity: listing components, keeping the bit set and registering with the world.
#include "framework/core/ecs/entity.h"

#include <algorithm>
#include <string>

#include "engine/core/type_info.h"
#include "framework/core/ecs/ecs_world.h"

namespace Brimlet::Core::ECS {

Entity::~Entity() {
    for (EntityComponent<>* holder : _holders) {
        holder->_parentEntity = nullptr;
    }
}

void Entity::ForgetHolder(EntityComponent<>& component) {
    std::erase(_holders, &component);
}

EntityComponent<>* Entity::FindListed(ComponentType type) const {
    for (const auto& [listedType, component] : _allComponents) {
        if (listedType == type) {
            return component;
        }
    }
    return nullptr;
}

void Entity::ListComponent(EntityComponent<>& component) {
    const ComponentType type(typeid(component));
    if (FindListed(type) != nullptr) {
        LogError("Couldn't list component " +
                 std::string(Engine::RuntimeTypeName(typeid(component))) +
                 ": the entity already has one of this class.");
        return;
    }
    _allComponents.emplace_back(type, &component);
    component._listed = true;
}

void Entity::UnlistComponent(EntityComponent<>& component) {
    auto it = std::find_if(_allComponents.begin(), _allComponents.end(),
                           [&](const auto& entry) { return entry.second == &component; });
    if (it != _allComponents.end()) {
        _allComponents.erase(it);
    }
    component._listed = false;
}

void Entity::MarkForUpdate(EcsWorld* world) {
    _needToUpdateRegistration = true;
    if (world != nullptr) {
        world->MarkEntityForUpdate(*this);
    }
}

void Entity::AddComponent(EntityComponent<>& component) {
    // A rejected second component of a listed class must not speak for the first one.
    if (!component._listed) {
        return;
    }
    const int id = component.ComponentId();
    _componentsBitSet.SetBit(id);
    ++_stateVersion;
    component._counted = true;
    EcsWorld* world = EcsWorld::Live();
    if (MatchedAtOnce(world, id)) {
        _matchedBits.SetBit(id);
    } else {
        MarkForUpdate(world);
    }
}

void Entity::RemoveComponent(EntityComponent<>& component) {
    if (!component._listed) {
        return;
    }
    const int id = component.ComponentId();
    _componentsBitSet.ClearBit(id);
    ++_stateVersion;
    component._counted = false;
    EcsWorld* world = EcsWorld::Existing();
    if (MatchedAtOnce(world, id)) {
        _matchedBits.ClearBit(id);
    } else {
        MarkForUpdate(world);
    }
}

bool Entity::MatchedAtOnce(const EcsWorld* world, int id) const {
    // Matching a class that no filter names changes nothing, so the change counts as matched
    // now; an entity already waiting, or not matched yet, is matched whole as before.
    return world != nullptr && _registeredIndex >= 0 && !_matchFresh &&
           !_needToUpdateRegistration && !world->NamesClass(id);
}

void Entity::OnEnable() {
    EcsWorld* world = EcsWorld::Live();
    if (world == nullptr) {
        return;
    }
    // The bits follow the components that count as enabled: when the entity alone was disabled
    // and enabled again, none of its components re-announces itself.
    _componentsBitSet.ClearAll();
    ++_stateVersion;
    for (const auto& [type, component] : _allComponents) {
        if (component->_counted) {
            _componentsBitSet.SetBit(component->ComponentId());
        }
    }
    MarkForUpdate(world);
    world->RegisterEntity(*this);
}

void Entity::OnDisable() {
    EcsWorld* world = EcsWorld::Existing();
    if (world == nullptr) {
        return;  // shutting down: the bits stay
    }
    _componentsBitSet.ClearAll();
    ++_stateVersion;
    world->UnregisterEntity(*this);
}

void Entity::OnDestroy() {
    if (EcsWorld* world = EcsWorld::Existing()) {
        world->ReleaseNumber(*this);
    }
}

}  // namespace Brimlet::Core::ECS
