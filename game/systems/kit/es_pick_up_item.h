// ESPickUpItem: an item near the player flies to it in an arc; the player's touch picks it up,
// once per registration.
#pragma once

#include <unordered_map>

#include "engine/core/object.h"
#include "engine/tasks/routine.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Engine {
class GameObject;
}
namespace Veltra::AppManagers {
class MWorld;
}
namespace Veltra::Components {
class CPickUpItem;
}

namespace Veltra::Systems {

class ESPickUpItem final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESPickUpItem, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
    void OnSystemUpdate() override;

private:
    struct ItemState {
        bool Pulling = false;
        bool Picked = false;
    };
    void Pick(Components::CPickUpItem& item, ItemState& state);

    AppManagers::MWorld* _world = nullptr;
    bool _managersResolved = false;
    // Each value's transform, or none for an empty value.
    Engine::Ref<Engine::GameObject> _playerT;
    std::unordered_map<Components::CPickUpItem*, ItemState> _items;
};

}  // namespace Veltra::Systems
