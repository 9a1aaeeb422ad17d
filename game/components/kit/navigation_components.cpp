// The navigation components' defaults.
#include "game/components/kit/navigation_components.h"

#include "engine/navigation/nav_agent.h"

namespace Veltra::Components {

// Names bot states and prepares agent movement, which starts each enable with the agent on and not
// moving.
const char* BotBehaviorStateName(BotBehaviorState state) {
    switch (state) {
        case BotBehaviorState::Idle:
            return "Idle";
        case BotBehaviorState::RandomMovement:
            return "RandomMovement";
        case BotBehaviorState::ChasePlayer:
            return "ChasePlayer";
    }
    return "Unknown";
}

// The reach is computed once, so a later radius change needs another call; radius 0.5 gives 1.5.
void CNMAMovement::TakeAgent(Engine::NavAgent& agent) {
    NMAgent = &agent;
    PathReachedDist = agent.Params.Radius * 3.0f;
}

void CNMAMovement::OnComponentEnable() {
    NMAgentEnabled.SetValue(true);
    IsMoving.SetValue(false);
}

}  // namespace Veltra::Components
