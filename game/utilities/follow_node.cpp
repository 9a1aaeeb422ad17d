// A node's pose into the world.
#include "game/utilities/follow_node.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animator.h"
#include "engine/core/transform.h"

namespace Veltra::Utilities {

// Carries a point through two spaces, from the node's frame to the animator's pose and then
// through Root to the world, to place and turn the object.
void FollowNode::LateUpdate() {
    // With no pose or node, the object keeps its last place.
    if (Anim == nullptr || Root == nullptr || Node < 0 ||
        static_cast<size_t>(Node) >= Anim->GlobalMatrices().size()) {
        return;
    }
    const glm::mat4 world =
        Root->LocalToWorldMatrix() * Anim->GlobalMatrices()[static_cast<size_t>(Node)];
    GetTransform().SetPosition(glm::vec3(world * glm::vec4(Offset, 1.0f)));
    // Multiplied on the right, the half turn is about the node's own y.
    GetTransform().SetRotation(glm::normalize(glm::quat_cast(glm::mat3(world))) *
                               glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
}

}  // namespace Veltra::Utilities
