// Shared pieces of the entity-component-system tests: a journal of calls and a few components.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/ecs/entity_component.h"

namespace EcsTest {

// What the test doubles did, in order.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}
inline void Note(std::string entry) {
    Journal().push_back(std::move(entry));
}

}  // namespace EcsTest

namespace Veltra::Components {
using Brimlet::Core::ECS::EntityComponent;

class CCity : public EntityComponent<CCity> {};
class CRoad : public EntityComponent<CRoad> {};
class CBuilding : public EntityComponent<CBuilding> {};
class CLocked : public EntityComponent<CLocked> {};

}  // namespace Veltra::Components

namespace EcsTest {
// An object carrying an entity and the given components, all enabled.
template <class... C>
Brimlet::Core::ECS::Entity& MakeEntity(const std::string& name) {
    Engine::GameObject& object = Engine::GameObject::Create(name);
    (object.AddComponent<C>(), ...);
    auto* entity = object.GetComponent<Brimlet::Core::ECS::Entity>();
    if (entity == nullptr) {
        entity = &object.AddComponent<Brimlet::Core::ECS::Entity>();
    }
    return *entity;
}
}  // namespace EcsTest
