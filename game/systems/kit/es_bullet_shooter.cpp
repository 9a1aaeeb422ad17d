// Shooting: cooldown, first-shot delay, the muzzle flash that follows the muzzle, and the spread.
#include "game/systems/kit/es_bullet_shooter.h"

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/vector_math.h"
#include "engine/reactive/timers.h"
#include "framework/core/ecs/entity.h"
#include "game/components/kit/shooting_components.h"
#include "game/utilities/pool.h"

namespace Veltra::Systems {

using Components::CBullet;
using Components::CBulletShooter;
using Components::CShootingTarget;
using Components::CTargeting;
using Engine::VectorMath::LookRotationOr;
using Engine::VectorMath::Normalized;
using Engine::VectorMath::RotateAboutY;
using Utilities::Pool;

namespace {

// Fires at the current target whenever the cooldown has run out. One subscription counts the
// cooldown down each frame, and while there is a target another listens to that value and shoots
// once it is no longer positive. A change of target replaces the listener, after a delay if there
// was no target before. Each shot spawns a fan of bullets and perhaps a muzzle flash, which then
// follows the muzzle in late update. The callbacks of one entity share this state.
struct ShooterState {
    Engine::SubscriptionBag Shooting;
    bool HadTarget = false;
    // Muzzle flashes that still follow the muzzle, until they go back to the pool.
    std::vector<Engine::Ref<Engine::Transform>> Flashes;
};

// Falls back to the shooter's own transform when no spawn point is set.
const Engine::Transform& Muzzle(const CBulletShooter& shooter) {
    return shooter.BulletSpawnPointT != nullptr ? *shooter.BulletSpawnPointT
                                                : shooter.GetTransform();
}

}  // namespace

void ESBulletShooter::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CBulletShooter, CTargeting>();
}

// Bullets are configured after they are spawned, from the preset and the targeting. A null result
// can also mean that no shot was fired, so it says nothing about success.
Engine::Transform* ESBulletShooter::Shoot(CBulletShooter& shooter, const CTargeting& targeting,
                                          const CShootingTarget& target) {
    const Configs::WeaponPreset* preset = shooter.FirePreset;
    if (preset == nullptr || shooter.BulletPrefab == nullptr) {
        return nullptr;
    }
    const Engine::Transform& muzzle = Muzzle(shooter);
    const glm::vec3 s = muzzle.Position();
    const glm::vec3 t = target.GetTransform().Position();
    const glm::vec3 dir{t.x - s.x, 0.0f, t.z - s.z};  // bullets fly level

    Engine::Transform* flash = nullptr;
    if (shooter.MuzzleFxPrefab != nullptr) {
        const glm::vec3 forward = muzzle.TransformDirection({0.0f, 0.0f, 1.0f});
        flash = Pool::Spawn(*shooter.MuzzleFxPrefab, s, LookRotationOr(forward, glm::quat()));
    }

    // A negative count is treated as no additional bullets, so at least the centre one is tried.
    const int n = preset->AdditionalBulletsCount > 0 ? preset->AdditionalBulletsCount : 0;
    // The full width of the fan: 2 additional bullets at 10 degrees give 20, and so the offsets
    // -10, 0 and 10. With 3 they are -15, -5, 5 and 15, and none flies straight at the target.
    const float spread = preset->BetweenBulletsAngle * static_cast<float>(n);
    for (int i = 0; i <= n; ++i) {
        // A single bullet takes the plain direction, because the formula would divide zero by
        // zero.
        const glm::vec3 d =
            n == 0 ? dir
                   : RotateAboutY(dir, -spread / 2.0f +
                                           spread / static_cast<float>(n) * static_cast<float>(i));
        Engine::Transform* spawned =
            Pool::Spawn(*shooter.BulletPrefab, s, LookRotationOr(d, glm::quat()));
        // When the pool gives nothing, the rest of the fan is dropped, but the flash is still
        // returned so that it can follow the muzzle.
        if (spawned == nullptr) {
            return flash;
        }
        auto* bullet = spawned->GetGameObject().GetComponent<CBullet>();
        if (bullet == nullptr) {
            continue;
        }
        // The rotated vector is still as long as the distance to the target; without normalising,
        // far targets would get faster bullets.
        bullet->Direction = Normalized(d);
        bullet->Velocity = preset->BulletsVelocity;
        bullet->DespawnTime = preset->BulletDespawnTime;
        bullet->Damage = preset->BulletDamage;
        bullet->ImpactDuration = preset->ImpactDuration;
        bullet->ShootThrough = preset->ShootThrough;
        bullet->TargetGroupsIndexes = targeting.TargetGroupsIndexes;
    }
    return flash;
}

void ESBulletShooter::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CBulletShooter& shooter = *entity.EComponent<CBulletShooter>();
    CTargeting& targeting = *entity.EComponent<CTargeting>();
    auto state = std::make_shared<ShooterState>();
    // Besides ending the fire, this breaks a cycle: the callbacks kept in Shooting own the state
    // that holds them.
    AddToEntityDisposable(entity,
                          Engine::Subscription::FromAction([state] { state->Shooting.Clear(); }));

    // Runs without a target too, so a weapon can be ready when one appears. Shots fall on whole
    // frames: an interval of 0.25 at 0.1 seconds a frame goes 0.15, 0.05, -0.05, and the next shot
    // comes after 0.3 seconds.
    AddToEntityDisposable(entity, Engine::EveryFrame().Subscribe([&shooter](const int64_t&) {
        if (shooter.CurrentShootCooldown.Value() > 0.0f) {
            shooter.CurrentShootCooldown.SetValue(shooter.CurrentShootCooldown.Value() -
                                                  static_cast<float>(Engine::Time::DeltaTime()));
        }
    }));

    // Late update comes after the frame's ordinary updates, so the flash is placed where the
    // muzzle ended up.
    AddToEntityDisposable(
        entity, Engine::EveryFrame(Engine::LoopTiming::LateUpdate)
                    .Subscribe([&shooter, state](const int64_t&) {
                        const Engine::Transform& muzzle = Muzzle(shooter);
                        std::erase_if(state->Flashes, [&muzzle](const auto& ref) {
                            Engine::Transform* flash = ref.Get();
                            // An inactive flash has gone back to the pool. It has to be forgotten
                            // here, or its next use elsewhere would be dragged to this muzzle.
                            if (flash == nullptr || !flash->GetGameObject().ActiveInHierarchy()) {
                                return true;
                            }
                            flash->SetPosition(muzzle.Position());
                            flash->SetRotation(muzzle.Rotation());
                            return false;
                        });
                    }));

    auto startShooting = [&shooter, &targeting, state](Engine::Ref<CShootingTarget> target) {
        state->Shooting.Add(shooter.CurrentShootCooldown.Subscribe(
            [&shooter, &targeting, state, target](const float& cooldown) {
                const CShootingTarget* t = target.Get();
                // The target is checked again at each shot, since it may have vanished without
                // CurrentTarget changing.
                if (cooldown > 0.0f || t == nullptr || shooter.FirePreset == nullptr) {
                    return;
                }
                // Set before the shot. Changing the value calls this same callback again, and with
                // a positive interval that inner call returns at once.
                shooter.CurrentShootCooldown.SetValue(shooter.FirePreset->FireInterval);
                if (Engine::Transform* flash = Shoot(shooter, targeting, *t)) {
                    state->Flashes.emplace_back(flash);
                }
            }));
    };

    AddToEntityDisposable(
        entity, targeting.CurrentTarget.Subscribe([&shooter, state, startShooting](
                                                      const Engine::Ref<CShootingTarget>& target) {
            // Ends the fire at the old target and also a first shot still waiting for its delay.
            state->Shooting.Clear();
            if (target.Get() == nullptr) {
                state->HadTarget = false;
                return;
            }
            // A switch straight from one target to another skips the delay; losing the target in
            // between brings it back.
            if (state->HadTarget) {
                startShooting(target);
            } else {
                state->Shooting.Add(
                    Engine::Timer(shooter.FirstShotDelay).Subscribe([startShooting, target] {
                        startShooting(target);
                    }));
            }
            state->HadTarget = true;
        }));
}

}  // namespace Veltra::Systems
