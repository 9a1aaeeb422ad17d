// Rigidbody: makes its scene object move by 3-D physics, with the collider on the same object as
// its shape (a body without one is a point mass that collides with nothing).
//
// A dynamic body writes its pose to the transform after every step; a kinematic one follows the
// transform. Moving a dynamic body's transform from a script teleports it, keeping its velocity.
// The transform holds the physics pose; only while drawing (DrawnPoses) the interpolated one.
// Values that are not finite never reach the physics: they are refused with an error naming the
// object, and the call returns false.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace Engine {

namespace detail {
struct Object3D;
class World3D;
}  // namespace detail

enum class ForceMode {
    Force,           // mass * distance / s^2, over the next step
    Acceleration,    // distance / s^2, over the next step, whatever the mass
    Impulse,         // mass * distance / s, at once
    VelocityChange,  // distance / s, at once, whatever the mass
};

// Bits of Rigidbody::Constraints.
enum RigidbodyConstraints : uint8_t {
    FreezeNone = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezePosition = 7,
    FreezeRotation = 56,
    FreezeAll = 63,
};

enum class RigidbodyInterpolation { None, Interpolate };

class Rigidbody final : public Behaviour {
    ENGINE_TYPE(Engine::Rigidbody, Behaviour)
public:
    float Mass() const { return _mass; }
    // Positive and finite.
    bool SetMass(float mass);
    bool IsKinematic() const { return _isKinematic; }
    // Switches in place: joints and velocity survive; a body turning kinematic stops.
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    uint8_t Constraints() const { return _constraints; }
    void SetConstraints(uint8_t constraints);
    // Velocity damping per second, 0 or more.
    float Drag() const { return _drag; }
    bool SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    bool SetAngularDrag(float drag);
    RigidbodyInterpolation Interpolation() const { return _interpolation; }
    void SetInterpolation(RigidbodyInterpolation mode) { _interpolation = mode; }

    // Zero while the body is not in the world (disabled, inactive, kinematic).
    glm::vec3 Velocity() const;
    bool SetVelocity(glm::vec3 velocity);
    glm::vec3 AngularVelocity() const;
    bool SetAngularVelocity(glm::vec3 radiansPerSecond);
    bool AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    bool AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    // A push away from `position`, moved down by `upwardsModifier` so that it also lifts; full
    // strength at the position, falling off linearly to nothing at `radius` (0: no falloff).
    bool AddExplosionForce(float force, glm::vec3 position, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // The pose of the last step, as the transform holds it.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // For drawing: with interpolation on, for a dynamic body that nothing has moved since the
    // step, between the last two steps by the time since the last; otherwise the transform's
    // pose. Renderers draw inside DrawnPoses, which puts this pose into the transform.
    glm::vec3 InterpolatedPosition() const;
    glm::quat InterpolatedRotation() const;

    bool IsSleeping() const;
    void WakeUp();

    ~Rigidbody() override;

private:
    friend class detail::World3D;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    detail::Object3D* Body() const;

    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    uint8_t _constraints = FreezeNone;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    RigidbodyInterpolation _interpolation = RigidbodyInterpolation::None;
    detail::Object3D* _object = nullptr;
};

}  // namespace Engine
