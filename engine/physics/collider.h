// Collider: a 3-D shape on a scene object, on one of 32 layers, solid or a trigger.
//
// With a Rigidbody on the same object the shape moves with the body; otherwise it is static and
// follows its transform from step to step. Only enabled colliders on active objects take part.
// A trigger is passed through; every pair with a trigger in it reports enter and exit to both of
// its colliders after the step in which it starts or stops touching. A fast trigger body is swept
// from its last pose, so it does not pass a collider unseen between two steps.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/reactive/signal.h"

namespace Engine {

class Rigidbody;

namespace detail {
struct Object3D;
class World3D;

// What a collider's shape is, in its object's local units (before the object's scale).
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind Shape = Kind::Box;
    glm::vec3 Size{1.0f};                              // box: full extents
    float Radius = 0.5f;                               // sphere, capsule
    float Height = 2.0f;                               // capsule: end to end, caps included
    int Axis = 1;                                      // capsule: 0 x, 1 y, 2 z
    const std::vector<glm::vec3>* Vertices = nullptr;  // mesh
    const std::vector<uint32_t>* Indices = nullptr;    // mesh: three per triangle
};
}  // namespace detail

class Collider : public Behaviour {
    ENGINE_TYPE(Engine::Collider, Behaviour)
public:
    int Layer() const { return _layer; }
    // 0..31; others are refused with an error.
    bool SetLayer(int layer);
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape in the object's local space.
    const glm::vec3& Center() const { return _center; }
    bool SetCenter(glm::vec3 center);

    // Sliding friction, 0 or more; a pair's is the product of its two (0.5 by default, so two
    // default surfaces grip at 0.25). Characters that set their own speed use 0.
    float Friction() const { return _friction; }
    bool SetFriction(float friction);

    // The body on the same object, when there is one.
    Rigidbody* AttachedRigidbody() const;

    // The other collider of a pair with a trigger in it.
    const Signal<Collider*>& TriggerEnter() const { return _triggerEnter; }
    const Signal<Collider*>& TriggerExit() const { return _triggerExit; }

    ~Collider() override;

protected:
    Collider() = default;
    // The shape changed: rebuilt before the next step or cast.
    void MarkShapeDirty();
    virtual void Describe(detail::ShapeDesc& desc) const = 0;
    // Refuses a size that is not positive and finite, naming the object and what is wrong.
    bool CheckPositive(const char* what, float value) const;
    bool CheckPositive(const char* what, glm::vec3 value) const;

private:
    friend class detail::World3D;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    int _layer = 0;
    bool _isTrigger = false;
    glm::vec3 _center{0.0f};
    float _friction = 0.5f;
    Signal<Collider*> _triggerEnter;
    Signal<Collider*> _triggerExit;
    detail::Object3D* _object = nullptr;
};

class BoxCollider final : public Collider {
    ENGINE_TYPE(Engine::BoxCollider, Collider)
public:
    const glm::vec3& Size() const { return _size; }
    bool SetSize(glm::vec3 size);

private:
    void Describe(detail::ShapeDesc& desc) const override;
    glm::vec3 _size{1.0f};
};

class SphereCollider final : public Collider {
    ENGINE_TYPE(Engine::SphereCollider, Collider)
public:
    float Radius() const { return _radius; }
    bool SetRadius(float radius);

private:
    void Describe(detail::ShapeDesc& desc) const override;
    float _radius = 0.5f;
};

class CapsuleCollider final : public Collider {
    ENGINE_TYPE(Engine::CapsuleCollider, Collider)
public:
    float Radius() const { return _radius; }
    bool SetRadius(float radius);
    // End to end, caps included; less than twice the radius makes a sphere.
    float Height() const { return _height; }
    bool SetHeight(float height);
    // 0 x, 1 y, 2 z.
    int Direction() const { return _direction; }
    bool SetDirection(int axis);

private:
    void Describe(detail::ShapeDesc& desc) const override;
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

// Static triangles (floors, walls, level geometry); on a body it only works kinematic.
class MeshCollider final : public Collider {
    ENGINE_TYPE(Engine::MeshCollider, Collider)
public:
    // At least one triangle, indices in range, vertices finite; otherwise refused.
    bool SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }

private:
    void Describe(detail::ShapeDesc& desc) const override;
    std::vector<glm::vec3> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace Engine
