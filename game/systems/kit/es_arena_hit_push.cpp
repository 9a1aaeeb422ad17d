// The felling shot's push.
#include "game/systems/kit/es_arena_hit_push.h"

#include "engine/core/time.h"
#include "engine/reactive/subscription.h"
#include "framework/core/ecs/entity.h"
#include "framework/core/ecs/system_declarations.h"
#include "game/components/kit/character_components.h"
#include "game/components/kit/shooting_components.h"

namespace Veltra::Systems {

using Components::CBulletHittable;
using Components::CCharacterRagdoll;

// Pushes a ragdoll along the flight of the shot that felled it. Registration keeps one record per
// entity, and the shot and ragdoll subscriptions both write to it, so either may fire first. They
// only mark a push as pending; the update carries it out, at most once per entity and update, in
// the direction of the latest shot.
void ESArenaHitPush::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CBulletHittable, CCharacterRagdoll>();
}

void ESArenaHitPush::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    // References into an unordered_map survive the insertion of other entries, so the callbacks
    // below can hold this one until its own entry is erased.
    Hit& hit = _hits[&entity];
    hit = Hit{};
    AddToEntityDisposable(
        entity, Engine::Subscription::FromAction([this, &entity] { _hits.erase(&entity); }));
    CCharacterRagdoll& ragdoll = *entity.EComponent<CCharacterRagdoll>();
    AddToEntityDisposable(entity, entity.EComponent<CBulletHittable>()->Shot.Subscribe(
                                      [&hit, &ragdoll](const Components::DirectionalHitData& d) {
                                          hit.Direction = d.HitDirection;
                                          hit.Frame = Engine::Time::FrameCount();
                                          // A body that is already down is pushed by later shots
                                          // as well.
                                          hit.Pending =
                                              hit.Pending || ragdoll.ActiveRagdoll.Value();
                                      }));
    // Only a hit of the same frame counts: a shot in frame 120 and a ragdoll in frame 121 give no
    // push.
    AddToEntityDisposable(entity, ragdoll.ActiveRagdoll.Subscribe([&hit](const bool& active) {
        hit.Pending = hit.Pending || (active && hit.Frame == Engine::Time::FrameCount());
    }));
}

void ESArenaHitPush::OnSystemUpdate() {
    for (Brimlet::Core::ECS::Entity* entity : AffectedEntities()) {
        auto it = _hits.find(entity);
        if (it == _hits.end() || !it->second.Pending) {
            continue;
        }
        it->second.Pending = false;
        entity->EComponent<CCharacterRagdoll>()->AddHitForce.Execute(it->second.Direction);
    }
}

}  // namespace Veltra::Systems
