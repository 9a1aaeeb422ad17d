// Target selection: the range is tested before any wall cast, and walls are cast nearest first
// until a target in sight is found, so most shooters cast once or twice a step.
#include "game/systems/kit/es_targeting.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_3d.h"
#include "framework/core/ecs/entity.h"
#include "game/components/kit/shooting_components.h"

namespace Veltra::Systems {

using Components::CShootingTarget;
using Components::CTargeting;

// Each fixed step takes one snapshot of all targets, then runs three stages per shooter: filter by
// group and range into a sorted buffer, take the first candidate that passes the wall test, and
// publish the result. The outcome leaves through CurrentTarget and ShootingIsActive, which are
// written on a change and not on every step. The two buffers are scratch space and carry nothing
// from one step to the next.
void ESTargeting::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CTargeting>();
}

void ESTargeting::OnSystemFixedUpdate() {
    _allTargetsBuffer.clear();
    for (CShootingTarget* target : CShootingTarget::GetAllComponents()) {
        _allTargetsBuffer.push_back(target);
    }
    constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
    for (Brimlet::Core::ECS::Entity* entity : AffectedEntities()) {
        CTargeting& t = *entity->EComponent<CTargeting>();
        const glm::vec3 p = entity->GetTransform().Position();
        const float rangeSquared = t.ShootingRange * t.ShootingRange;
        // The list must be set, as it is read for every shooter; an empty one matches no target.
        const std::vector<int32_t>& groups = *t.TargetGroupsIndexes;
        _suitedTargetsBuffer.clear();
        for (CShootingTarget* target : _allTargetsBuffer) {
            if (target->GetEntity() == entity ||
                std::find(groups.begin(), groups.end(), target->GroupIndex) == groups.end()) {
                continue;
            }
            const glm::vec3 d = target->GetTransform().Position() - p;
            const float distanceSquared = glm::dot(d, d);
            // The limit itself is in range, and height counts: with a ShootingRange of 10, an
            // offset of (6, 0, 8) gives 100, which is not above 100, so the target stays.
            if (distanceSquared > rangeSquared) {
                continue;
            }
            // Insertion keeps equal distances in list order: of those the earlier wins.
            auto at = _suitedTargetsBuffer.end();
            // Walks back from the end past the farther candidates. With 4, 9, 9 in the buffer, a 5
            // goes right after the 4, and another 9 goes last.
            while (at != _suitedTargetsBuffer.begin() &&
                   (at - 1)->DistanceSquared > distanceSquared) {
                --at;
            }
            _suitedTargetsBuffer.insert(at, {target, distanceSquared});
        }
        CShootingTarget* nearest = nullptr;
        for (const Candidate& c : _suitedTargetsBuffer) {
            const glm::vec3 q = c.Target->GetTransform().Position();
            // Both ends are raised by one unit, so the line does not run between the bare
            // positions.
            if (t.CheckWalls && Engine::Physics3D::Linecast(p + kUp, q + kUp, t.WallsMask)) {
                continue;
            }
            nearest = c.Target;
            break;
        }
        if (nearest == nullptr) {
            // Testing first keeps a shooter that stays without a target from writing null again
            // each step.
            if (t.CurrentTarget.Value().Get() != nullptr) {
                t.CurrentTarget.SetValue(nullptr);
            }
            if (t.ShootingIsActive.Value()) {
                t.ShootingIsActive.SetValue(false);
            }
            continue;
        }
        // The target is set before shooting is switched on, so whoever reacts to ShootingIsActive
        // already finds the new target.
        if (t.CurrentTarget.Value().Get() != nearest) {
            t.CurrentTarget.SetValue(nearest);
        }
        if (!t.ShootingIsActive.Value()) {
            t.ShootingIsActive.SetValue(true);
        }
    }
}

}  // namespace Veltra::Systems
