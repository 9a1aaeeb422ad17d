// Pose maths of a skeleton: matrices from local transforms, parents first.
#include "engine/animation/skeleton.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

// Turns a pose of local transforms into skinning matrices in two passes: ToMatrix and the parent
// chain give each node's global matrix, then each joint's global is multiplied by its inverse
// bind. The passes index by parent and joint without range checks and rely on what Validate
// establishes, so a skeleton has to pass it before a pose is computed. FindNode is a linear search
// that returns the first of several equal names.
int Skeleton::FindNode(std::string_view name) const {
    for (size_t i = 0; i < NodeNames.size(); ++i) {
        if (NodeNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string Skeleton::Validate() const {
    const size_t nodes = Parents.size();
    if (NodeNames.size() != nodes || Rest.size() != nodes) {
        return "node names, parents and rest pose differ in length";
    }
    for (size_t i = 0; i < nodes; ++i) {
        // Node 0 can only be a root, while node 3 may have parent -1, 0, 1 or 2; this order lets
        // ComputeGlobals finish in one pass.
        if (Parents[i] >= static_cast<int>(i) || Parents[i] < -1) {
            return "node " + std::to_string(i) + " comes before its parent";
        }
    }
    if (Joints.size() != InverseBind.size()) {
        return "joints and inverse bind matrices differ in number";
    }
    if (Joints.size() > static_cast<size_t>(kMaxJoints)) {
        return std::to_string(Joints.size()) + " joints, more than " + std::to_string(kMaxJoints);
    }
    for (int joint : Joints) {
        if (joint < 0 || static_cast<size_t>(joint) >= nodes) {
            return "joint node " + std::to_string(joint) + " does not exist";
        }
    }
    return {};
}

void Skeleton::ComputeGlobals(std::span<const NodeTransform> local,
                              std::span<glm::mat4> global) const {
    const size_t nodes = std::min({Parents.size(), local.size(), global.size()});
    for (size_t i = 0; i < nodes; ++i) {
        const glm::mat4 own = ToMatrix(local[i]);
        global[i] = Parents[i] < 0 ? own : global[static_cast<size_t>(Parents[i])] * own;
    }
}

void Skeleton::ComputeJointMatrices(std::span<const glm::mat4> global,
                                    std::span<glm::mat4> joints) const {
    const size_t count = std::min(Joints.size(), joints.size());
    for (size_t j = 0; j < count; ++j) {
        // `global` has to reach the highest joint node, since only the joint count is clamped.
        joints[j] = global[static_cast<size_t>(Joints[j])] * InverseBind[j];
    }
}

glm::mat4 ToMatrix(const NodeTransform& t) {
    glm::mat4 m = glm::mat4_cast(t.Rotation);
    // Scaling the rotation's columns gives rotation x scale, so a point is scaled first, then
    // rotated, then translated.
    m[0] *= t.Scale.x;
    m[1] *= t.Scale.y;
    m[2] *= t.Scale.z;
    m[3] = glm::vec4(t.Translation, 1.0f);
    return m;
}

NodeTransform Blend(const NodeTransform& a, const NodeTransform& b, float weight) {
    // Weights outside 0 to 1 give an end pose unchanged, not an extrapolation.
    if (weight <= 0.0f) {
        return a;
    }
    if (weight >= 1.0f) {
        return b;
    }
    return {a.Translation + (b.Translation - a.Translation) * weight,
            glm::slerp(a.Rotation, b.Rotation, weight), a.Scale + (b.Scale - a.Scale) * weight};
}

}  // namespace Engine
