// EcsWorld, entity side: component numbering, entity registration, archetypes and the
// end-of-frame re-matching.
#include "framework/core/ecs/ecs_world.h"

#include <stdexcept>
#include <unordered_map>

#include "framework/core/ecs/entity.h"

namespace Brimlet::Core::ECS {
namespace {
struct Numbering {
    std::unordered_map<ComponentType, int> Ids;
};
Engine::PerRun<Numbering>& CurrentNumbering() {
    static Engine::PerRun<Numbering> numbering;
    return numbering;
}
Engine::PerRun<Engine::Ref<EcsWorld>>& CurrentWorld() {
    static Engine::PerRun<Engine::Ref<EcsWorld>> world;
    return world;
}
}  // namespace

namespace detail {
int ComponentNumber(ComponentType type) {
    auto& ids = CurrentNumbering().Get().Ids;
    return ids.try_emplace(type, static_cast<int>(ids.size())).first->second;
}
}  // namespace detail

int EcsWorld::GetEntityComponentID(ComponentType type) {
    return detail::ComponentNumber(type);
}

EcsWorld* EcsWorld::Live() {
    return ShuttingDown() ? nullptr : Instance();
}

EcsWorld* EcsWorld::Existing() {
    return ShuttingDown() ? nullptr : CurrentWorld().Get().Get();
}

void EcsWorld::Initialization() {
    CurrentWorld().Get() = Engine::Ref<EcsWorld>(this);
    _activeSystems.reserve(64);
    _existingArchetypes.reserve(64);
    _systemsCatalog.reserve(64);
}

void EcsWorld::OnSingletonQuit() {
    for (ArchetypeEntry& entry : _existingArchetypes) {
        entry.Archetype->Dispose();
    }
}

void EcsWorld::OnSingletonDestroy() {
    CurrentWorld().Get() = nullptr;
}

std::shared_ptr<EntitiesArchetype> EcsWorld::GetArchetype(
    const ComponentTypeSet* requiredComponentsTypes,
    const ComponentTypeSet* excludedComponentsTypes) {
    if (requiredComponentsTypes == nullptr) {
        throw std::invalid_argument("requiredComponentsTypes");
    }
    if (excludedComponentsTypes == nullptr) {
        throw std::invalid_argument("excludedComponentsTypes");
    }
    for (const ArchetypeEntry& entry : _existingArchetypes) {
        if (entry.Required == requiredComponentsTypes &&
            entry.Excluded == excludedComponentsTypes) {
            return entry.Archetype;
        }
    }
    BitSet required;
    for (ComponentType type : *requiredComponentsTypes) {
        required.SetBit(GetEntityComponentID(type));
    }
    BitSet excluded;
    for (ComponentType type : *excludedComponentsTypes) {
        excluded.SetBit(GetEntityComponentID(type));
    }
    auto archetype = std::make_shared<EntitiesArchetype>(
        static_cast<int>(_existingArchetypes.size()), std::move(required), std::move(excluded),
        EntitiesArchetypesDefaultCacheSize);
    for (int i = 0; i < _registeredEntities.Count(); ++i) {
        Entity& entity = *_registeredEntities[i];
        if (archetype->CheckIfSuitable(entity._componentsBitSet)) {
            archetype->AddEntity(entity);
        }
    }
    _existingArchetypes.push_back({requiredComponentsTypes, excludedComponentsTypes, archetype});
    return archetype;
}

void EcsWorld::RegisterEntity(Entity& entity) {
    if (entity._registeredIndex >= 0) {
        return;
    }
    entity._registeredIndex = _registeredEntities.Count();
    _registeredEntities.Add(&entity);
}

void EcsWorld::UnregisterEntity(Entity& entity) {
    const int index = entity._registeredIndex;
    if (index >= 0) {
        entity._registeredIndex = -1;
        _registeredEntities.RemoveAt(index);
        if (index < _registeredEntities.Count()) {
            _registeredEntities[index]->_registeredIndex = index;
        }
    }
    UpdateEntityRegistration(entity, true);
}

void EcsWorld::UpdateEntityRegistration(Entity& entity, bool forced) {
    // By index: a subscriber may make the world create another archetype meanwhile.
    for (size_t i = 0; i < _existingArchetypes.size(); ++i) {
        _existingArchetypes[i].Archetype->CheckEntityUpdate(entity, forced);
    }
    entity._needToUpdateRegistration = false;
}

void EcsWorld::CheckEntitiesRegistrationUpdates() {
    if (!_needToUpdateEntitiesRegistration) {
        return;
    }
    _needToUpdateEntitiesRegistration = false;
    for (int i = 0; i < _registeredEntities.Count(); ++i) {
        Entity& entity = *_registeredEntities[i];
        if (entity._needToUpdateRegistration) {
            UpdateEntityRegistration(entity, false);
        }
    }
}

}  // namespace Brimlet::Core::ECS
