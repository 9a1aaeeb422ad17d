// ComponentTypeSet: an insertion-ordered set of component classes, the two halves of a filter.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Brimlet::Core::ECS {

// The plain base is EntityComponent<>; a component class C derives from EntityComponent<C>.
template <class T = void>
class EntityComponent;

// A component class is named by its run-time type.
using ComponentType = std::type_index;

template <class T>
ComponentType ComponentTypeOf() {
    static_assert(std::is_base_of_v<EntityComponent<>, T>, "not an entity component class");
    return ComponentType(typeid(T));
}

// Archetypes are cached by the address of the set objects that asked for them, so a set is
// neither copied nor moved once it has been handed to the world.
class ComponentTypeSet {
public:
    ComponentTypeSet() = default;
    ComponentTypeSet(std::initializer_list<ComponentType> types) {
        for (ComponentType t : types) {
            Add(t);
        }
    }
    ComponentTypeSet(const ComponentTypeSet&) = delete;
    ComponentTypeSet& operator=(const ComponentTypeSet&) = delete;

    // False if the class is in the set already.
    bool Add(ComponentType type) {
        if (Contains(type)) {
            return false;
        }
        _types.push_back(type);
        return true;
    }
    template <class T>
    bool Add() {
        return Add(ComponentTypeOf<T>());
    }
    bool Contains(ComponentType type) const {
        return std::find(_types.begin(), _types.end(), type) != _types.end();
    }
    size_t Count() const { return _types.size(); }
    auto begin() const { return _types.begin(); }
    auto end() const { return _types.end(); }

private:
    std::vector<ComponentType> _types;
};

}  // namespace Brimlet::Core::ECS
