// Skeleton: a node hierarchy (parents before children) with its rest pose, the nodes a skin's
// joints are, and their inverse bind matrices; global and joint matrices of a pose.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/animation/animation_clip.h"

namespace Engine {

class Skeleton {
public:
    // Skinning shaders take this many joints; larger skins are refused when read.
    static constexpr int kMaxJoints = 64;

    std::vector<std::string> NodeNames;
    std::vector<int> Parents;  // -1 for a root; always lower than the node's own index
    std::vector<NodeTransform> Rest;
    std::vector<int> Joints;  // node index of each joint
    std::vector<glm::mat4> InverseBind;

    int NodeCount() const { return static_cast<int>(Parents.size()); }
    int JointCount() const { return static_cast<int>(Joints.size()); }
    // -1 when no node has the name.
    int FindNode(std::string_view name) const;
    // An empty string when the arrays agree; otherwise what is wrong.
    std::string Validate() const;

    // Model-space matrix of every node of `local`.
    void ComputeGlobals(std::span<const NodeTransform> local, std::span<glm::mat4> global) const;
    // Global x inverse bind of every joint: what moves a bound vertex into the pose.
    void ComputeJointMatrices(std::span<const glm::mat4> global, std::span<glm::mat4> joints) const;
};

glm::mat4 ToMatrix(const NodeTransform& transform);
// `a` moved towards `b` by `weight` (0 keeps `a`).
NodeTransform Blend(const NodeTransform& a, const NodeTransform& b, float weight);

}  // namespace Engine
