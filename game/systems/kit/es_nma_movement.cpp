// Agents switched on and off, sent to their targets, and checked for arrival each frame.
#include "game/systems/kit/es_nma_movement.h"

#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/ecs/system_declarations.h"
#include "game/components/kit/navigation_components.h"

namespace Veltra::Systems {

using Components::CNMAMovement;

// Registration ties a movement component to its agent: enabling the agent subscribes to path
// targets, a new target goes through HeadFor, and OnSystemUpdate repeats Check until arrival.
// _paths holds the state these steps share. An unordered_map keeps its elements in place when it
// grows, so the subscriptions can hold references to them, and the entry is erased through the
// entity's disposables.
void ESNMAMovement::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CNMAMovement>();
}

void ESNMAMovement::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CNMAMovement& m = *entity.EComponent<CNMAMovement>();
    if (m.NMAgent == nullptr) {
        // Leaving before _paths gets an entry makes OnSystemUpdate pass this entity over.
        ELogError("The navigation movement has no agent", m);
        return;
    }
    PathState& state = _paths[&m];
    AddToEntityDisposable(entity,
                          Engine::Subscription::FromAction([this, &m] { _paths.erase(&m); }));
    AddToEntityDisposable(entity, m.SetMovespeed.Subscribe([&m](float speed) {
        if (m.NMAgent != nullptr) {
            m.NMAgent->SetSpeed(speed);
        }
    }));
    AddToEntityDisposable(entity, m.NMAgentEnabled.Subscribe([this, &m, &state](bool enabled) {
        // The old check and target subscription go first, so enabling twice cannot stack
        // subscriptions and a disabled agent is sent nowhere.
        state.Checking = false;
        state.Target.Clear();
        m.NMAgent->SetEnabled(enabled);
        if (!enabled) {
            m.IsMoving.SetValue(false);
            return;
        }
        state.Target.Add(m.CurrentPathTarget.Subscribe([this, &m, &state](const glm::vec3&) {
            if (m.NMAgent->IsActiveAndEnabled()) {
                HeadFor(m, state);
            }
        }));
    }));
}

void ESNMAMovement::HeadFor(CNMAMovement& m, PathState& state) {
    m.IsMoving.SetValue(true);
    state.Checking = false;
    if (!m.NMAgent->SetDestination(m.CurrentPathTarget.Value())) {
        // Off the mesh (named when it joined) or an empty mesh: the bot stays put.
        m.IsMoving.SetValue(false);
        return;
    }
    state.Checking = true;
    // Checked at once, so a target already within reach is reported in this call.
    Check(m, state);
}

bool ESNMAMovement::Check(CNMAMovement& m, PathState& state) {
    const glm::vec3 d = m.NMAgent->Destination() - m.GetTransform().Position();
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    m.DistanceToTargetSqr.SetValue(d2);
    // Height counts too. With PathReachedDist 5 and an offset of (3, 0, 4), d2 is 25, which is not
    // above 25, so the target is reached.
    if (d2 > m.PathReachedDist * m.PathReachedDist) {
        return false;
    }
    // Cleared before the command runs: a handler may set the next target, and the HeadFor it
    // triggers turns Checking on again, which a later reset would undo.
    state.Checking = false;
    m.IsMoving.SetValue(false);
    m.ReachedPathTarget.Execute();
    return true;
}

void ESNMAMovement::OnSystemUpdate() {
    for (Brimlet::Core::ECS::Entity* entity : AffectedEntities()) {
        CNMAMovement& m = *entity->EComponent<CNMAMovement>();
        auto it = _paths.find(&m);
        if (it != _paths.end() && it->second.Checking) {
            Check(m, it->second);
        }
    }
}

void ESNMAMovement::OnEntityUnregistered(Brimlet::Core::ECS::Entity& entity) {
    if (CNMAMovement* m = entity.EComponent<CNMAMovement>(); m != nullptr && m->NMAgent) {
        m->NMAgent->SetSpeed(0.0f);
    }
}

}  // namespace Veltra::Systems
