// SystemDeclarations and BRIMLET_SYSTEM: the class-level declarations of a system (execution
// order, tags, entity filter, required systems), read with inheritance.
//
// A system class declares them in a public static function and names itself with the macro:
//
//     class ESRoadView : public OnEntitySystem {
//         BRIMLET_SYSTEM(Veltra::Systems::ESRoadView, OnEntitySystem)
//     public:
//         static void Declare(SystemDeclarations& d) {
//             d.SystemExecutionOrder(-5);
//             d.SystemTags({"map"});
//             d.OnEntitiesWithComponents<CRoad>();
//         }
//     };
//
// The declarations are read once, when the system object is created: those of the base classes
// first, then the class's own, so a subclass adds to its bases' filter and tags and its execution
// order wins. A class without the macro has only its bases' declarations (and its Declare, if it
// has one, is not read). The macro also declares the class's type identity (ENGINE_TYPE).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/type_info.h"
#include "framework/core/ecs/component_type_set.h"

namespace Brimlet::Core::ECS {

class SystemDeclarations {
public:
    struct RequiredSystem {
        std::type_index Type;
        std::string_view FullName;
    };

    // The system's position in the active list; lower runs first. The last one read wins.
    void SystemExecutionOrder(int8_t order) {
        _hasExecutionOrder = true;
        _executionOrder = order;
    }
    // Tags for bulk enabling and initialization waits; duplicates are dropped.
    void SystemTags(std::initializer_list<std::string_view> tags) {
        for (std::string_view tag : tags) {
            AddUnique(_tags, std::string(tag));
        }
    }
    // The component classes an entity must have enabled.
    template <class... C>
    void OnEntitiesWithComponents() {
        (_withComponents.push_back(ComponentTypeOf<C>()), ...);
    }
    // The component classes an entity must not have enabled.
    template <class... C>
    void OnEntitiesWithoutComponents() {
        (_withoutComponents.push_back(ComponentTypeOf<C>()), ...);
    }
    // Systems that must be cataloged beside this one; checked on the system's first frame.
    template <class... S>
    void RequireAnotherSystems() {
        (_requiredSystems.push_back({std::type_index(typeid(S)), Engine::TypeNameOf<S>()}), ...);
    }

    bool HasExecutionOrder() const { return _hasExecutionOrder; }
    int8_t ExecutionOrder() const { return _executionOrder; }
    const std::vector<std::string>& Tags() const { return _tags; }
    const std::vector<ComponentType>& WithComponents() const { return _withComponents; }
    const std::vector<ComponentType>& WithoutComponents() const { return _withoutComponents; }
    const std::vector<RequiredSystem>& RequiredSystems() const { return _requiredSystems; }

private:
    static void AddUnique(std::vector<std::string>& into, std::string value) {
        for (const std::string& v : into) {
            if (v == value) {
                return;
            }
        }
        into.push_back(std::move(value));
    }

    bool _hasExecutionOrder = false;
    int8_t _executionOrder = 0;
    std::vector<std::string> _tags;
    std::vector<ComponentType> _withComponents;
    std::vector<ComponentType> _withoutComponents;
    std::vector<RequiredSystem> _requiredSystems;
};

namespace detail {
// Calls Self::Declare if Self has one of its own (not merely the one it inherits from Base).
template <class Self, class Base>
void DeclareOwn(SystemDeclarations& d) {
    if constexpr (requires { Self::Declare(d); }) {
        using Fn = void (*)(SystemDeclarations&);
        const Fn own = &Self::Declare;
        if constexpr (requires { Base::Declare(d); }) {
            if (own == static_cast<Fn>(&Base::Declare)) {
                return;
            }
        }
        own(d);
    }
}
}  // namespace detail

}  // namespace Brimlet::Core::ECS

// Put it first in the class body of a system class: its identity and its declarations.
#define BRIMLET_SYSTEM(Self, BaseClass)                                              \
    ENGINE_TYPE(Self, BaseClass)                                                     \
protected:                                                                           \
    void CollectDeclarations(::Brimlet::Core::ECS::SystemDeclarations& declarations) \
        const override {                                                             \
        BaseClass::CollectDeclarations(declarations);                                \
        ::Brimlet::Core::ECS::detail::DeclareOwn<Self, BaseClass>(declarations);     \
    }                                                                                \
                                                                                     \
private:
