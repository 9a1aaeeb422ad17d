// OnEntitySystem: the filter, the archetype subscriptions, buffered delivery and entity ties.
#include "framework/core/ecs/on_entity_system.h"

#include <algorithm>
#include <stdexcept>

#include "framework/core/ecs/ecs_world.h"
#include "framework/core/ecs/entities_archetype.h"
#include "framework/core/ecs/entity.h"

namespace Brimlet::Core::ECS {

// Turns an archetype's added and removed events into the registration hooks. Initialization gets
// the archetype for the filter collected in OnSystemCreated, queues the entities it already holds
// and subscribes to later changes. Ordinary changes wait in two buffers until
// OnSystemUpdateEntitiesRegistration delivers them, removals before additions, while a forced
// removal calls its hook at once. Disabling the system empties the buffers and advances
// `_lifeCycle`, which tells a delivery in progress to stop.
OnEntitySystem::OnEntitySystem() {
    _newlyAddedEntitiesBuffer.reserve(BufferCapacity);
    _newlyRemovedEntitiesBuffer.reserve(BufferCapacity);
}

OnEntitySystem::~OnEntitySystem() {
    // The bag outlives this part of the object; what it holds of ours must end now.
    LifetimeDisposables.Clear();
    EndTies();
}

const EcsReadOnlyList<Entity*>& OnEntitySystem::AffectedEntities() const {
    static const EcsReadOnlyList<Entity*> none(1);
    // Before the first initialization there is no archetype, so callers get a reference to a
    // shared empty list.
    return _archetype ? _archetype->SuitableEntities() : none;
}

void OnEntitySystem::OnSystemCreated() {
    for (ComponentType type : Declarations().WithComponents()) {
        _requiredComponents.Add(type);
    }
    for (ComponentType type : AdditionalRequiredComponents()) {
        _requiredComponents.Add(type);
    }
    for (ComponentType type : Declarations().WithoutComponents()) {
        _excludedComponents.Add(type);
    }
    for (ComponentType type : AdditionalExcludedComponents()) {
        _excludedComponents.Add(type);
    }
}

Engine::Task<> OnEntitySystem::Initialization() {
    co_await OnSystemEnable();
    EcsWorld* world = EcsWorld::Live();
    if (world == nullptr) {
        co_return;
    }
    _archetype = world->GetArchetype(&_requiredComponents, &_excludedComponents);
    ++_lifeCycle;
    ClearBuffers();
    // Entities that matched before the subscriptions below exist raise no event here, so they are
    // queued by hand.
    for (Entity* entity : _archetype->SuitableEntities()) {
        AddToAddedBuffer(entity);
    }
    LifetimeDisposables.Add(
        _archetype->OnEntityAdded.Subscribe([this](Entity* const& e) { OnEntityAdded(e); }));
    LifetimeDisposables.Add(
        _archetype->OnEntityRemoved.Subscribe([this](Entity* const& e) { OnEntityRemoved(e); }));
    LifetimeDisposables.Add(_archetype->OnEntityRemovedForced.Subscribe(
        [this](Entity* const& e) { OnEntityRemovedForced(e); }));
}

void OnEntitySystem::BeforeSystemDisable() {
    ++_lifeCycle;
    _delivering = false;
    _deliveryCursor = 0;
    // Undelivered entries can be dropped because the next Initialization queues the matching
    // entities anew.
    ClearBuffers();
}

namespace {
size_t AddedFilterBit(const Entity* entity) {
    const auto key = reinterpret_cast<uintptr_t>(entity) >> 4;
    // Keeping the top 10 of 64 bits gives 0 to 1023, one position in 16 words of 64 bits. Position
    // 130, for instance, is word 2 (130 >> 6), bit 2 (130 & 63).
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 54);  // 10 bits
}
}  // namespace

void OnEntitySystem::AddToAddedBuffer(Entity* entity) {
    const size_t bit = AddedFilterBit(entity);
    _addedFilter[bit >> 6] |= uint64_t{1} << (bit & 63);
    _newlyAddedEntitiesBuffer.push_back(entity);
}

void OnEntitySystem::ClearBuffers() {
    _newlyAddedEntitiesBuffer.clear();
    _newlyRemovedEntitiesBuffer.clear();
    _addedFilter.fill(0);
}

void OnEntitySystem::OnEntityAdded(Entity* entity) {
    AddToAddedBuffer(entity);
}

void OnEntitySystem::OnEntityRemoved(Entity* entity) {
    _newlyRemovedEntitiesBuffer.push_back(entity);
}

void OnEntitySystem::OnEntityRemovedForced(Entity* entity) {
    OnEntityUnregistered(*entity);
    RemoveFromAddedBuffer(entity);
}

void OnEntitySystem::RemoveFromAddedBuffer(Entity* entity) {
    const size_t bit = AddedFilterBit(entity);
    // A clear bit proves the entity is absent. A set bit may come from another entity with the
    // same hash or from an entry already erased, so the search below still decides.
    if ((_addedFilter[bit >> 6] & (uint64_t{1} << (bit & 63))) == 0) {
        return;  // never added since the buffer was emptied
    }
    auto& added = _newlyAddedEntitiesBuffer;
    auto it = std::find(added.begin(), added.end(), entity);
    if (it == added.end()) {
        return;
    }
    const auto index = static_cast<size_t>(it - added.begin());
    added.erase(it);
    // Removed below the delivery cursor, an entry still due shifted into the cursor's slot.
    if (_delivering && index < _deliveryCursor) {
        // With the cursor at 3, entries 0 to 2 are due. Erasing entry 1 moves entry 2 to slot 1,
        // so the cursor becomes 2 and that entry is next; left at 3, it would deliver the former
        // entry 3 a second time.
        --_deliveryCursor;
    }
}

void OnEntitySystem::OnSystemUpdateEntitiesRegistration() {
    const uint64_t cycle = _lifeCycle;
    auto& removed = _newlyRemovedEntitiesBuffer;
    for (size_t i = removed.size(); i-- > 0;) {
        Entity* entity = removed[i];
        OnEntityUnregistered(*entity);
        if (_lifeCycle != cycle) {
            return;  // disabled by its own hook: it holds nothing any more
        }
        RemoveFromAddedBuffer(entity);
    }
    auto& added = _newlyAddedEntitiesBuffer;
    _delivering = true;
    _deliveryCursor = added.size();
    while (_deliveryCursor > 0) {
        --_deliveryCursor;
        OnEntityRegistered(*added[_deliveryCursor]);
        // The buffers and cursor were already reset by the disabling, and may hold entries of a
        // new enabling, so they are left untouched here.
        if (_lifeCycle != cycle) {
            return;
        }
    }
    _delivering = false;
    ClearBuffers();
}

void OnEntitySystem::AddToEntityDisposable(Entity& entity, Engine::Subscription disposable) {
    auto* tie = new detail::EntityTie(std::move(disposable));
    _ties.PushBack(*tie);
    if (Engine::SubscriptionBag* bag =
            _archetype ? _archetype->GetEntityDisposable(entity) : nullptr) {
        bag->Add(tie->EntitySide());
    }
    // One guard serves all ties of an enabled life. Running it resets the flag, so the first tie
    // after a Clear installs a new guard.
    if (!_tiesGuardInLifetime) {
        _tiesGuardInLifetime = true;
        LifetimeDisposables.Add([this] {
            _tiesGuardInLifetime = false;
            EndTies();
        });
    }
}

void OnEntitySystem::EndTies() {
    // Each tie leaves the list before it is ended, so the loop holds no position that ending a tie
    // could upset.
    while (detail::EntityTie* tie = _ties.PopFront()) {
        tie->EndFromSystem();
    }
}

void SystemsEntityDisposableExtension::AddToEntityDisposable(Engine::Subscription disposable,
                                                             OnEntitySystem* system,
                                                             Entity* entity) {
    if (!disposable.Held()) {
        throw std::invalid_argument("disposable");
    }
    if (system == nullptr) {
        throw std::invalid_argument("system");
    }
    if (entity == nullptr) {
        throw std::invalid_argument("entity");
    }
    system->AddToEntityDisposable(*entity, std::move(disposable));
}

}  // namespace Brimlet::Core::ECS
