// The character kit's combat: targets in numbered groups, targeting, shooters, bullets, the hit
// record and health. Data and signals only; the rules are in game/systems/kit.
//
// References follow map_components.h: raw pointers into the holder's own object and children,
// Engine::Ref<T> for what can go away on its own (a target, a pooled bullet's template).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/physics/layer_mask.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"
#include "framework/core/ecs/entity_component.h"
#include "game/configs/kit/weapon_preset.h"

namespace Engine {
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Template;
class TrailRenderer;
class Transform;
class UIImage;
}  // namespace Engine

namespace Veltra::Components {

using Brimlet::Core::ECS::EntityComponent;

struct DirectionalHitData {
    glm::vec3 HitDirection{0.0f};
    float Damage = 0.0f;
    float ImpactDuration = 0.0f;
};

class CShootingTarget final : public EntityComponent<CShootingTarget> {
    ENGINE_TYPE(Veltra::Components::CShootingTarget, EntityComponent<CShootingTarget>)
public:
    int32_t GroupIndex = 0;
};

class CTargeting final : public EntityComponent<CTargeting> {
    ENGINE_TYPE(Veltra::Components::CTargeting, EntityComponent<CTargeting>)
public:
    // Shared with every bullet this character fires.
    std::shared_ptr<std::vector<int32_t>> TargetGroupsIndexes =
        std::make_shared<std::vector<int32_t>>();
    float ShootingRange = 10.0f;
    bool CheckWalls = false;
    Engine::LayerMask WallsMask = Engine::LayerMask::None();
    Engine::ObservableValue<bool> ShootingIsActive{false};
    Engine::ObservableValue<Engine::Ref<CShootingTarget>> CurrentTarget;

protected:
    void OnComponentCreation() override;
};

class CBulletShooter final : public EntityComponent<CBulletShooter> {
    ENGINE_TYPE(Veltra::Components::CBulletShooter, EntityComponent<CBulletShooter>)
public:
    const Configs::WeaponPreset* FirePreset = nullptr;
    float FirstShotDelay = 0.0f;
    Engine::Transform* BulletSpawnPointT = nullptr;  // the muzzle, in the shooter's subtree
    const Engine::Template* BulletPrefab = nullptr;  // a template with a CBullet
    const Engine::Template* MuzzleFxPrefab = nullptr;
    Engine::ObservableValue<float> CurrentShootCooldown{0.0f};
};

class CBullet final : public EntityComponent<CBullet> {
    ENGINE_TYPE(Veltra::Components::CBullet, EntityComponent<CBullet>)
public:
    Engine::Collider* HitCollider = nullptr;  // the one on the same object when unset
    Engine::Rigidbody* RB = nullptr;          // likewise
    Engine::GameObject* ViewPart = nullptr;
    Engine::ParticleSystem* VisualEffect = nullptr;
    Engine::TrailRenderer* VisualEffectTrail = nullptr;
    const Engine::Template* HitTargetFxPrefab = nullptr;
    const Engine::Template* HitFxPrefab = nullptr;
    const Engine::Template* DisappearFxPrefab = nullptr;
    Engine::LayerMask WallsLM = Engine::LayerMask::None();
    std::shared_ptr<const std::vector<int32_t>> TargetGroupsIndexes;
    float Velocity = 0.0f;
    float Damage = 0.0f;
    float ImpactDuration = 0.0f;
    float DespawnTime = 0.0f;
    bool ShootThrough = false;
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};
    Engine::SubscriptionBag HitDisposables;

    // What adding the component in the editor does: a trigger collider, a body without gravity.
    void SetUpForEditor();

protected:
    void OnComponentCreation() override;
    void OnComponentEnable() override;
};

class CBulletHittable final : public EntityComponent<CBulletHittable> {
    ENGINE_TYPE(Veltra::Components::CBulletHittable, EntityComponent<CBulletHittable>)
public:
    Engine::Signal<DirectionalHitData> Shot;
};

class CHealth final : public EntityComponent<CHealth> {
    ENGINE_TYPE(Veltra::Components::CHealth, EntityComponent<CHealth>)
public:
    float MaxHealth = 100.0f;
    float InvulnerabilityAfterDamageTaken = 0.0f;
    Engine::GameObject* ProgressBarObject = nullptr;
    Engine::UIImage* ProgressBarImage = nullptr;
    // Where the bar hangs over the character, in world units from its position; the bar's rect
    // is placed there on the screen through the perspective camera.
    glm::vec3 ProgressBarWorldOffset{0.0f, 2.2f, 0.0f};
    Engine::ObservableValue<float> CurrentHealthAmount{100.0f};
    float LastDamageTime = 0.0f;
    Engine::Signal<float> TakeDamage;
    Engine::Signal<float> Heal;
    Engine::Signal<> Died;

protected:
    void OnComponentEnable() override;
};

}  // namespace Veltra::Components
