// EntityComponent<>: creation, enabling and disabling of a component, as its entity sees them.
#include "framework/core/ecs/entity_component.h"

#include <typeinfo>

#include "engine/core/game_object.h"
#include "framework/core/ecs/ecs_world.h"
#include "framework/core/ecs/entity.h"

namespace Brimlet::Core::ECS {

void EntityComponent<>::Enable() {
    if (!Enabled()) {
        SetEnabled(true);
    }
}

void EntityComponent<>::Disable() {
    if (Enabled()) {
        SetEnabled(false);
    }
}

int EntityComponent<>::ComponentId() {
    if (_componentId < 0) {
        // The number follows the run-time class, so a subclass of a component gets a number of its
        // own; it is cached because every toggle asks for it.
        _componentId = detail::ComponentNumber(ComponentType(typeid(*this)));
    }
    return _componentId;
}

EntityComponent<>::~EntityComponent() {
    if (_parentEntity != nullptr) {
        _parentEntity->ForgetHolder(*this);
    }
}

void EntityComponent<>::Awake() {
    Entity* entity = GetGameObject().GetComponent<Entity>();
    if (entity == nullptr) {
        entity = &GetGameObject().AddComponent<Entity>();
    }
    // The entity's holders get this component once per entity, so whichever of the two is
    // destroyed first can clear the other's pointer to it.
    if (_parentEntity != entity) {
        if (_parentEntity != nullptr) {
            _parentEntity->ForgetHolder(*this);
        }
        _parentEntity = entity;
        entity->_holders.push_back(this);
    }
    OnComponentCreation();
    // Read again after the hook, since the entity's destructor nulls this pointer.
    if (Entity* e = _parentEntity) {
        e->ListComponent(*this);
    }
}

void EntityComponent<>::OnEnable() {
    OnComponentEnable();
    // A component rejected as a second of its class sets no bit here, yet still joins the active
    // list below.
    if (Entity* e = _parentEntity) {
        e->AddComponent(*this);
    }
    AddToActiveList();
}

void EntityComponent<>::OnDisable() {
    RemoveFromActiveList();
    if (!LifetimeDisposables.Empty()) {
        LifetimeDisposables.Clear();
    }
    if (Entity* e = _parentEntity) {
        e->RemoveComponent(*this);
    }
    // RemoveComponent returns early for an unlisted component and is skipped without an entity, so
    // the flag is cleared here too.
    _counted = false;
    OnComponentDisable();
}

void EntityComponent<>::OnDestroy() {
    if (Entity* e = _parentEntity) {
        // Systems watching this component learn of its going while it still exists.
        if (EcsWorld* world = EcsWorld::Existing()) {
            world->MatchAtOnce(*e);
        }
        // Unlisting comes after matching because OnComponentSystem finds the leaving component
        // through the entity's list.
        e->UnlistComponent(*this);
    }
}

}  // namespace Brimlet::Core::ECS
