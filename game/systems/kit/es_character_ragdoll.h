// ESCharacterRagdoll: the ragdoll takes over from the animator while active, and hits push its
// bones then; while inactive the bones follow the animation and hits are ignored.
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::Systems {

class ESCharacterRagdoll final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESCharacterRagdoll, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
};

}  // namespace Veltra::Systems
