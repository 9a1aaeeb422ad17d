// ESShotDamage: every hit on a hittable with health becomes damage.
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::Systems {

class ESShotDamage final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESShotDamage, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
};

}  // namespace Veltra::Systems
