// Hits to damage.
#include "game/systems/kit/es_shot_damage.h"

#include "framework/core/ecs/entity.h"
#include "game/components/kit/shooting_components.h"

namespace Veltra::Systems {

using Components::CBulletHittable;
using Components::CHealth;
using Components::DirectionalHitData;

// Works by subscription alone, with no state and no per-frame step: registration links the
// hittable's Shot event to the health's TakeDamage command.
void ESShotDamage::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CBulletHittable, CHealth>();
}

void ESShotDamage::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CHealth& health = *entity.EComponent<CHealth>();
    // The callback holds a reference to the health component, so the subscription is kept among
    // the entity's disposables and not in the system.
    AddToEntityDisposable(entity, entity.EComponent<CBulletHittable>()->Shot.Subscribe(
                                      [&health](const DirectionalHitData& hit) {
                                          health.TakeDamage.Execute(hit.Damage);
                                      }));
}

}  // namespace Veltra::Systems
