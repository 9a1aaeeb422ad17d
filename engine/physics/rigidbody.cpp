// Rigidbody: checks what it is given and hands it to the world.
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/vector_math.h"
#include "engine/physics/detail/message.h"
#include "engine/physics/detail/world_3d.h"

namespace Engine {
namespace {

// Keeps a body's settings in fields and pushes them to its object in the 3-D world, `_object`,
// which these methods read but never assign. Setting setters store the value first and apply it
// only if the object exists. Velocities and forces have no field to wait in, so they go through
// Body(), which may sync the world to get the object built. The pose getters fall back to the
// transform when there is no object. The Refuse helpers log and return false, so a setter can
// return their result directly.
bool Refuse(const Rigidbody& body, const char* what, glm::vec3 v) {
    Log::Error(detail::Message("[Physics]: rigid body of '", body.GetGameObject().Name(), "': ",
                               what, " (", v.x, ", ", v.y, ", ", v.z, ") is not finite; refused"),
               &body.GetGameObject());
    return false;
}

bool Refuse(const Rigidbody& body, const char* what, float v, const char* rule) {
    Log::Error(detail::Message("[Physics]: rigid body of '", body.GetGameObject().Name(),
                               "': ", what, " ", v, " ", rule, "; refused"),
               &body.GetGameObject());
    return false;
}

// On false, for a missing object or when DrawnPose declines, the callers ignore both outputs and
// use the transform's pose.
bool DrawnPoseOf(const detail::Object3D* object, glm::vec3& position, glm::quat& rotation) {
    return object != nullptr &&
           detail::World3D::DrawnPose(*object, detail::World3D::InterpolationFactor(), position,
                                      rotation);
}

}  // namespace

Rigidbody::~Rigidbody() {
    if (_object != nullptr) {
        // TryGet can yield null, so a body that outlives the world skips the detach; the other
        // methods use Get instead.
        if (detail::World3D* world = detail::World3D::TryGet()) {
            world->Detach(*this);
        }
    }
}

// Only marks the game object; `_object` may stay null until the world syncs, which Body() can
// force.
void Rigidbody::OnEnable() {
    detail::World3D::Get().MarkDirty(GetGameObject());
}

void Rigidbody::OnDisable() {
    detail::World3D::Get().Detach(*this);
}

void Rigidbody::OnDestroy() {
    if (_object != nullptr) {
        detail::World3D::Get().Detach(*this);
    }
}

// Callers must still check for null: a disabled or inactive body triggers no sync. The field is
// read again after Sync because that call is what may fill it in.
detail::Object3D* Rigidbody::Body() const {
    if (_object == nullptr && IsActiveAndEnabled()) {
        detail::World3D::Get().Sync();  // made this frame: build it now
    }
    return _object;
}

bool Rigidbody::SetMass(float mass) {
    // The finiteness test is needed besides the comparison: NaN <= 0 is false, so NaN would
    // otherwise be stored.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        return Refuse(*this, "mass", mass, "must be positive and finite");
    }
    _mass = mass;
    if (_object != nullptr) {
        detail::World3D::Get().ApplyBodySettings(*this);
    }
    return true;
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) {
        return;
    }
    _isKinematic = kinematic;
    if (_object != nullptr) {
        detail::World3D::Get().ApplyKinematic(*this);
    }
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    if (_object != nullptr) {
        detail::World3D::Get().ApplyBodySettings(*this);
    }
}

void Rigidbody::SetConstraints(uint8_t constraints) {
    // Keeps the six defined bits and silently drops the rest: 200 (128 + 64 + 8) is stored as 8,
    // FreezeRotationX.
    _constraints = constraints & FreezeAll;
    if (_object != nullptr) {
        detail::World3D::Get().ApplyBodySettings(*this);
    }
}

bool Rigidbody::SetDrag(float drag) {
    // Unlike mass, 0 is accepted here.
    if (!std::isfinite(drag) || drag < 0.0f) {
        return Refuse(*this, "drag", drag, "must be finite and 0 or more");
    }
    _drag = drag;
    if (_object != nullptr) {
        detail::World3D::Get().ApplyBodySettings(*this);
    }
    return true;
}

bool Rigidbody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        return Refuse(*this, "angular drag", drag, "must be finite and 0 or more");
    }
    _angularDrag = drag;
    if (_object != nullptr) {
        detail::World3D::Get().ApplyBodySettings(*this);
    }
    return true;
}

// Even this read may sync the world, since it goes through Body().
glm::vec3 Rigidbody::Velocity() const {
    const detail::Object3D* object = Body();
    return object != nullptr ? detail::World3D::Get().Velocity(*object) : glm::vec3(0.0f);
}

bool Rigidbody::SetVelocity(glm::vec3 velocity) {
    if (!VectorMath::IsFinite(velocity)) {
        return Refuse(*this, "velocity", velocity);
    }
    // With no object the velocity is dropped, not remembered, and the call still returns true:
    // false means only that the value was refused. Forces and torques behave the same way.
    if (detail::Object3D* object = Body()) {
        detail::World3D::Get().SetVelocity(*object, velocity);
    }
    return true;
}

glm::vec3 Rigidbody::AngularVelocity() const {
    const detail::Object3D* object = Body();
    return object != nullptr ? detail::World3D::Get().AngularVelocity(*object) : glm::vec3(0.0f);
}

bool Rigidbody::SetAngularVelocity(glm::vec3 radiansPerSecond) {
    if (!VectorMath::IsFinite(radiansPerSecond)) {
        return Refuse(*this, "angular velocity", radiansPerSecond);
    }
    if (detail::Object3D* object = Body()) {
        detail::World3D::Get().SetAngularVelocity(*object, radiansPerSecond);
    }
    return true;
}

bool Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (!VectorMath::IsFinite(force)) {
        return Refuse(*this, "force", force);
    }
    if (detail::Object3D* object = Body()) {
        detail::World3D::Get().AddForce(*object, force, mode);
    }
    return true;
}

bool Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    if (!VectorMath::IsFinite(torque)) {
        return Refuse(*this, "torque", torque);
    }
    if (detail::Object3D* object = Body()) {
        detail::World3D::Get().AddTorque(*object, torque, mode);
    }
    return true;
}

bool Rigidbody::AddExplosionForce(float force, glm::vec3 position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !VectorMath::IsFinite(position)) {
        Log::Error(detail::Message("[Physics]: rigid body of '", GetGameObject().Name(),
                                   "': explosion of force ", force, " at (", position.x, ", ",
                                   position.y, ", ", position.z, ") with radius ", radius,
                                   " and lift ", upwardsModifier, " is not finite; refused"),
                   &GetGameObject());
        return false;
    }
    detail::Object3D* object = Body();
    if (object == nullptr) {
        return true;
    }
    detail::World3D& world = detail::World3D::Get();
    const glm::vec3 centre = world.CenterOfMass(*object);
    // Lowering the source tilts the push upwards. With position (0, 0, 0), lift 1 and centre (3,
    // 3, 0), `away` is (3, 4, 0) and the distance 5; radius 10 gives falloff 0.5, so force 100
    // becomes (30, 40, 0).
    const glm::vec3 from = position - glm::vec3(0.0f, upwardsModifier, 0.0f);
    const glm::vec3 away = centre - from;
    const float distance = glm::length(away);
    // The distance is measured from the lowered point, so a large lift can put a nearby body out
    // of reach. Returning here also keeps the falloff from going negative, which would pull the
    // body inwards.
    if (radius > 0.0f && distance > radius) {
        return true;
    }
    // A radius of 0 or less means no cutoff and full strength, and must not reach the division.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    glm::vec3 direction = VectorMath::Normalized(away);
    // A zero `away` has no direction to normalize, and without this the push would vanish just
    // where it is strongest.
    if (direction == glm::vec3(0.0f)) {
        direction = {0.0f, 1.0f, 0.0f};  // at the centre: straight up
    }
    world.AddForce(*object, direction * (force * falloff), mode);
    return true;
}

// Reads `_object` directly rather than through Body(), so asking for the pose never forces a sync;
// a body not built yet reports its transform.
glm::vec3 Rigidbody::Position() const {
    return _object != nullptr ? _object->Position : GetTransform().Position();
}

glm::quat Rigidbody::Rotation() const {
    return _object != nullptr ? _object->Rotation : GetTransform().Rotation();
}

// DrawnPoseOf fills in position and rotation together; this getter and InterpolatedRotation each
// keep one and discard the other.
glm::vec3 Rigidbody::InterpolatedPosition() const {
    glm::vec3 position;
    glm::quat rotation;
    return DrawnPoseOf(_object, position, rotation) ? position : GetTransform().Position();
}

glm::quat Rigidbody::InterpolatedRotation() const {
    glm::vec3 position;
    glm::quat rotation;
    return DrawnPoseOf(_object, position, rotation) ? rotation : GetTransform().Rotation();
}

// A body without an object reports false, and asking does not build it, whereas WakeUp may.
bool Rigidbody::IsSleeping() const {
    return _object != nullptr && detail::World3D::Get().IsSleeping(*_object);
}

void Rigidbody::WakeUp() {
    if (detail::Object3D* object = Body()) {
        detail::World3D::Get().WakeUp(*object);
    }
}

}  // namespace Engine
