// OnEntitySystem: the filter, the archetype subscriptions, buffered delivery and entity ties.
#include "framework/core/ecs/on_entity_system.h"

#include <algorithm>
#include <stdexcept>

#include "framework/core/ecs/ecs_world.h"
#include "framework/core/ecs/entities_archetype.h"
#include "framework/core/ecs/entity.h"

namespace Brimlet::Core::ECS {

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
    _newlyAddedEntitiesBuffer.clear();
    _newlyRemovedEntitiesBuffer.clear();
    for (Entity* entity : _archetype->SuitableEntities()) {
        _newlyAddedEntitiesBuffer.push_back(entity);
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
    _newlyAddedEntitiesBuffer.clear();
    _newlyRemovedEntitiesBuffer.clear();
}

void OnEntitySystem::OnEntityAdded(Entity* entity) {
    _newlyAddedEntitiesBuffer.push_back(entity);
}

void OnEntitySystem::OnEntityRemoved(Entity* entity) {
    _newlyRemovedEntitiesBuffer.push_back(entity);
}

void OnEntitySystem::OnEntityRemovedForced(Entity* entity) {
    OnEntityUnregistered(*entity);
    RemoveFromAddedBuffer(entity);
}

void OnEntitySystem::RemoveFromAddedBuffer(Entity* entity) {
    auto& added = _newlyAddedEntitiesBuffer;
    auto it = std::find(added.begin(), added.end(), entity);
    if (it == added.end()) {
        return;
    }
    const auto index = static_cast<size_t>(it - added.begin());
    added.erase(it);
    // Removed below the delivery cursor, an entry still due shifted into the cursor's slot.
    if (_delivering && index < _deliveryCursor) {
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
        if (_lifeCycle != cycle) {
            return;
        }
    }
    _delivering = false;
    added.clear();
    removed.clear();
}

void OnEntitySystem::AddToEntityDisposable(Entity& entity, Engine::Subscription disposable) {
    auto* tie = new detail::EntityTie(std::move(disposable));
    _ties.PushBack(*tie);
    if (Engine::SubscriptionBag* bag =
            _archetype ? _archetype->GetEntityDisposable(entity) : nullptr) {
        bag->Add(tie->EntitySide());
    }
    if (!_tiesGuardInLifetime) {
        _tiesGuardInLifetime = true;
        LifetimeDisposables.Add([this] {
            _tiesGuardInLifetime = false;
            EndTies();
        });
    }
}

void OnEntitySystem::EndTies() {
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
