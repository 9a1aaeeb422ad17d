// ESBulletShooter: a character fires at its current target at its weapon's rate, the first shot
// at a new target after a delay unless it was already shooting at another.
#pragma once

#include <glm/vec3.hpp>

#include "framework/core/ecs/on_entity_system.h"

namespace Engine {
class Transform;
}

namespace Veltra::Components {
class CBulletShooter;
class CTargeting;
class CShootingTarget;
}  // namespace Veltra::Components

namespace Veltra::Systems {

class ESBulletShooter final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESBulletShooter, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

    // One shot from the muzzle at the target: the preset's spread of bullets and the muzzle
    // flash, which is returned (null without one).
    static Engine::Transform* Shoot(Components::CBulletShooter& shooter,
                                    const Components::CTargeting& targeting,
                                    const Components::CShootingTarget& target);

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
};

}  // namespace Veltra::Systems
