// ESCharacterFace: the face shows the sprite of its current expression.
#pragma once

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::Systems {

class ESCharacterFace final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESCharacterFace, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
};

}  // namespace Veltra::Systems
