// Colliders: size checks and membership in the 3-D world.
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/vector_math.h"
#include "engine/physics/detail/message.h"
#include "engine/physics/detail/world_3d.h"
#include "engine/physics/rigidbody.h"

namespace Engine {

// Checks collider settings and passes accepted changes on to World3D. Setters that can refuse a
// value log an error, return false and leave the old one in place. Changes of shape, centre or
// layer go through MarkShapeDirty, while trigger and friction changes go straight to ApplyTrigger
// when _object is set. Describe then gives the stored shape in local units. The destructor uses
// TryGet instead of Get, since a collider can outlive the world, and detaches only if _object is
// still set.
Collider::~Collider() {
    if (_object != nullptr) {
        if (detail::World3D* world = detail::World3D::TryGet()) {
            world->Detach(*this);
        }
    }
}

void Collider::OnEnable() {
    // The whole object is marked rather than this one collider, so the world receives the
    // GameObject and not the shape.
    detail::World3D::Get().MarkDirty(GetGameObject());
}

void Collider::OnDisable() {
    detail::World3D::Get().Detach(*this);
}

void Collider::OnDestroy() {
    if (_object != nullptr) {
        detail::World3D::Get().Detach(*this);
    }
}

void Collider::MarkShapeDirty() {
    // A disabled or inactive collider only stores its new value; OnEnable marks the object later,
    // so the change is not lost.
    if (IsActiveAndEnabled()) {
        detail::World3D::Get().MarkDirty(GetGameObject());
    }
}

bool Collider::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(detail::Message("[Physics]: collider of '", GetGameObject().Name(), "': layer ",
                                   layer, " is not 0 to 31; refused"),
                   &GetGameObject());
        return false;
    }
    // Setting the same layer again marks nothing, yet still returns true: the result tells whether
    // the layer was accepted, not whether it changed.
    if (layer != _layer) {
        _layer = layer;
        MarkShapeDirty();
    }
    return true;
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == _isTrigger) {
        return;
    }
    _isTrigger = trigger;
    // With no _object the flag just stays in its field. No shape is marked dirty here, unlike in
    // SetLayer.
    if (_object != nullptr) {
        detail::World3D::Get().ApplyTrigger(*this);
    }
}

bool Collider::SetCenter(glm::vec3 center) {
    if (!VectorMath::IsFinite(center)) {
        Log::Error(
            detail::Message("[Physics]: collider of '", GetGameObject().Name(), "': centre (",
                            center.x, ", ", center.y, ", ", center.z, ") is not finite; refused"),
            &GetGameObject());
        return false;
    }
    _center = center;
    MarkShapeDirty();
    return true;
}

bool Collider::SetFriction(float friction) {
    // Zero is allowed here, unlike for sizes. The finite test is needed because NaN < 0 is false,
    // so the comparison alone would let NaN through.
    if (!std::isfinite(friction) || friction < 0.0f) {
        Log::Error(detail::Message("[Physics]: collider of '", GetGameObject().Name(),
                                   "': friction ", friction,
                                   " must be finite and 0 or more; "
                                   "refused"),
                   &GetGameObject());
        return false;
    }
    _friction = friction;
    // Friction takes the same route as the trigger flag, without marking the shape dirty.
    if (_object != nullptr) {
        detail::World3D::Get().ApplyTrigger(*this);
    }
    return true;
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Looked up on each call and not cached, so callers that need it repeatedly should keep the
    // result. It may be null, which means the collider has no body on its object.
    return GetComponent<Rigidbody>();
}

bool Collider::CheckPositive(const char* what, float value) const {
    // Both tests matter: infinity passes the comparison and is stopped by isfinite, while zero is
    // finite and is stopped by the comparison.
    if (std::isfinite(value) && value > 0.0f) {
        return true;
    }
    Log::Error(detail::Message("[Physics]: ", GetType().FullName, " of '", GetGameObject().Name(),
                               "': ", what, " ", value, " must be positive and finite; refused"),
               &GetGameObject());
    return false;
}

bool Collider::CheckPositive(const char* what, glm::vec3 value) const {
    // One bad axis refuses the whole vector: (1, 0, 2) fails on y, and the caller keeps all three
    // old values.
    if (VectorMath::IsFinite(value) && value.x > 0.0f && value.y > 0.0f && value.z > 0.0f) {
        return true;
    }
    Log::Error(detail::Message("[Physics]: ", GetType().FullName, " of '", GetGameObject().Name(),
                               "': ", what, " (", value.x, ", ", value.y, ", ", value.z,
                               ") must be positive and finite; refused"),
               &GetGameObject());
    return false;
}

bool BoxCollider::SetSize(glm::vec3 size) {
    if (!CheckPositive("size", size)) {
        return false;
    }
    _size = size;
    MarkShapeDirty();
    return true;
}

void BoxCollider::Describe(detail::ShapeDesc& desc) const {
    // Fills only the fields a box uses; the rest of desc is left as the caller passed it. Size
    // holds full extents, not halves.
    desc.Shape = detail::ShapeDesc::Kind::Box;
    desc.Size = _size;
}

bool SphereCollider::SetRadius(float radius) {
    if (!CheckPositive("radius", radius)) {
        return false;
    }
    _radius = radius;
    MarkShapeDirty();
    return true;
}

void SphereCollider::Describe(detail::ShapeDesc& desc) const {
    desc.Shape = detail::ShapeDesc::Kind::Sphere;
    desc.Radius = _radius;
}

bool CapsuleCollider::SetRadius(float radius) {
    if (!CheckPositive("radius", radius)) {
        return false;
    }
    _radius = radius;
    MarkShapeDirty();
    return true;
}

bool CapsuleCollider::SetHeight(float height) {
    // Height is checked alone, not against the radius, so the two setters can be called in either
    // order: height 2 with radius 2 is accepted.
    if (!CheckPositive("height", height)) {
        return false;
    }
    _height = height;
    MarkShapeDirty();
    return true;
}

bool CapsuleCollider::SetDirection(int axis) {
    // The axis is an index, 0 to 2, handed on unchanged as ShapeDesc::Axis.
    if (axis < 0 || axis > 2) {
        Log::Error(detail::Message("[Physics]: capsule of '", GetGameObject().Name(),
                                   "': direction ", axis, " is not 0, 1 or 2; refused"),
                   &GetGameObject());
        return false;
    }
    _direction = axis;
    MarkShapeDirty();
    return true;
}

void CapsuleCollider::Describe(detail::ShapeDesc& desc) const {
    desc.Shape = detail::ShapeDesc::Kind::Capsule;
    desc.Radius = _radius;
    desc.Height = _height;
    desc.Axis = _direction;
}

bool MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
    const char* fault = nullptr;
    // The first failing test names the fault. Seven indices fail here, since 7 % 3 is 1, and an
    // empty list fails on its size because 0 % 3 alone would pass.
    if (indices.size() < 3 || indices.size() % 3 != 0) {
        fault = "needs whole triangles, at least one";
    } else if (std::any_of(indices.begin(), indices.end(),
                           [&](uint32_t i) { return i >= vertices.size(); })) {
        fault = "has an index past its vertices";
    } else if (std::any_of(vertices.begin(), vertices.end(),
                           [](glm::vec3 v) { return !VectorMath::IsFinite(v); })) {
        fault = "has a vertex that is not finite";
    }
    if (fault != nullptr) {
        Log::Error(detail::Message("[Physics]: mesh collider of '", GetGameObject().Name(),
                                   "': the mesh ", fault, "; refused"),
                   &GetGameObject());
        return false;
    }
    // The old triangles stay in use until the shape is rebuilt: leave them no dangling view.
    if (IsActiveAndEnabled()) {
        detail::World3D::Get().Detach(*this);
    }
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    // Must follow the Detach above: marking the object dirty is what gets this collider rebuilt
    // with the new triangles.
    MarkShapeDirty();
    return true;
}

void MeshCollider::Describe(detail::ShapeDesc& desc) const {
    desc.Shape = detail::ShapeDesc::Kind::Mesh;
    // Hands out pointers to the member vectors, not copies, so they are valid only while this
    // collider lives and they show whatever SetMesh last stored.
    desc.Vertices = &_vertices;
    desc.Indices = &_indices;
}

}  // namespace Engine
