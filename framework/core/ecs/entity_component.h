// EntityComponent<> and EntityComponent<T>: the data-holding scripts of entities, numbered by
// class, with the list of every enabled component of a class.
#pragma once

#include "engine/core/object.h"
#include "engine/core/per_run.h"
#include "engine/reactive/subscription_bag.h"
#include "framework/core/ecs/component_type_set.h"
#include "framework/core/ecs/ecs_read_only_list.h"
#include "framework/utilities/mb_with_log.h"

namespace Brimlet::Core::ECS {

class Entity;

namespace detail {
// The component numbering of the current run: 0, 1, 2, ... in order of first use.
int ComponentNumber(ComponentType type);
}  // namespace detail

// The plain base. The engine's lifecycle handlers are the framework's; a component class uses
// OnComponentCreation, OnComponentEnable and OnComponentDisable.
template <>
class EntityComponent<void> : public Utilities::MBWithLog {
    ENGINE_TYPE(Brimlet::Core::ECS::EntityComponent<void>, Utilities::MBWithLog)
private:
    // Declared first, the flags before the rest: enabling and disabling read these, and here
    // they follow the engine's enabled flags, with the ends of LifetimeDisposables. The entity
    // lives on the same object; it clears this pointer when it goes, and a component going
    // first takes itself off the entity's holders.
    bool _listed = false;   // the entity lists this one under its class
    bool _counted = false;  // its bit is set on the entity
    int _componentId = -1;  // of the run-time class; numbered on first use
    int _activeIndex = -1;  // position in the class's list of enabled components
    Entity* _parentEntity = nullptr;

public:
    // Subscriptions owned by the component; cleared when it is disabled.
    Engine::SubscriptionBag LifetimeDisposables;

    // The entity on the same scene object (added with the component if there was none). Null
    // before the component was created (its object never active yet) or once the entity is gone.
    Entity* GetEntity() const { return _parentEntity; }

    // Sets / clears the engine's enabled flag.
    void Enable();
    void Disable();

    // The component's bit is set on its entity (it is enabled and listed).
    bool CountsAsEnabled() const { return _counted; }
    // The number of the component's run-time class.
    int ComponentId();

protected:
    EntityComponent() = default;
    ~EntityComponent() override;

    // Once, when the component object is created, before it is listed on its entity.
    virtual void OnComponentCreation() {}
    // When enabled, before it counts as enabled.
    virtual void OnComponentEnable() {}
    // When disabled, after it stopped counting and its LifetimeDisposables were cleared.
    virtual void OnComponentDisable() {}

    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class Entity;
    template <class>
    friend class EntityComponent;

    virtual void AddToActiveList() = 0;
    virtual void RemoveFromActiveList() = 0;
};

// `T` is the concrete component class itself: class CCity : public EntityComponent<CCity>.
template <class T>
class EntityComponent : public EntityComponent<> {
public:
    static constexpr int ActiveComponentsCapacity = 64;

    // The class's component number, assigned on first use.
    static int ID() {
        int& id = IdState().Get();
        if (id < 0) {
            id = detail::ComponentNumber(ComponentTypeOf<T>());
        }
        return id;
    }

    // Every enabled component of class T (and of its subclasses) in the program.
    static const EcsReadOnlyList<T*>& GetAllComponents() { return ActiveState().Get(); }

protected:
    EntityComponent() = default;

private:
    static Engine::PerRun<int>& IdState() {
        static Engine::PerRun<int> id(-1);
        return id;
    }
    static Engine::PerRun<EcsReadOnlyList<T*>>& ActiveState() {
        static Engine::PerRun<EcsReadOnlyList<T*>> list(ActiveComponentsCapacity);
        return list;
    }

    void AddToActiveList() final {
        EcsReadOnlyList<T*>& list = ActiveState().Get();
        _activeIndex = list.Count();
        list.Add(static_cast<T*>(this));
    }
    void RemoveFromActiveList() final {
        if (_activeIndex < 0) {
            return;
        }
        EcsReadOnlyList<T*>& list = ActiveState().Get();
        const int index = _activeIndex;
        _activeIndex = -1;
        if (index >= list.Count() || list[index] != static_cast<T*>(this)) {
            return;  // the list belongs to a later run
        }
        list.RemoveAt(index);
        if (index < list.Count()) {
            static_cast<EntityComponent<>*>(list[index])->_activeIndex = index;
        }
    }
};

}  // namespace Brimlet::Core::ECS
