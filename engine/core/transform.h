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
    void SetLocalPosition(const glm::vec3& p) {
        _localPosition = p;
        MarkMoved();
    }
    void SetLocalRotation(const glm::quat& r) {
        _localRotation = glm::normalize(r);
        MarkMoved();
    }
    void SetLocalScale(const glm::vec3& s) {
        _localScale = s;
        MarkMoved();
    }
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 LocalEulerAngles() const;
    // Puts back a local position and rotation read from this transform, bit for bit (the
    // rotation is not normalised again), after a pass that moved the object for a while.
    void RestoreLocalPose(const glm::vec3& position, const glm::quat& rotation) {
        _localPosition = position;
        _localRotation = rotation;
        MarkMoved();
    }

    // The world pose, kept with the world matrix.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);

    glm::mat4 LocalMatrix() const;
    // Changes whenever this object or one above it is reparented or gains or loses a component:
    // what a cache found above the object holds while this number stays.
    uint32_t StructureVersion() const { return _structureVersion; }

    // Kept from the last call until this transform or one above it changes or moves.
    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

private:
    friend class Component;
    friend class GameObject;
    friend class Runtime;
    // Brings the world matrix and pose up to date (those above first).
    void UpdateWorld() const;
    // The world matrices of this transform and of everything under it are out of date. One out
    // of date already has everything under it out of date, so the walk stops there.
    void MarkMoved();
    // What lies above this object and everything under it changed.
    void MarkRestructured();

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable bool _worldOutOfDate = true;
    uint32_t _structureVersion = 0;
    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 _position{0.0f};
    mutable glm::vec3 _lossyScale{1.0f};
};

}  // namespace Engine
