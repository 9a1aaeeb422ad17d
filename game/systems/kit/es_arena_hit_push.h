// ESArenaHitPush: the shot that fells a character throws its ragdoll the way the bullet flew.
// A hit is remembered for its frame; when the ragdoll takes over in that frame, whichever of the
// two is heard first, the push follows in the frame's update.
#pragma once

#include <cstdint>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::Systems {

class ESArenaHitPush final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESArenaHitPush, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
    void OnSystemUpdate() override;

private:
    struct Hit {
        glm::vec3 Direction{0.0f};
        int64_t Frame = -1;
        bool Pending = false;
    };
    std::unordered_map<const Brimlet::Core::ECS::Entity*, Hit> _hits;
};

}  // namespace Veltra::Systems
