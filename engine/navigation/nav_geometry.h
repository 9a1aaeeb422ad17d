// Walkable geometry handed to the navigation mesh builder: a triangle soup in world units.
#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine {

struct NavGeometry {
    std::vector<glm::vec3> Vertices;
    std::vector<int> Indices;  // three a triangle; walkable ones face up: cross(b - a, c - a).y > 0

    // A solid box: its top is walkable, its sides block.
    void AddBox(const glm::vec3& center, const glm::vec3& halfExtents,
                const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    bool Empty() const { return Indices.empty(); }
};

}  // namespace Engine
