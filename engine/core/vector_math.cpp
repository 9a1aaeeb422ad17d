// Vector helpers with fall-backs in place of NaN.
#include "engine/core/vector_math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

namespace Engine::VectorMath {

// Computes directions, angles and rotations around one shared guard: Normalized gives an exact
// zero for a tiny or non-finite vector, and callers such as SignedAngle, Angle and LookRotation
// test for that zero before going on. LookRotation builds three perpendicular axes from the
// guarded forward, and LookRotationOr puts the caller's rotation in place of an empty result.
// RotateTowards handles direction and length separately, and hands over to the straight-line
// MoveTowards when either end is too short to have a direction. No state is kept between calls.
bool IsFinite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool IsFinite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

glm::vec2 Normalized(glm::vec2 v) {
    if (!IsFinite(v)) {
        return glm::vec2(0.0f);
    }
    const float length = glm::length(v);
    return length < kTinyLength ? glm::vec2(0.0f) : v / length;
}

glm::vec3 Normalized(glm::vec3 v) {
    if (!IsFinite(v)) {
        return glm::vec3(0.0f);
    }
    const float length = glm::length(v);
    return length < kTinyLength ? glm::vec3(0.0f) : v / length;
}

float SignedAngle(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 a = Normalized(from);
    const glm::vec2 b = Normalized(to);
    if (a == glm::vec2(0.0f) || b == glm::vec2(0.0f)) {
        return 0.0f;
    }
    // From (1, 0) to (0, 1), cross is 1 and dot is 0, so the result is +90; with the arguments
    // swapped cross is -1 and the result -90.
    const float cross = a.x * b.y - a.y * b.x;
    const float dot = a.x * b.x + a.y * b.y;
    return glm::degrees(std::atan2(cross, dot));
}

float Angle(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 na = Normalized(a);
    const glm::vec3 nb = Normalized(b);
    if (na == glm::vec3(0.0f) || nb == glm::vec3(0.0f)) {
        return 0.0f;
    }
    // atan2 of cross and dot stays exact near 0 and 180 degrees, where acos loses digits.
    return glm::degrees(std::atan2(glm::length(glm::cross(na, nb)), glm::dot(na, nb)));
}

glm::vec3 RotateAboutY(glm::vec3 v, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r);
    const float s = std::sin(r);
    // The signs fix the direction of the turn: (0, 0, 1) turned by 90 degrees has s = 1 and c = 0
    // and becomes (1, 0, 0).
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

std::optional<glm::quat> LookRotation(glm::vec3 forward, glm::vec3 up) {
    const glm::vec3 z = Normalized(forward);
    if (z == glm::vec3(0.0f)) {
        return std::nullopt;
    }
    // The operand order matters: up (0, 1, 0) crossed with z (0, 0, 1) gives +x. Swapped, x would
    // flip and, through the cross below, y would point down.
    glm::vec3 x = Normalized(glm::cross(Normalized(up), z));
    if (x == glm::vec3(0.0f)) {
        // Looking along the up axis: any right will do; the world's keeps it predictable.
        x = Normalized(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), z));
        if (x == glm::vec3(0.0f)) {
            x = glm::vec3(1.0f, 0.0f, 0.0f);
        }
    }
    // z and x are already perpendicular unit vectors, so y needs no normalizing. Forward is kept
    // exactly; it is the requested up that gives way.
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat LookRotationOr(glm::vec3 forward, const glm::quat& keep) {
    return LookRotation(forward).value_or(keep);
}

float YawDegreesOf(glm::vec3 forward, float keep) {
    // Only the horizontal part decides: (0, 5, 0) has no yaw and returns `keep`.
    if (!IsFinite(forward) || std::hypot(forward.x, forward.z) < kTinyLength) {
        return keep;
    }
    return glm::degrees(std::atan2(forward.x, forward.z));
}

namespace {

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
    const glm::vec3 d = target - current;
    const float length = glm::length(d);
    // Landing on the target avoids overshoot, and the tiny test keeps the division below away from
    // zero.
    if (length <= maxDelta || length < kTinyLength) {
        return target;
    }
    return current + d / length * maxDelta;
}

}  // namespace

glm::vec3 RotateTowards(glm::vec3 current, glm::vec3 target, float maxRadians,
                        float maxLengthDelta) {
    if (!IsFinite(current) || !IsFinite(target)) {
        return IsFinite(current) ? current : glm::vec3(0.0f);
    }
    // Negative and non-finite limits become 0, so an infinite limit stops the turn instead of
    // completing it. std::clamp below also needs its lower bound not to exceed the upper.
    maxRadians = std::isfinite(maxRadians) ? std::max(maxRadians, 0.0f) : 0.0f;
    maxLengthDelta = std::isfinite(maxLengthDelta) ? std::max(maxLengthDelta, 0.0f) : 0.0f;
    const float currentLength = glm::length(current);
    const float targetLength = glm::length(target);
    if (currentLength < kTinyLength || targetLength < kTinyLength) {
        return MoveTowards(current, target, maxLengthDelta);
    }
    const glm::vec3 from = current / currentLength;
    const glm::vec3 to = target / targetLength;
    const float angle = std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to));
    glm::vec3 direction = to;
    if (angle > maxRadians) {
        glm::vec3 axis = Normalized(glm::cross(from, to));
        if (axis == glm::vec3(0.0f)) {
            // Opposite directions: no plane is given, turn about the vertical where possible.
            axis = Normalized(glm::cross(from, glm::vec3(0.0f, 1.0f, 0.0f)));
            // A zero cross means `from` is vertical itself; turning it about y would change
            // nothing, so x is used.
            axis =
                axis == glm::vec3(0.0f) ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
        }
        direction = glm::angleAxis(maxRadians, axis) * from;
    }
    // With a limit of 1, a length of 2 heading for 5 becomes 3, and 5 heading for 2 becomes 4.
    const float length =
        currentLength + std::clamp(targetLength - currentLength, -maxLengthDelta, maxLengthDelta);
    return direction * length;
}

}  // namespace Engine::VectorMath
