// Boxes and triangles turned into the builder's triangle soup.
#include "engine/navigation/nav_geometry.h"

#include <array>

namespace Engine {

void NavGeometry::AddBox(const glm::vec3& center, const glm::vec3& halfExtents,
                         const glm::quat& rotation) {
    const int base = static_cast<int>(Vertices.size());
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? halfExtents.x : -halfExtents.x,
                               (i & 2) ? halfExtents.y : -halfExtents.y,
                               (i & 4) ? halfExtents.z : -halfExtents.z);
        Vertices.push_back(center + rotation * corner);
    }
    // Corner bits: x = 1, y = 2, z = 4. Each face's normal points out of the box.
    static constexpr std::array<int, 36> kFaces = {
        2, 6, 7, 2, 7, 3,  // top (+y)
        0, 1, 5, 0, 5, 4,  // bottom (-y)
        0, 2, 3, 0, 3, 1,  // -z
        4, 5, 7, 4, 7, 6,  // +z
        0, 4, 6, 0, 6, 2,  // -x
        1, 3, 7, 1, 7, 5,  // +x
    };
    for (int index : kFaces) {
        Indices.push_back(base + index);
    }
}

void NavGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const int base = static_cast<int>(Vertices.size());
    Vertices.insert(Vertices.end(), {a, b, c});
    Indices.insert(Indices.end(), {base, base + 1, base + 2});
}

}  // namespace Engine
