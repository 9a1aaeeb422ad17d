// ESFinishZone: the player entering the zone wins the round and plays its money fountains for a
// while; once per registration.
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::Systems {

class ESFinishZone final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESFinishZone, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
};

}  // namespace Veltra::Systems
