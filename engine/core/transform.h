// Transform: position, rotation and scale of a scene object, local to its parent and in the world.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace Engine {

class Transform final : public Component {
    ENGINE_TYPE(Engine::Transform, Component)
public:
    Transform* Parent() const;
    // Reparents the object (null: to the root of its scene). With worldPositionStays the world
    // pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform& GetChild(int index) const;
    // First direct child with the name, or null.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;
    // Place among the parent's children (0 for a root object); later siblings draw above.
    int GetSiblingIndex() const;
    // Moves the object to the end of its parent's children. A root object stays where it is.
    void SetAsLastSibling();

    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p) { _localPosition = p; }
    void SetLocalRotation(const glm::quat& r) { _localRotation = glm::normalize(r); }
    void SetLocalScale(const glm::vec3& s) { _localScale = s; }
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 LocalEulerAngles() const;
    // Puts back a local position and rotation read from this transform, bit for bit (the
    // rotation is not normalised again), after a pass that moved the object for a while.
    void RestoreLocalPose(const glm::vec3& position, const glm::quat& rotation) {
        _localPosition = position;
        _localRotation = rotation;
    }

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

private:
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
};

}  // namespace Engine
