// Joints: checked settings and membership in the 3-D world.
#include "engine/physics/joints.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/vector_math.h"
#include "engine/physics/detail/message.h"
#include "engine/physics/detail/world_3d.h"
#include "engine/physics/rigidbody.h"

namespace Engine {

// Checks and stores joint settings, and tells the 3-D world when a joint must be built, rebuilt or
// dropped. Enabling marks the joint dirty, and the world builds it lazily before its next step or
// cast. Each accepted setting goes through the same mark, while disabling and destruction detach
// it at once.
Joint::~Joint() {
    if (_joint != nullptr) {
        // TryGet rather than Get: a joint may be destroyed when there is no runtime, and this path
        // must not make a world just to leave it.
        if (detail::World3D* world = detail::World3D::TryGet()) {
            world->Detach(*this);
        }
    }
}

void Joint::OnEnable() {
    detail::World3D::Get().MarkDirty(*this);
}

void Joint::OnDisable() {
    detail::World3D::Get().Detach(*this);
}

void Joint::OnDestroy() {
    detail::World3D::Get().Detach(*this);
}

// A disabled joint only keeps the new value; OnEnable marks it later, so the build picks it up
// then.
void Joint::MarkDirty() {
    if (IsActiveAndEnabled()) {
        detail::World3D::Get().MarkDirty(*this);
    }
}

void Joint::SetConnectedBody(Rigidbody* body) {
    _connected = body;
    MarkDirty();
}

bool Joint::SetAnchor(glm::vec3 anchor) {
    if (!VectorMath::IsFinite(anchor)) {
        Log::Error(detail::Message("[Physics]: joint of '", GetGameObject().Name(),
                                   "': anchor is not finite; refused"),
                   &GetGameObject());
        return false;
    }
    _anchor = anchor;
    MarkDirty();
    return true;
}

bool Joint::SetAxis(glm::vec3 axis) {
    // Normalized gives the zero vector for an axis without a usable direction, so this one test
    // covers (0, 0, 0).
    if (VectorMath::Normalized(axis) == glm::vec3(0.0f)) {
        Log::Error(
            detail::Message("[Physics]: joint of '", GetGameObject().Name(), "': axis (", axis.x,
                            ", ", axis.y, ", ", axis.z, ") has no direction; refused"),
            &GetGameObject());
        return false;
    }
    // Stored as given, not normalized: (0, 0, 2) reads back from Axis() with length 2.
    _axis = axis;
    MarkDirty();
    return true;
}

bool HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
    // The finite tests come first because NaN compares false and would pass the rest. With min <=
    // max, one bound on each end is enough: -200 to 0 is refused, 30 to 30 passes.
    if (!std::isfinite(minDegrees) || !std::isfinite(maxDegrees) || minDegrees > maxDegrees ||
        minDegrees < -180.0f || maxDegrees > 180.0f) {
        Log::Error(detail::Message("[Physics]: hinge of '", GetGameObject().Name(), "': limits ",
                                   minDegrees, " to ", maxDegrees,
                                   " must be finite, in order and within 180 degrees; refused"),
                   &GetGameObject());
        return false;
    }
    _min = minDegrees;
    _max = maxDegrees;
    MarkDirty();
    return true;
}

// The stored angles stay as they are, so limits can be set before they are switched on.
void HingeJoint::SetUseLimits(bool use) {
    _useLimits = use;
    MarkDirty();
}

bool ConeTwistJoint::SetSpans(float swing1, float swing2, float twist) {
    auto ok = [](float v) { return std::isfinite(v) && v >= 0.0f && v <= 180.0f; };
    if (!ok(swing1) || !ok(swing2) || !ok(twist)) {
        Log::Error(detail::Message("[Physics]: cone-twist joint of '", GetGameObject().Name(),
                                   "': spans ", swing1, ", ", swing2, ", ", twist,
                                   " must be 0 to 180 degrees; refused"),
                   &GetGameObject());
        return false;
    }
    // Written only after all three pass, so a refused (45, 200, 30) leaves the old spans whole.
    _swing1 = swing1;
    _swing2 = swing2;
    _twist = twist;
    MarkDirty();
    return true;
}

}  // namespace Engine
