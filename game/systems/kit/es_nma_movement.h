// ESNMAMovement: drives each entity's navigation agent towards its path target, measures the
// distance left and reports arrival. Arrival is judged against the point the agent can
// actually reach: a target off the reachable mesh (a block's top) is clamped, not chased forever.
#pragma once

#include <unordered_map>

#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::Components {
class CNMAMovement;
}

namespace Veltra::Systems {

class ESNMAMovement final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESNMAMovement, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
    void OnEntityUnregistered(Brimlet::Core::ECS::Entity& entity) override;
    void OnSystemUpdate() override;

private:
    // The path bag of one entity: whether its frame check runs.
    struct PathState {
        bool Checking = false;
        Engine::SubscriptionBag Target;  // the target subscription of the enabled agent
    };
    void HeadFor(Components::CNMAMovement& movement, PathState& state);
    // One frame check; true when the target was reached (and the check ended).
    static bool Check(Components::CNMAMovement& movement, PathState& state);

    std::unordered_map<Components::CNMAMovement*, PathState> _paths;
};

}  // namespace Veltra::Systems
