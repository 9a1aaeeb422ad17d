// EcsWorld, entity side: component numbering, entity registration, archetypes and the
// end-of-frame re-matching.
#include "framework/core/ecs/ecs_world.h"

#include <algorithm>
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
        if (entry.Archetype != nullptr) {
            entry.Archetype->Dispose();
        }
    }
}

void EcsWorld::OnSingletonDestroy() {
    CurrentWorld().Get() = nullptr;
}

void EcsWorld::DropReleasedArchetypes() {
    for (ArchetypeEntry& entry : _existingArchetypes) {
        if (entry.Archetype != nullptr && entry.Archetype.use_count() == 1) {
            const int number = entry.Archetype->Index();
            entry.Archetype->Dispose();
            entry.Archetype->ForEachNamedComponent([&](int id) {
                auto& list = _archetypesByComponent[static_cast<size_t>(id)];
                list.erase(std::remove(list.begin(), list.end(), number), list.end());
            });
            entry = {nullptr, nullptr, nullptr};
            --_liveArchetypes;
        }
    }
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
    // A set's address is only its identity while someone holds what it asked for.
    DropReleasedArchetypes();
    for (const ArchetypeEntry& entry : _existingArchetypes) {
        if (entry.Archetype != nullptr && entry.Required == requiredComponentsTypes &&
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
    const int number = static_cast<int>(_existingArchetypes.size());
    auto archetype = std::make_shared<EntitiesArchetype>(
        number, std::move(required), std::move(excluded), EntitiesArchetypesDefaultCacheSize);
    archetype->ForEachNamedComponent([&](int id) {
        if (_archetypesByComponent.size() <= static_cast<size_t>(id)) {
            _archetypesByComponent.resize(static_cast<size_t>(id) + 1);
        }
        _archetypesByComponent[static_cast<size_t>(id)].push_back(number);
    });
    for (int i = 0; i < _registeredEntities.Count(); ++i) {
        Entity& entity = *_registeredEntities[i];
        if (archetype->CheckIfSuitable(entity._componentsBitSet)) {
            archetype->AddEntity(entity);
        }
    }
    _existingArchetypes.push_back({requiredComponentsTypes, excludedComponentsTypes, archetype});
    ++_liveArchetypes;
    return archetype;
}

void EcsWorld::RegisterEntity(Entity& entity) {
    if (entity._registeredIndex >= 0) {
        return;
    }
    entity._registeredIndex = _registeredEntities.Count();
    _registeredEntities.Add(&entity);
    entity._matchFresh = true;
    if (entity._needToUpdateRegistration) {
        QueueChanged(entity);
    }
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
    DequeueChanged(entity);
    UpdateEntityRegistration(entity, true);
}

void EcsWorld::MarkEntityForUpdate(Entity& entity) {
    _needToUpdateEntitiesRegistration = true;
    if (entity._registeredIndex >= 0) {
        QueueChanged(entity);
    }
}

void EcsWorld::QueueChanged(Entity& entity) {
    if (entity._changedSlot >= 0) {
        return;
    }
    entity._changedSlot = static_cast<int>(_changedEntities.size());
    entity._inChangedBatch = false;
    _changedEntities.push_back(&entity);
}

void EcsWorld::DequeueChanged(Entity& entity) {
    const int slot = entity._changedSlot;
    if (slot < 0) {
        return;
    }
    if (entity._inChangedBatch) {
        _changedBatch[static_cast<size_t>(slot)] = nullptr;
    } else {
        Entity* last = _changedEntities.back();
        _changedEntities[static_cast<size_t>(slot)] = last;
        last->_changedSlot = slot;
        _changedEntities.pop_back();
    }
    entity._changedSlot = -1;
    entity._inChangedBatch = false;
}

void EcsWorld::CheckArchetype(size_t number, Entity& entity, bool forced, bool atOnce) {
    if (number < _existingArchetypes.size()) {
        if (EntitiesArchetype* archetype = _existingArchetypes[number].Archetype.get()) {
            archetype->CheckEntityUpdate(entity, forced, atOnce);
        }
    }
}

void EcsWorld::UpdateEntityRegistration(Entity& entity, bool forced, bool atOnce) {
    // By index throughout: a subscriber may make the world create another archetype meanwhile.
    if (forced) {
        // Leaving the world: every archetype it is in, in archetype order.
        for (size_t i = 0; i < entity._memberships.size(); ++i) {
            if (entity._memberships[i].Index >= 0) {
                CheckArchetype(i, entity, true, atOnce);
            }
        }
        entity._matchedBits.ClearAll();
        entity._matchFresh = true;
    } else if (entity._matchFresh) {
        entity._matchFresh = false;
        entity._matchedBits = entity._componentsBitSet;
        for (size_t i = 0; i < _existingArchetypes.size(); ++i) {
            CheckArchetype(i, entity, false, atOnce);
        }
    } else {
        // Only archetypes naming a class that changed since the last match can change. A
        // subscriber may match another entity meanwhile: each depth has its own list.
        if (_scratchDepth == _scratchArchetypes.size()) {
            _scratchArchetypes.push_back(std::make_unique<std::vector<int>>());
        }
        std::vector<int>& numbers = *_scratchArchetypes[_scratchDepth++];
        numbers.clear();
        entity._componentsBitSet.ForEachDifference(entity._matchedBits, [&](int id) {
            if (static_cast<size_t>(id) < _archetypesByComponent.size()) {
                const auto& named = _archetypesByComponent[static_cast<size_t>(id)];
                numbers.insert(numbers.end(), named.begin(), named.end());
            }
        });
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        entity._matchedBits = entity._componentsBitSet;
        for (const int number : numbers) {
            CheckArchetype(static_cast<size_t>(number), entity, false, atOnce);
        }
        --_scratchDepth;
    }
    entity._needToUpdateRegistration = false;
}

void EcsWorld::MatchAtOnce(Entity& entity) {
    if (entity._registeredIndex < 0 || !entity._needToUpdateRegistration) {
        return;
    }
    DequeueChanged(entity);
    UpdateEntityRegistration(entity, false, true);
}

void EcsWorld::MergeChangedInto(size_t cursor, int after) {
    bool merged = false;
    for (size_t i = 0; i < _changedEntities.size();) {
        Entity* entity = _changedEntities[i];
        if (entity->_registeredIndex > after) {
            _changedEntities[i] = _changedEntities.back();
            _changedEntities[i]->_changedSlot = static_cast<int>(i);
            _changedEntities.pop_back();
            entity->_inChangedBatch = true;
            _changedBatch.push_back(entity);
            merged = true;
        } else {
            ++i;
        }
    }
    if (!merged) {
        return;
    }
    std::sort(_changedBatch.begin() + static_cast<std::ptrdiff_t>(cursor), _changedBatch.end(),
              [](const Entity* a, const Entity* b) {
                  const int ia = a != nullptr ? a->_registeredIndex : -1;
                  const int ib = b != nullptr ? b->_registeredIndex : -1;
                  return ia < ib;
              });
    for (size_t i = cursor; i < _changedBatch.size(); ++i) {
        if (_changedBatch[i] != nullptr) {
            _changedBatch[i]->_changedSlot = static_cast<int>(i);
        }
    }
}

void EcsWorld::CheckEntitiesRegistrationUpdates() {
    if (!_needToUpdateEntitiesRegistration) {
        return;
    }
    _needToUpdateEntitiesRegistration = false;
    DropReleasedArchetypes();
    // The changed entities, in registration order, as a walk over every entity meets them.
    _changedBatch.clear();
    _changedBatch.swap(_changedEntities);
    for (Entity* entity : _changedBatch) {
        entity->_inChangedBatch = true;
    }
    std::sort(_changedBatch.begin(), _changedBatch.end(), [](const Entity* a, const Entity* b) {
        return a->_registeredIndex < b->_registeredIndex;
    });
    for (size_t i = 0; i < _changedBatch.size(); ++i) {
        _changedBatch[i]->_changedSlot = static_cast<int>(i);
    }
    for (size_t i = 0; i < _changedBatch.size(); ++i) {
        Entity* entity = _changedBatch[i];
        if (entity == nullptr) {
            continue;
        }
        _changedBatch[i] = nullptr;
        entity->_changedSlot = -1;
        entity->_inChangedBatch = false;
        const int position = entity->_registeredIndex;
        if (entity->_needToUpdateRegistration && position >= 0) {
            UpdateEntityRegistration(*entity, false);
        }
        // Entities changed meanwhile further on in the registered list are met by this walk.
        if (!_changedEntities.empty()) {
            MergeChangedInto(i + 1, position);
        }
    }
    _changedBatch.clear();
}

}  // namespace Brimlet::Core::ECS
