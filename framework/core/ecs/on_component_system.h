// OnComponentSystem<T>: an entity system whose filter always requires T and which keeps the T
// component of every registered entity.
#pragma once

#include <vector>

#include "framework/core/ecs/ecs_read_only_list.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Brimlet::Core::ECS {

template <class T>
class OnComponentSystem : public OnEntitySystem {
    ENGINE_TYPE(Brimlet::Core::ECS::OnComponentSystem<T>, OnEntitySystem)
protected:
    // The T of every entity delivered as registered and not yet as unregistered.
    const EcsReadOnlyList<T*>& AffectedComponents() const { return _affectedComponents; }

    virtual void OnComponentRegistered(T&) {}
    virtual void OnComponentUnregistered(T&) {}

    std::vector<ComponentType> AdditionalRequiredComponents() const final {
        return {ComponentTypeOf<T>()};
    }

    void OnEntityRegistered(Entity& entity) final {
        if (T* component = entity.EComponent<T>()) {
            OnComponentRegistered(*component);
            _affectedComponents.Add(component);
        }
    }
    void OnEntityUnregistered(Entity& entity) final {
        if (T* component = entity.EComponent<T>()) {
            _affectedComponents.Remove(component);
            OnComponentUnregistered(*component);
        }
    }

    void BeforeSystemEnable() final { _affectedComponents.Clear(); }
    void BeforeSystemDisable() final {
        _affectedComponents.Clear();
        OnEntitySystem::BeforeSystemDisable();
    }

private:
    EcsReadOnlyList<T*> _affectedComponents;
};

}  // namespace Brimlet::Core::ECS
