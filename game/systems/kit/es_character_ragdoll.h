// ESCharacterRagdoll: the ragdoll takes over from the animator while active, and hits push its
// bones then; while inactive the bones are kinematic and hits are ignored. Bones that carry
// skeleton nodes start from the animated pose when the ragdoll takes over, and pose the skinned
// mesh while it is in charge.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/animation/animation_clip.h"
#include "framework/core/ecs/on_entity_system.h"

namespace Veltra::Components {
class CCharacterRagdoll;
}

namespace Veltra::Systems {

class ESCharacterRagdoll final : public Brimlet::Core::ECS::OnEntitySystem {
    BRIMLET_SYSTEM(Veltra::Systems::ESCharacterRagdoll, Brimlet::Core::ECS::OnEntitySystem)
public:
    static void Declare(Brimlet::Core::ECS::SystemDeclarations& d);

protected:
    void OnEntityRegistered(Brimlet::Core::ECS::Entity& entity) override;
    void OnSystemLateUpdate() override;

private:
    void PoseFromBones(const Components::CCharacterRagdoll& ragdoll);

    // Scratch of the pose being built, kept between frames so that posing allocates nothing.
    std::vector<Engine::NodeTransform> _local;
    std::vector<glm::mat4> _global;
    std::vector<int> _boneOfNode;
};

}  // namespace Veltra::Systems
