// Ragdoll switching, hit pushes, and the skinned pose taken from the bones.
#include "game/systems/kit/es_character_ragdoll.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/skeleton.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "framework/core/ecs/entity.h"
#include "game/components/kit/character_components.h"

namespace Veltra::Systems {

using Components::CCharacterRagdoll;

namespace {

// Each registered entity gets two subscriptions: one hands the character between animator and
// physics when ActiveRagdoll changes, the other turns a hit into impulses on the bones. While a
// ragdoll is active, the late update runs the link the other way: body poses become model-space
// node matrices, then parent-relative transforms, which go to the animator. BodyInNode, the body's
// offset within its node, ties the two directions together: placing multiplies by it, posing by
// its inverse. The scratch vectors are shared by the entities and refilled for each one.
glm::mat4 PoseOf(const Engine::Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
}

// Each bone's body placed at its node's animated pose, so that the ragdoll falls from where the
// mesh was drawn.
void PlaceBonesAtThePose(const CCharacterRagdoll& ragdoll) {
    const Engine::Animator* anim = ragdoll.Anim;
    if (anim == nullptr || anim->GlobalMatrices().empty()) {
        return;
    }
    const glm::mat4 model = anim->GetTransform().LocalToWorldMatrix();
    for (const Components::RagdollBone& bone : ragdoll.Bones) {
        Engine::Rigidbody* body = bone.Body.Get();
        if (body == nullptr || bone.Node < 0 ||
            static_cast<size_t>(bone.Node) >= anim->GlobalMatrices().size()) {
            continue;
        }
        // Reads right to left: the body in its node, the node in the model, the model in the
        // world. Without rotation or scale, a model at x = 10, a node at x = 1 and an offset of
        // 0.5 put the body at x = 11.5.
        const glm::mat4 world =
            model * anim->GlobalMatrices()[static_cast<size_t>(bone.Node)] * bone.BodyInNode;
        Engine::Transform& t = body->GetTransform();
        t.SetPosition(glm::vec3(world[3]));
        // Rounding or scale in the matrix can leave the quaternion off unit length, so it is
        // normalized before it is used as a rotation.
        t.SetRotation(glm::normalize(glm::quat_cast(glm::mat3(world))));
    }
}

}  // namespace

void ESCharacterRagdoll::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CCharacterRagdoll>();
}

void ESCharacterRagdoll::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CCharacterRagdoll& ragdoll = *entity.EComponent<CCharacterRagdoll>();
    // The settings found at registration are kept so that leaving the ragdoll restores them: k0 ||
    // active is just k0 again once active is false. A main body that was kinematic from the start
    // stays so in both modes.
    const bool k0 = ragdoll.MainRB != nullptr && ragdoll.MainRB->IsKinematic();
    const bool t0 = ragdoll.MainCollider != nullptr && ragdoll.MainCollider->IsTrigger();
    AddToEntityDisposable(entity,
                          ragdoll.ActiveRagdoll.Subscribe([&ragdoll, k0, t0](const bool& active) {
                              // Placement comes before the bones are released to physics below, so
                              // that the simulation starts from the animated pose and not from
                              // wherever the bodies were left.
                              if (active) {
                                  PlaceBonesAtThePose(ragdoll);
                              }
                              if (ragdoll.Anim != nullptr) {
                                  ragdoll.Anim->SetEnabled(!active);
                              }
                              for (const auto& ref : ragdoll.AllRagdollRBs) {
                                  if (Engine::Rigidbody* bone = ref.Get()) {
                                      bone->SetIsKinematic(!active);
                                      // Cleared on both switches, so that no motion from before
                                      // carries over into the new mode.
                                      bone->SetVelocity(glm::vec3(0.0f));
                                      bone->SetAngularVelocity(glm::vec3(0.0f));
                                  }
                              }
                              if (ragdoll.MainRB != nullptr) {
                                  ragdoll.MainRB->SetIsKinematic(k0 || active);
                              }
                              if (ragdoll.MainCollider != nullptr) {
                                  ragdoll.MainCollider->SetIsTrigger(t0 || active);
                              }
                          }));
    AddToEntityDisposable(
        entity, ragdoll.AddHitForce.Subscribe([&ragdoll, &entity](const glm::vec3& hit) {
            if (!ragdoll.ActiveRagdoll.Value()) {
                return;
            }
            // The blast centre lies one unit from the entity against the hit, which pushes the
            // bones along it: a hit of (0, 0, 5) on an entity at the origin gives (0, 0, -1). The
            // hit supplies the direction; force, radius and lift come from the component.
            const glm::vec3 from =
                entity.GetTransform().Position() - Engine::VectorMath::Normalized(hit);
            for (const auto& ref : ragdoll.AllRagdollRBs) {
                if (Engine::Rigidbody* bone = ref.Get()) {
                    bone->AddExplosionForce(ragdoll.OnHitForce, from, ragdoll.OnHitForceRadius,
                                            ragdoll.OnHitForceUpwardsModifier,
                                            Engine::ForceMode::Impulse);
                }
            }
        }));
}

void ESCharacterRagdoll::OnSystemLateUpdate() {
    for (Brimlet::Core::ECS::Entity* entity : AffectedEntities()) {
        const CCharacterRagdoll& ragdoll = *entity->EComponent<CCharacterRagdoll>();
        if (ragdoll.ActiveRagdoll.Value() && !ragdoll.Bones.empty() && ragdoll.Anim != nullptr) {
            PoseFromBones(ragdoll);
        }
    }
}

// Nodes with a body take its pose; the others keep their last pose relative to their parents.
void ESCharacterRagdoll::PoseFromBones(const CCharacterRagdoll& ragdoll) {
    Engine::Animator& anim = *ragdoll.Anim;
    const Engine::Skeleton* skeleton = anim.GetSkeleton();
    if (skeleton == nullptr) {
        return;
    }
    const size_t nodes = static_cast<size_t>(skeleton->NodeCount());
    // Starting from the current pose is what lets nodes without a body keep theirs. The loop below
    // indexes _local up to NodeCount, so the pose must hold at least that many entries.
    _local.assign(anim.LocalPose().begin(), anim.LocalPose().end());
    _global.resize(nodes);
    // -1 marks a node without a usable body. If two bones name the same node, the later one wins.
    _boneOfNode.assign(nodes, -1);
    for (size_t b = 0; b < ragdoll.Bones.size(); ++b) {
        const int node = ragdoll.Bones[b].Node;
        if (node >= 0 && static_cast<size_t>(node) < nodes && ragdoll.Bones[b].Body.Get()) {
            _boneOfNode[static_cast<size_t>(node)] = static_cast<int>(b);
        }
    }
    const glm::mat4 fromWorld = glm::inverse(anim.GetTransform().LocalToWorldMatrix());
    // Parents must precede their children in the node order: _global[parent] is read here, and
    // only entries below n have been written in this pass.
    for (size_t n = 0; n < nodes; ++n) {
        const int parent = skeleton->Parents[n];
        const glm::mat4 parentGlobal =
            parent >= 0 ? _global[static_cast<size_t>(parent)] : glm::mat4(1.0f);
        const int b = _boneOfNode[n];
        if (b < 0) {
            _global[n] = parentGlobal * Engine::ToMatrix(_local[n]);
            continue;
        }
        const Components::RagdollBone& bone = ragdoll.Bones[static_cast<size_t>(b)];
        // The inverse of PlaceBonesAtThePose: with the model at x = 10, a body at x = 11.5 and an
        // offset of 0.5, the node comes back to x = 1.
        _global[n] =
            fromWorld * PoseOf(bone.Body.Get()->GetTransform()) * glm::inverse(bone.BodyInNode);
        // The pose is stored relative to parents, so the parent's matrix is taken out: a parent at
        // x = 1 and a node at x = 1.5 leave a local x of 0.5.
        const glm::mat4 local = glm::inverse(parentGlobal) * _global[n];
        _local[n].Translation = glm::vec3(local[3]);
        _local[n].Rotation = glm::normalize(glm::quat_cast(glm::mat3(local)));
    }
    anim.SetPose(_local);
}

}  // namespace Veltra::Systems
