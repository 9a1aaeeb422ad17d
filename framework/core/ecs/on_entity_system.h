// OnEntitySystem: a system with an entity filter, told through two hooks when entities start and
// stop matching it; OnEntityRegistered and ordinary removals are delivered at the end of the late
// pass, newest first, removal of a disabled entity at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/detail/intrusive_list.h"
#include "engine/reactive/subscription.h"
#include "framework/core/ecs/base_system.h"
#include "framework/core/ecs/component_type_set.h"
#include "framework/core/ecs/detail/entity_tie.h"
#include "framework/core/ecs/ecs_read_only_list.h"

namespace Brimlet::Core::ECS {

class Entity;
class EntitiesArchetype;

// The filter is declared with OnEntitiesWithComponents / OnEntitiesWithoutComponents (see
// system_declarations.h) and AdditionalRequiredComponents / AdditionalExcludedComponents.
class OnEntitySystem : public BaseSystem {
    ENGINE_TYPE(Brimlet::Core::ECS::OnEntitySystem, BaseSystem)
public:
    static constexpr size_t BufferCapacity = 64;

    ~OnEntitySystem() override;

    // Ties `disposable` to the system's enabled life and, if the entity matches now, to its
    // membership: it ends at the first of the system being disabled or the entity leaving.
    void AddToEntityDisposable(Entity& entity, Engine::Subscription disposable);

    const ComponentTypeSet& RequiredComponents() const { return _requiredComponents; }
    const ComponentTypeSet& ExcludedComponents() const { return _excludedComponents; }

protected:
    OnEntitySystem();

    // The entities matching the filter: the archetype's live list (empty before the first
    // initialization).
    const EcsReadOnlyList<Entity*>& AffectedEntities() const;
    EntitiesArchetype* Archetype() const { return _archetype.get(); }

    // An entity started matching (delivered at the end of a late pass).
    virtual void OnEntityRegistered(Entity&) {}
    // An entity stopped matching (at the end of a late pass, or at once when it was disabled).
    virtual void OnEntityUnregistered(Entity&) {}
    // Extra filter classes, read once when the system is created.
    virtual std::vector<ComponentType> AdditionalRequiredComponents() const { return {}; }
    virtual std::vector<ComponentType> AdditionalExcludedComponents() const { return {}; }

    Engine::Task<> Initialization() final;
    void OnSystemUpdateEntitiesRegistration() final;
    void OnSystemCreated() final;
    void BeforeSystemDisable() override;

private:
    void OnEntityAdded(Entity* entity);
    void OnEntityRemoved(Entity* entity);
    void OnEntityRemovedForced(Entity* entity);
    void RemoveFromAddedBuffer(Entity* entity);
    void AddToAddedBuffer(Entity* entity);
    void ClearBuffers();
    void EndTies();

    std::shared_ptr<EntitiesArchetype> _archetype;
    ComponentTypeSet _requiredComponents;
    ComponentTypeSet _excludedComponents;
    std::vector<Entity*> _newlyAddedEntitiesBuffer;
    std::vector<Entity*> _newlyRemovedEntitiesBuffer;
    // A bit per hash of every entity put in the added buffer since it was last emptied: most
    // entities that leave were not added since, and their search of the buffer is skipped.
    static constexpr size_t AddedFilterWords = 16;
    std::array<uint64_t, AddedFilterWords> _addedFilter{};
    // While the added buffer is being delivered: the entries below it are still due.
    size_t _deliveryCursor = 0;
    bool _delivering = false;
    // Counts enablings and disablings, so a delivery notices the system was disabled (or
    // disabled and enabled again) by one of its own hooks.
    uint64_t _lifeCycle = 0;
    Engine::detail::IntrusiveList<detail::EntityTie> _ties;
    bool _tiesGuardInLifetime = false;
};

// Fluent form of OnEntitySystem::AddToEntityDisposable. Null arguments are invalid arguments,
// tested in the order "disposable" (an empty subscription), "system", "entity".
class SystemsEntityDisposableExtension {
public:
    static void AddToEntityDisposable(Engine::Subscription disposable, OnEntitySystem* system,
                                      Entity* entity);
};

}  // namespace Brimlet::Core::ECS
