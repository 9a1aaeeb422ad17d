// EntitiesArchetype: matching one entity, entering and leaving, with pooled per-entity bags.
#include "framework/core/ecs/entities_archetype.h"

#include <algorithm>
#include <utility>

#include "framework/core/ecs/entity.h"

namespace Brimlet::Core::ECS {

// Maintains the member list of one filter and tells subscribers who enters and leaves. Membership
// is recorded twice, as a slot in the list and as a bit and position inside the entity, and
// AddEntity and TakeOut keep the two in step. Bags are filed by world number, because positions
// shift when others leave.
EntitiesArchetype::EntitiesArchetype(int index, BitSet requiredComponentsMask,
                                     BitSet excludedComponentsMask, int capacity)
    : _index(index),
      _requiredComponentsMask(std::move(requiredComponentsMask)),
      _excludedComponentsMask(std::move(excludedComponentsMask)),
      _currentCapacity(capacity),
      _suitableEntities(capacity),
      _disposablesPool(capacity) {
    // Built from the members, since the parameters have been moved from.
    _named = _requiredComponentsMask;
    _named.UnionWith(_excludedComponentsMask);
}

Engine::SubscriptionBag* EntitiesArchetype::GetEntityDisposable(Entity& entity) {
    if (!Contains(entity)) {
        return nullptr;
    }
    const auto number = static_cast<size_t>(entity._worldNumber);
    // Growth at least doubles: size 64 and number 64 give 128, while size 8 and number 20 give 21.
    if (_bags.size() <= number) {
        _bags.resize(std::max(number + 1, _bags.size() * 2), nullptr);
    }
    if (_bags[number] == nullptr) {
        _bags[number] = &_disposablesPool.GetDisposable();
    }
    return _bags[number];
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
    // Room must exist before PositionIn is written: archetype 50 uses far slot 2, past the 48
    // local ones. Everything is recorded before the signal, so subscribers see a full member.
    entity.ReservePosition(_index);
    entity.PositionIn(_index) = _suitableEntities.Count();
    entity._memberOf.SetBit(_index);
    ++entity._stateVersion;
    _suitableEntities.Add(&entity);
    OnEntityAdded.Execute(&entity);
}

Engine::SubscriptionBag* EntitiesArchetype::TakeOut(Entity& entity) {
    const int position = entity.PositionIn(_index);
    entity._memberOf.ClearBit(_index);
    ++entity._stateVersion;
    _suitableEntities.RemoveAt(position);
    // Of five members, removing position 1 brings the one from 4 into slot 1, and its position is
    // rewritten. Removing position 4 moves nobody, as 4 is not below the new count.
    if (position < _suitableEntities.Count()) {
        _suitableEntities[position]->PositionIn(_index) = position;
    }
    const auto number = static_cast<size_t>(entity._worldNumber);
    if (number < _bags.size()) {
        // The slot is emptied because world numbers are reused.
        return std::exchange(_bags[number], nullptr);
    }
    return nullptr;
}

void EntitiesArchetype::RemoveEntity(Entity& entity, bool forced) {
    if (!Contains(entity)) {
        return;
    }
    Engine::SubscriptionBag* bag = TakeOut(entity);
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
        // Taking the last member each time means no other has to move.
        Entity& entity = *_suitableEntities[_suitableEntities.Count() - 1];
        if (Engine::SubscriptionBag* bag = TakeOut(entity)) {
            _disposablesPool.ReturnDisposable(*bag);
        }
    }
}

}  // namespace Brimlet::Core::ECS
