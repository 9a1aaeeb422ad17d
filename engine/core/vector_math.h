// Vector helpers that never give NaN: tiny or non-finite inputs fall back to zero or to a kept
// value. Directions follow the engine's axes: y up, a camera looking along +z has +x on its right,
// and a positive turn about y takes +z towards +x.
#pragma once

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine::VectorMath {

// Vectors shorter than this count as zero: their direction is noise.
inline constexpr float kTinyLength = 1e-5f;

bool IsFinite(glm::vec2 v);
bool IsFinite(glm::vec3 v);
bool IsFinite(const glm::quat& q);

// Unit vector along v, or zero when v is tiny or not finite.
glm::vec2 Normalized(glm::vec2 v);
glm::vec3 Normalized(glm::vec3 v);

// Degrees from `from` to `to`, positive counter-clockwise, in [-180, 180]; 0 if either is tiny.
float SignedAngle(glm::vec2 from, glm::vec2 to);
// Unsigned degrees between two directions, in [0, 180]; 0 if either is tiny.
float Angle(glm::vec3 a, glm::vec3 b);

// v turned by `degrees` about the vertical axis.
glm::vec3 RotateAboutY(glm::vec3 v, float degrees);

// The rotation whose forward (+z) points along `forward` with its up as near `up` as it can be;
// nothing when `forward` is tiny or not finite, so a caller keeps the rotation it had.
std::optional<glm::quat> LookRotation(glm::vec3 forward, glm::vec3 up = {0.0f, 1.0f, 0.0f});
// `LookRotation(forward)`, or `keep` when there is no direction to look along.
glm::quat LookRotationOr(glm::vec3 forward, const glm::quat& keep);
// Yaw in degrees of the rotation that looks along `forward` with the world up, or `keep`.
float YawDegreesOf(glm::vec3 forward, float keep);

// `current` turned towards `target` by at most `maxRadians`, its length moving towards the
// target's by at most `maxLengthDelta`. Exactly opposite directions turn about the vertical axis
// (or any perpendicular one for vertical vectors); a tiny end moves in a straight line.
glm::vec3 RotateTowards(glm::vec3 current, glm::vec3 target, float maxRadians,
                        float maxLengthDelta);

}  // namespace Engine::VectorMath
