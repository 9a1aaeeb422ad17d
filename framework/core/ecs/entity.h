// Entity: the registry entry of a scene object with components, and its bit set of enabled ones.
#pragma once

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "framework/core/ecs/bit_set.h"
#include "framework/core/ecs/entity_component.h"
#include "framework/utilities/mb_with_log.h"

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
            const Engine::Component& component = *c;
            if (typeid(component) == typeid(T) && !component.DestroyRequested()) {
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
    // The set of enabled components changed since the entity was last matched, in a class
    // that some archetype's filter names (or the entity was not matched yet).
    bool NeedToUpdateRegistration() const { return _needToUpdateRegistration; }
    bool IsRegistered() const { return _registeredIndex >= 0; }

    ~Entity() override;

protected:
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class EntityComponent<>;
    friend class EcsWorld;
    friend class EntitiesArchetype;

    EntityComponent<>* FindListed(ComponentType type) const;
    void ListComponent(EntityComponent<>& component);
    void UnlistComponent(EntityComponent<>& component);
    void AddComponent(EntityComponent<>& component);
    void RemoveComponent(EntityComponent<>& component);
    void MarkForUpdate(EcsWorld* world);
    // The change of class `id` needs no matching at the end of the frame.
    bool MatchedAtOnce(const EcsWorld* world, int id) const;
    void ForgetHolder(EntityComponent<>& component);

    // The fields a toggle writes come first, in the cache line of the engine's flags, then
    // those matching reads for every change, on as few cache lines as can be.
    bool _needToUpdateRegistration = false;
    bool _matchFresh = true;
    // Counts changes of the sets, so matching notices a subscriber changing them.
    uint32_t _stateVersion = 0;
    int _registeredIndex = -1;  // position in the world's registered list
    BitSet _componentsBitSet;
    // The bits as last matched: only archetypes naming a class that changed since need a look.
    // A fresh entity (just registered) is matched against every archetype.
    BitSet _matchedBits;
    BitSet _memberOf;  // archetype numbers it is a member of
    // The entity's number in its world, given at its first registration and kept until it is
    // destroyed: archetypes file their members' bags by it.
    int _worldNumber = -1;
    uint64_t _numberingWorld = 0;  // serial of the world that gave the number
    // Its position in each archetype's list, by archetype number (meaningful where _memberOf
    // has the bit). The first ones are kept here: leaving an archetype moves another member
    // into the gap, and its position is then written through that entity, one cache line.
    static constexpr size_t LocalPositions = 48;
    int& PositionIn(int archetype) {
        const auto i = static_cast<size_t>(archetype);
        return i < LocalPositions ? _localPositions[i] : _farPositions[i - LocalPositions];
    }
    void ReservePosition(int archetype) {
        const auto i = static_cast<size_t>(archetype);
        if (i >= LocalPositions && _farPositions.size() <= i - LocalPositions) {
            _farPositions.resize(i - LocalPositions + 1, -1);
        }
    }
    int _localPositions[LocalPositions] = {};
    // A hint to the cache: the entity is about to be matched.
    void PrefetchMatchingState() const {
        const char* first = reinterpret_cast<const char*>(&_needToUpdateRegistration);
        const char* last = reinterpret_cast<const char*>(&_localPositions[LocalPositions - 1]);
        for (const char* p = first; p <= last; p += 64) {
            __builtin_prefetch(p);
        }
    }
    std::vector<int> _farPositions;
    // Every component on the object, enabled or not, one per class; entities have few.
    std::vector<std::pair<ComponentType, EntityComponent<>*>> _allComponents;
    // Every component that took this entity for its own (listed or not): their pointers to it
    // are cleared when it goes.
    std::vector<EntityComponent<>*> _holders;
};

}  // namespace Brimlet::Core::ECS
