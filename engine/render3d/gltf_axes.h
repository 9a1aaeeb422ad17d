// GltfAxes: glTF's right-handed axes turned into this world's left-handed ones (y up, z
// forward), the one conversion every reader of glTF files uses so that static and skinned
// models agree. It mirrors x, so an asset's front (+z) stays +z and the picture is not mirrored;
// triangle order stays (both sides wind counter-clockwise seen from the front), and the uv
// origin moves from the upper left to the lower left.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine::GltfAxes {

inline glm::vec3 Point(const glm::vec3& p) {
    return {-p.x, p.y, p.z};
}
// Normals and other directions.
inline glm::vec3 Direction(const glm::vec3& d) {
    return {-d.x, d.y, d.z};
}
// The mirror turns the tangent frame's handedness round too.
inline glm::vec4 Tangent(const glm::vec4& t) {
    return {-t.x, t.y, t.z, -t.w};
}
inline glm::quat Rotation(const glm::quat& q) {
    return {q.w, q.x, -q.y, -q.z};
}
inline glm::vec2 Uv(const glm::vec2& uv) {
    return {uv.x, 1.0f - uv.y};
}
// A whole transform (bind matrices, node matrices): M' = S M S with S the mirror.
inline glm::mat4 Matrix(const glm::mat4& m) {
    const glm::mat4 s(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0),
                      glm::vec4(0, 0, 0, 1));
    return s * m * s;
}

}  // namespace Engine::GltfAxes
