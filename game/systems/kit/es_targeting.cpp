// Target selection: the range is tested before the wall cast, the cheap test first.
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
        const std::vector<int32_t>& groups = *t.TargetGroupsIndexes;
        _suitedTargetsBuffer.clear();
        for (CShootingTarget* target : _allTargetsBuffer) {
            if (target->GetEntity() == entity ||
                std::find(groups.begin(), groups.end(), target->GroupIndex) == groups.end()) {
                continue;
            }
            const glm::vec3 q = target->GetTransform().Position();
            const glm::vec3 d = q - p;
            if (glm::dot(d, d) > rangeSquared) {
                continue;
            }
            if (t.CheckWalls && Engine::Physics3D::Linecast(p + kUp, q + kUp, t.WallsMask)) {
                continue;
            }
            _suitedTargetsBuffer.push_back(target);
        }
        if (_suitedTargetsBuffer.empty()) {
            if (t.CurrentTarget.Value().Get() != nullptr) {
                t.CurrentTarget.SetValue(nullptr);
            }
            if (t.ShootingIsActive.Value()) {
                t.ShootingIsActive.SetValue(false);
            }
            continue;
        }
        CShootingTarget* nearest = nullptr;
        float nearestSquared = 0.0f;
        for (CShootingTarget* target : _suitedTargetsBuffer) {
            const glm::vec3 d = target->GetTransform().Position() - p;
            const float distanceSquared = glm::dot(d, d);
            if (nearest == nullptr || distanceSquared < nearestSquared) {
                nearest = target;  // strictly nearer: of equal ones the earlier stays
                nearestSquared = distanceSquared;
            }
        }
        if (t.CurrentTarget.Value().Get() != nearest) {
            t.CurrentTarget.SetValue(nearest);
        }
        if (!t.ShootingIsActive.Value()) {
            t.ShootingIsActive.SetValue(true);
        }
    }
}

}  // namespace Veltra::Systems
