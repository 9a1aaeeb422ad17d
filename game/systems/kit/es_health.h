// ESHealth: damage (with an optional spell of invulnerability after it), healing and death.
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::Systems {

class ESHealth final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESHealth, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
};

}  // namespace Veltra::Systems
