// EntitiesArchetype: a cached filter (required and excluded components) with its matching entities.
#pragma once

#include <vector>

#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"
#include "framework/core/ecs/bit_set.h"
#include "framework/core/ecs/ecs_read_only_list.h"
#include "framework/core/ecs/entity.h"
#include "framework/utilities/disposables_pool.h"

namespace Brimlet::Core::ECS {

class EntitiesArchetype {
public:
    // `index` is the archetype's number in its world: entities carry one membership bit per
    // number.
    EntitiesArchetype(int index, BitSet requiredComponentsMask, BitSet excludedComponentsMask,
                      int capacity);
    EntitiesArchetype(const EntitiesArchetype&) = delete;
    EntitiesArchetype& operator=(const EntitiesArchetype&) = delete;

    // After an entity entered.
    Engine::Signal<Entity*> OnEntityAdded;
    // After an entity left because it was disabled as a whole.
    Engine::Signal<Entity*> OnEntityRemovedForced;
    // After an entity left because its components changed.
    Engine::Signal<Entity*> OnEntityRemoved;

    const EcsReadOnlyList<Entity*>& SuitableEntities() const { return _suitableEntities; }
    bool Contains(const Entity& entity) const { return entity._memberOf.HasBit(_index); }
    // The bag of a member entity, cleared when it leaves; null for a non-member. Taken from the
    // pool on first request.
    Engine::SubscriptionBag* GetEntityDisposable(Entity& entity);
    // No excluded component is set and every required one is.
    bool CheckIfSuitable(const BitSet& bits) const {
        return !_excludedComponentsMask.IsIntersectWith(bits) &&
               _requiredComponentsMask.IsSubsetOf(bits);
    }

    int Index() const { return _index; }
    int CurrentCapacity() const { return _currentCapacity; }

    // Framework side: the world's matching drives these. `forced`: the entity leaves the world;
    // `atOnce`: a leaving is told as a forced removal (delivered at once, not at the end of the
    // late pass), for a component that is about to go.
    void CheckEntityUpdate(Entity& entity, bool forced, bool atOnce = false) {
        const bool member = Contains(entity);
        // A forced check is an entity leaving the world: it suits nothing, even a filter that
        // its cleared bits would pass (one with only excluded components, or an empty one).
        const bool suitable = !forced && CheckIfSuitable(entity._componentsBitSet);
        if (member && !suitable) {
            RemoveEntity(entity, forced || atOnce);
        } else if (suitable && !member) {
            AddEntity(entity);
        }
    }
    bool Names(int componentId) const { return _named.HasBit(componentId); }
    // Every class of the filter, by number.
    template <class F>
    void ForEachNamedComponent(F&& f) const {
        _named.ForEachSetBit(f);
    }
    // A hint to the cache: the member is about to leave, and the last member is moved into
    // its slot.
    void PrefetchSlotOf(Entity& entity) const {
        __builtin_prefetch(_suitableEntities.begin() + entity.PositionIn(_index), 1);
        if (_suitableEntities.Count() > 0) {
            __builtin_prefetch(&_suitableEntities.end()[-1]->PositionIn(_index), 1);
        }
    }
    // The entity must be registered (it has its world number).
    void AddEntity(Entity& entity);
    void RemoveEntity(Entity& entity, bool forced);
    // Lets every member go without a signal; run when the application quits.
    void Dispose();

private:
    void ExpandContainers();
    // Takes the member out of the list, moving the last one into its slot; returns its bag.
    Engine::SubscriptionBag* TakeOut(Entity& entity);

    int _index;
    BitSet _requiredComponentsMask;
    BitSet _excludedComponentsMask;
    BitSet _named;  // required or excluded
    int _currentCapacity;
    EcsReadOnlyList<Entity*> _suitableEntities;
    // Member bags by entity world number, taken only when something is tied to a membership:
    // the vector stays empty for an archetype nobody ties anything to.
    std::vector<Engine::SubscriptionBag*> _bags;
    Utilities::DisposablesPool _disposablesPool;
};

}  // namespace Brimlet::Core::ECS
