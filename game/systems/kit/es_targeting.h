// ESTargeting: in every physics step each character takes the nearest suitable target of the
// groups it aims at: not itself, in range and, when asked, not behind a wall.
#pragma once

#include <vector>

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::Components {
class CShootingTarget;
}

namespace Veltra::Systems {

class ESTargeting final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESTargeting, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    void OnSystemFixedUpdate() override;

private:
    struct Candidate {
        Components::CShootingTarget* Target;
        float DistanceSquared;
    };
    // Cleared and refilled every step, so that selection allocates nothing once warm. The
    // suited buffer holds one entity's targets in range, nearest first: walls are cast for
    // them in that order, and the first one in sight is the one taken.
    std::vector<Components::CShootingTarget*> _allTargetsBuffer;
    std::vector<Candidate> _suitedTargetsBuffer;
};

}  // namespace Veltra::Systems
