// Bullet flight, hits and the one despawn of each spawn.
#include "game/systems/kit/es_bullet.h"

#include <algorithm>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reactive/timers.h"
#include "engine/render3d/particle_system.h"
#include "engine/render3d/trail_renderer.h"
#include "framework/core/ecs/entity.h"
#include "game/components/kit/shooting_components.h"
#include "game/utilities/pool.h"

namespace Veltra::Systems {

using Components::CBullet;
using Components::CBulletHittable;
using Components::CShootingTarget;
using Utilities::Pool;

namespace {

// Carries a bullet from registration to its return to the pool. Registration sets the velocity
// once, starts the lifetime timer and listens to the collider; a hit and the timer end in the same
// despawn step, which works only once. That step hides the bullet at once and hands it back after
// a delay. Direction, velocity and lifetime are read at registration, so the shooter has to fill
// them in before it.
void PlayEffect(const CBullet& bullet, const Engine::Template* fx) {
    if (fx == nullptr) {
        return;
    }
    // The effect faces back along the flight, towards where the shot came from.
    const glm::quat facing = Engine::VectorMath::LookRotationOr(-bullet.Direction, glm::quat());
    Pool::Spawn(*fx, bullet.GetTransform().Position(), facing);
}

// A bullet without a group list matches no group, so it passes through every enabled target.
bool InGroups(const CBullet& bullet, int32_t group) {
    if (bullet.TargetGroupsIndexes == nullptr) {
        return false;
    }
    const auto& groups = *bullet.TargetGroupsIndexes;
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

}  // namespace

void ESBullet::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CBullet>();
}

void ESBullet::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CBullet& bullet = *entity.EComponent<CBullet>();
    // A hit near the end of the flight and the end of the flight must not both despawn it: the
    // second would play its effect after the hit and return a bullet already spawned again.
    auto despawned = std::make_shared<bool>(false);
    // Returns true only for the call that really ends the bullet, which lets the timer tell
    // whether its effect is still due.
    auto despawn = [this, &entity, &bullet, despawned] {
        if (*despawned) {
            return false;
        }
        *despawned = true;
        if (bullet.ViewPart != nullptr) {
            bullet.ViewPart->SetActive(false);
        }
        // During the return delay the object still exists, so both its collider and its hit
        // subscription are switched off to prevent further hits.
        if (bullet.HitCollider != nullptr) {
            bullet.HitCollider->SetEnabled(false);
        }
        bullet.HitDisposables.Clear();
        if (bullet.VisualEffectTrail != nullptr) {
            bullet.VisualEffectTrail->Emitting = false;
        }
        if (bullet.VisualEffect != nullptr) {
            bullet.VisualEffect->Stop(true, Engine::ParticleStopBehavior::StopEmittingAndClear);
            bullet.VisualEffect->Clear(true);
        }
        Engine::GameObject& go = bullet.GetGameObject();
        // The delay runs on top of the flight: a bullet with a DespawnTime of 3 that hits nothing
        // goes back after 4 seconds. The timer belongs to the entity, so it cannot outlive this
        // registration and return a later spawn.
        AddToEntityDisposable(entity,
                              Engine::Timer(kReturnDelay).Subscribe([&go] { Pool::Despawn(go); }));
        return true;
    };

    AddToEntityDisposable(entity, Engine::Timer(bullet.DespawnTime).Subscribe([&bullet, despawn] {
        if (despawn()) {
            PlayEffect(bullet, bullet.DisappearFxPrefab);
        }
    }));

    // Without a collider the bullet hits nothing and ends only by its timer.
    if (bullet.HitCollider != nullptr) {
        bullet.HitDisposables.Add(bullet.HitCollider->TriggerEnter().Subscribe(
            [&bullet, despawn](Engine::Collider* const& other) {
                if (other == nullptr || other->IsTrigger()) {
                    return;
                }
                // Walls come first: they stop even a bullet that shoots through, and an object on
                // a wall layer gets no Shot although it may be hittable.
                if (bullet.WallsLM.Contains(other->Layer())) {
                    despawn();
                    PlayEffect(bullet, bullet.HitFxPrefab);
                    return;
                }
                Engine::GameObject& hitObject = other->GetGameObject();
                // The collider may sit on a child, such as a limb, so the component is searched
                // for up the hierarchy.
                auto* hittable = hitObject.GetComponentInParent<CBulletHittable>();
                if (hittable == nullptr || !hittable->IsActiveAndEnabled()) {
                    return;
                }
                auto* target = hitObject.GetComponentInParent<CShootingTarget>();
                // Groups protect only enabled targets. An object with no target component, or with
                // a disabled one like that of the dead arena player, takes shots from anyone as
                // long as it is hittable.
                if (target != nullptr && target->IsActiveAndEnabled() &&
                    !InGroups(bullet, target->GroupIndex)) {
                    return;
                }
                hittable->Shot.Execute({bullet.Direction, bullet.Damage, bullet.ImpactDuration});
                const Engine::Template* fx =
                    target != nullptr && bullet.HitTargetFxPrefab != nullptr
                        ? bullet.HitTargetFxPrefab
                        : bullet.HitFxPrefab;
                PlayEffect(bullet, fx);
                // A bullet that shoots through keeps its subscription and goes on to the next
                // collider.
                if (!bullet.ShootThrough) {
                    despawn();
                }
            }));
        AddToEntityDisposable(
            entity, Engine::Subscription::FromAction([&bullet] { bullet.HitDisposables.Clear(); }));
    }

    // Direction has unit length when it comes from the shooter, so Velocity is the speed.
    if (bullet.RB != nullptr) {
        bullet.RB->SetVelocity(bullet.Direction * bullet.Velocity);
    }
}

// Stops the body so that a pooled bullet does not carry its old speed into the next spawn.
void ESBullet::OnEntityUnregistered(Brimlet::Core::ECS::Entity& entity) {
    if (CBullet* bullet = entity.EComponent<CBullet>();
        bullet != nullptr && bullet->RB != nullptr) {
        bullet->RB->SetVelocity(glm::vec3(0.0f));
    }
}

}  // namespace Veltra::Systems
