// Ragdoll switching and hit pushes.
#include "game/systems/kit/es_character_ragdoll.h"

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "framework/core/ecs/entity.h"
#include "game/components/kit/character_components.h"

namespace Veltra::Systems {

using Components::CCharacterRagdoll;

void ESCharacterRagdoll::Declare(Brimlet::Core::ECS::SystemDeclarations& d) {
    d.OnEntitiesWithComponents<CCharacterRagdoll>();
}

void ESCharacterRagdoll::OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) {
    CCharacterRagdoll& ragdoll = *entity.EComponent<CCharacterRagdoll>();
    const bool k0 = ragdoll.MainRB != nullptr && ragdoll.MainRB->IsKinematic();
    const bool t0 = ragdoll.MainCollider != nullptr && ragdoll.MainCollider->IsTrigger();
    AddToEntityDisposable(entity,
                          ragdoll.ActiveRagdoll.Subscribe([&ragdoll, k0, t0](const bool& active) {
                              if (ragdoll.Anim != nullptr) {
                                  ragdoll.Anim->SetEnabled(!active);
                              }
                              for (const auto& ref : ragdoll.AllRagdollRBs) {
                                  if (Engine::Rigidbody* bone = ref.Get()) {
                                      bone->SetIsKinematic(!active);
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

}  // namespace Veltra::Systems
