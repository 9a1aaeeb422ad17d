// ESDistanceToPlayer: each frame, every entity's squared distance to the player (the largest
// float while there is none).
#pragma once

#include "engine/core/object.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Engine {
class GameObject;
}
namespace Veltra::AppManagers {
class MWorld;
}

namespace Veltra::Systems {

class ESDistanceToPlayer final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESDistanceToPlayer, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    Engine::Task<> OnSystemEnable() override;
    void OnSystemUpdate() override;

private:
    AppManagers::MWorld* _world = nullptr;
    bool _managersResolved = false;
    // The last player set; an emptied value keeps it until its object is destroyed.
    Engine::Ref<Engine::GameObject> _playerT;
};

}  // namespace Veltra::Systems
