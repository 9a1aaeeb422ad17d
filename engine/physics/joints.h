// Joints between the Rigidbody on the joint's object and a connected body (or the world): the
// hinge and the cone-twist of ragdoll limbs. The joint frame is fixed from the two bodies' poses
// when it is first made; a kinematic end holds the other as a static anchor would.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Engine {

class Rigidbody;

namespace detail {
struct Joint3D;
class World3D;
}  // namespace detail

class Joint : public Behaviour {
    ENGINE_TYPE(Engine::Joint, Behaviour)
public:
    // Null joins the body to the world.
    Rigidbody* ConnectedBody() const { return _connected.Get(); }
    void SetConnectedBody(Rigidbody* body);
    // In the joint object's local space.
    const glm::vec3& Anchor() const { return _anchor; }
    bool SetAnchor(glm::vec3 anchor);
    // Hinge: the turning axis; cone-twist: the twist axis (the limb's length). Not zero.
    const glm::vec3& Axis() const { return _axis; }
    bool SetAxis(glm::vec3 axis);

    ~Joint() override;

protected:
    Joint() = default;
    void MarkDirty();

private:
    friend class detail::World3D;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    Ref<Rigidbody> _connected;
    glm::vec3 _anchor{0.0f};
    glm::vec3 _axis{1.0f, 0.0f, 0.0f};
    detail::Joint3D* _joint = nullptr;
};

class HingeJoint final : public Joint {
    ENGINE_TYPE(Engine::HingeJoint, Joint)
public:
    bool UseLimits() const { return _useLimits; }
    // Degrees about the axis from the pose the joint was made in; min <= max, within +-180.
    float MinAngle() const { return _min; }
    float MaxAngle() const { return _max; }
    bool SetLimits(float minDegrees, float maxDegrees);
    void SetUseLimits(bool use);

private:
    bool _useLimits = false;
    float _min = -90.0f;
    float _max = 90.0f;
};

class ConeTwistJoint final : public Joint {
    ENGINE_TYPE(Engine::ConeTwistJoint, Joint)
public:
    // Half-angles in degrees: the swing of the limb away from its axis (two ways) and the twist
    // about it; each in [0, 180].
    float SwingSpan1() const { return _swing1; }
    float SwingSpan2() const { return _swing2; }
    float TwistSpan() const { return _twist; }
    bool SetSpans(float swing1, float swing2, float twist);

private:
    float _swing1 = 45.0f;
    float _swing2 = 45.0f;
    float _twist = 30.0f;
};

}  // namespace Engine
