// The character kit's characters: the player marker, joystick movement, the face, the ragdoll and
// the animated view. Data and signals only; the rules are in game/systems/kit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/serialized_map.h"
#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"
#include "framework/core/ecs/entity_component.h"

namespace Engine {
class Animator;
class Collider;
class Rigidbody;
class Sprite;
class SpriteRenderer3D;
class Transform;
class AnimationClip;
}  // namespace Engine

namespace Veltra::Components {

using Brimlet::Core::ECS::EntityComponent;

class CPlayer final : public EntityComponent<CPlayer> {
    ENGINE_TYPE(Veltra::Components::CPlayer, EntityComponent<CPlayer>)
};

class CCharacterMovement final : public EntityComponent<CCharacterMovement> {
    ENGINE_TYPE(Veltra::Components::CCharacterMovement, EntityComponent<CCharacterMovement>)
public:
    float BaseVelocity = 5.0f;
    float MaxVelocity = 0.0f;  // 0 or less: no cap
    bool RotateInMovementDirection = true;
    float ConstantDownwardForce = 30.0f;
    Engine::Rigidbody* RB = nullptr;  // taken from the same object when created
    std::vector<float> VelocityMultipliers;
    glm::vec3 VelocityVector{0.0f};  // the wanted horizontal direction, not normalized

    // What adding the component in the editor does to its body: interpolated, no turning.
    void SetUpForEditor();

protected:
    void OnComponentCreation() override;
};

enum class FaceExpression : int32_t { Idle = 0, Aggressive = 1, Scared = 2, Dead = 3 };
using FaceSpritesDictionary =
    Engine::SerializedMap<FaceExpression, std::shared_ptr<const Engine::Sprite>>;

class CCharacterFace final : public EntityComponent<CCharacterFace> {
    ENGINE_TYPE(Veltra::Components::CCharacterFace, EntityComponent<CCharacterFace>)
public:
    FaceSpritesDictionary FaceSprites;
    Engine::SpriteRenderer3D* FaceSR = nullptr;
    Engine::ObservableValue<FaceExpression> CurrentExpression{FaceExpression::Idle};

protected:
    void OnComponentEnable() override;
};

// A ragdoll body and the skeleton node it carries: while the ragdoll is in charge the node takes
// the body's pose, and when it takes over the body starts from the node's animated pose.
struct RagdollBone {
    int Node = -1;
    Engine::Ref<Engine::Rigidbody> Body;
    glm::mat4 BodyInNode{1.0f};  // the body's pose in the node's frame
};

class CCharacterRagdoll final : public EntityComponent<CCharacterRagdoll> {
    ENGINE_TYPE(Veltra::Components::CCharacterRagdoll, EntityComponent<CCharacterRagdoll>)
public:
    Engine::Animator* Anim = nullptr;
    Engine::Transform* RagdollRoot = nullptr;
    Engine::Rigidbody* MainRB = nullptr;
    Engine::Collider* MainCollider = nullptr;
    float OnHitForce = 50.0f;
    float OnHitForceRadius = 5.0f;
    float OnHitForceUpwardsModifier = 0.4f;
    Engine::ObservableValue<bool> ActiveRagdoll{false};
    // Bones can be taken away (a limb cut off): a gone one reads as null and is skipped.
    std::vector<Engine::Ref<Engine::Rigidbody>> AllRagdollRBs;
    Engine::Signal<glm::vec3> AddHitForce;
    // The bodies that carry nodes of Anim's skeleton, parents before children; bodies listed
    // only in AllRagdollRBs move by physics without posing the mesh.
    std::vector<RagdollBone> Bones;

    // The editor action: every body under RagdollRoot, depth first, each before its children.
    void ListAllRBs();

protected:
    void OnComponentEnable() override;
};

enum class CharacterViewStates : int32_t {
    Showcase = 0,
    Gameplay = 1,
    Dead = 2,
    Disappointed = 3,
    Dance = 4
};

class CCharacterView final : public EntityComponent<CCharacterView> {
    ENGINE_TYPE(Veltra::Components::CCharacterView, EntityComponent<CCharacterView>)
public:
    bool WithGun = false;
    float RunThreshold = 0.2f;
    float StandardRunAnimationVelocity = 5.0f;
    float TargetingRotationSpeed = 7.0f;  // radians a second; the legs turn twice as fast
    float AdditionalRunAimAngle = 35.0f;
    float AdditionalIdleAimAngle = 55.0f;
    Engine::Animator* Anim = nullptr;
    Engine::Transform* BottomBodyTransform = nullptr;
    Engine::Transform* UpperBodyTransform = nullptr;
    Engine::ObservableValue<CharacterViewStates> CurrentState{CharacterViewStates::Showcase};
    Engine::Ref<Engine::Transform> AimTargetT;
    glm::vec3 CurrentVelocity{0.0f};
    // Each stored pointing backwards, opposite to where the part faces.
    glm::vec3 TargetBottomPartDir{0.0f};
    glm::vec3 TargetUpperPartDir{0.0f};
    glm::vec3 CurrentBottomPartDir{0.0f};
    glm::vec3 CurrentUpperPartDir{0.0f};
    Engine::Signal<> PlayHitReaction;
    Engine::Signal<const Engine::AnimationClip*> AnimatorTransition;
    Engine::SubscriptionBag CurrentStateDisposables;

protected:
    void OnComponentDisable() override;
};

}  // namespace Veltra::Components
