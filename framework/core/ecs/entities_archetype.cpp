// EntitiesArchetype: matching one entity, entering and leaving, with pooled per-entity bags.
#include "framework/core/ecs/entities_archetype.h"

#include "framework/core/ecs/entity.h"

namespace Brimlet::Core::ECS {

EntitiesArchetype::EntitiesArchetype(int index, BitSet requiredComponentsMask,
                                     BitSet excludedComponentsMask, int capacity)
    : _index(index),
      _requiredComponentsMask(std::move(requiredComponentsMask)),
      _excludedComponentsMask(std::move(excludedComponentsMask)),
      _currentCapacity(capacity),
      _suitableEntities(capacity),
      _disposablesPool(capacity) {
    _requiredComponentsMask.ForEachDifference(BitSet(), [this](int id) { _named.SetBit(id); });
    _excludedComponentsMask.ForEachDifference(BitSet(), [this](int id) { _named.SetBit(id); });
}

bool EntitiesArchetype::Contains(Entity& entity) const {
    return entity.MembershipIn(_index) != nullptr;
}

Engine::SubscriptionBag* EntitiesArchetype::GetEntityDisposable(Entity& entity) {
    Entity::Membership* m = entity.MembershipIn(_index);
    if (m == nullptr) {
        return nullptr;
    }
    if (m->Bag == nullptr) {
        m->Bag = &_disposablesPool.GetDisposable();
    }
    return m->Bag;
}

bool EntitiesArchetype::CheckIfSuitable(const BitSet& bits) const {
    if (_excludedComponentsMask.IsIntersectWith(bits)) {
        return false;
    }
    return _requiredComponentsMask.IsSubsetOf(bits);
}

void EntitiesArchetype::CheckEntityUpdate(Entity& entity, bool forced, bool atOnce) {
    const bool member = Contains(entity);
    // A forced check is an entity leaving the world: it suits nothing, even a filter that its
    // cleared bits would pass (one with only excluded components, or an empty one).
    const bool suitable = !forced && CheckIfSuitable(entity._componentsBitSet);
    if (member && !suitable) {
        RemoveEntity(entity, forced || atOnce);
    } else if (suitable && !member) {
        AddEntity(entity);
    }
}

void EntitiesArchetype::ExpandContainers() {
    _suitableEntities.IncreaseCapacity();
    _disposablesPool.IncreaseCapacity();
    _currentCapacity *= 2;
}

void EntitiesArchetype::AddEntity(Entity& entity) {
    if (_suitableEntities.Count() == _suitableEntities.Capacity()) {
        ExpandContainers();
    }
    const auto slot = static_cast<size_t>(_index);
    if (entity._memberships.size() <= slot) {
        entity._memberships.resize(slot + 1);
    }
    Entity::Membership& m = entity._memberships[slot];
    m.Index = _suitableEntities.Count();
    m.Bag = nullptr;
    _suitableEntities.Add(&entity);
    OnEntityAdded.Execute(&entity);
}

void EntitiesArchetype::RemoveEntity(Entity& entity, bool forced) {
    Entity::Membership* m = entity.MembershipIn(_index);
    if (m == nullptr) {
        return;
    }
    Engine::SubscriptionBag* bag = m->Bag;
    const int index = m->Index;
    *m = {};
    _suitableEntities.RemoveAt(index);
    if (index < _suitableEntities.Count()) {
        _suitableEntities[index]->_memberships[static_cast<size_t>(_index)].Index = index;
    }
    // The membership is gone before the bag's subscriptions end, so whatever they do sees the
    // entity outside.
    if (bag != nullptr) {
        _disposablesPool.ReturnDisposable(*bag);
    }
    if (forced) {
        OnEntityRemovedForced.Execute(&entity);
    } else {
        OnEntityRemoved.Execute(&entity);
    }
}

void EntitiesArchetype::Dispose() {
    while (_suitableEntities.Count() > 0) {
        Entity& entity = *_suitableEntities[_suitableEntities.Count() - 1];
        Entity::Membership& m = entity._memberships[static_cast<size_t>(_index)];
        Engine::SubscriptionBag* bag = m.Bag;
        m = {};
        _suitableEntities.RemoveAt(_suitableEntities.Count() - 1);
        if (bag != nullptr) {
            _disposablesPool.ReturnDisposable(*bag);
        }
    }
}

}  // namespace Brimlet::Core::ECS
