// Entity: the registry entry of a scene object with components, and its bit set of enabled ones.
#pragma once

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "framework/core/ecs/bit_set.h"
#include "framework/core/ecs/entity_component.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class SubscriptionBag;
}

namespace Brimlet::Core::ECS {

class EcsWorld;
class EntitiesArchetype;

class Entity final : public Utilities::MBWithLog {
    ENGINE_TYPE(Brimlet::Core::ECS::Entity, Utilities::MBWithLog)
public:
    // The listed component of class T, or null.
    template <class T>
    T* EComponent() const {
        return static_cast<T*>(FindListed(ComponentTypeOf<T>()));
    }

    // The listed component of class T; without one, a new T on this object.
    template <class T>
    T& AddEComponent() {
        if (T* listed = EComponent<T>()) {
            return *listed;
        }
        // On an object that was never active a component is not created (and listed) yet.
        for (const auto& c : GetGameObject().Components()) {
            if (typeid(*c) == typeid(T) && !c->DestroyRequested()) {
                return static_cast<T&>(*c);
            }
        }
        return GetGameObject().AddComponent<T>();
    }

    template <class T>
    void EnableComponent() {
        AddEComponent<T>().Enable();
    }

    template <class T>
    void DisableComponent() {
        if (T* listed = EComponent<T>()) {
            listed->Disable();
        }
    }

    // Bit k set: a component of the class numbered k is enabled here.
    const BitSet& ComponentsBitSet() const { return _componentsBitSet; }
    // The set of enabled components changed since the entity was last matched.
    bool NeedToUpdateRegistration() const { return _needToUpdateRegistration; }
    bool IsRegistered() const { return _registeredIndex >= 0; }

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class EntityComponent<>;
    friend class EcsWorld;
    friend class EntitiesArchetype;

    // Where the entity sits in one archetype: its slot in the archetype's list, and its bag,
    // taken only when something is tied to the membership.
    struct Membership {
        Engine::SubscriptionBag* Bag = nullptr;
        int Index = -1;
    };

    EntityComponent<>* FindListed(ComponentType type) const;
    void ListComponent(EntityComponent<>& component);
    void UnlistComponent(EntityComponent<>& component);
    void AddComponent(EntityComponent<>& component);
    void RemoveComponent(EntityComponent<>& component);
    void MarkForUpdate(EcsWorld* world);

    Membership* MembershipIn(int archetypeIndex) {
        const auto i = static_cast<size_t>(archetypeIndex);
        return i < _memberships.size() && _memberships[i].Index >= 0 ? &_memberships[i] : nullptr;
    }

    BitSet _componentsBitSet;
    // Every component on the object, enabled or not, one per class; entities have few.
    std::vector<std::pair<ComponentType, EntityComponent<>*>> _allComponents;
    bool _needToUpdateRegistration = false;
    int _registeredIndex = -1;             // position in the world's registered list
    std::vector<Membership> _memberships;  // by archetype number; grows once per new archetype
    // The bits as last matched: only archetypes naming a class that changed since need a look.
    // A fresh entity (just registered) is matched against every archetype.
    BitSet _matchedBits;
    bool _matchFresh = true;
    // Position in the world's list of changed entities (or in the batch being matched), -1 if
    // in neither.
    int _changedSlot = -1;
    bool _inChangedBatch = false;
};

}  // namespace Brimlet::Core::ECS
