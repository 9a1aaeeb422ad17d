// ESBullet: a bullet flies straight from its registration, hits what it may hit, and is despawned
// once per spawn: on a wall, on a target unless it shoots through, or when its time runs out.
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::Components {
class CBullet;
}

namespace Veltra::Systems {

class ESBullet final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESBullet, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    // Seconds from the despawn (the bullet hidden) to its return to the pool.
    static constexpr double kReturnDelay = 1.0;

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Brimlet::Core::ECS::Entity& entity) override;
};

}  // namespace Veltra::Systems
