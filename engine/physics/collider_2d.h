// Collider2D: the base of 2D collider shapes on a scene object, on one of 32 layers.
#pragma once

#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

class b2Body;

namespace Engine {

namespace detail {
class World2D;
// Receives a collider's shape as convex pieces in the object's local units.
class ShapeSink {
public:
    virtual ~ShapeSink() = default;
    virtual void AddCircle(glm::vec2 centre, float radius) = 0;
    // Convex, 3 to 8 points, either winding.
    virtual void AddConvex(std::span<const glm::vec2> points) = 0;
};
}  // namespace detail

// The shape follows the object's transform (position, rotation about z, scale) and lies in the
// x-y plane. Only enabled colliders on active objects take part in queries.
class Collider2D : public Behaviour {
    ENGINE_TYPE(Engine::Collider2D, Behaviour)
public:
    int Layer() const { return _layer; }
    // 0..31; others are clamped.
    void SetLayer(int layer);
    glm::vec2 Offset() const { return _offset; }
    void SetOffset(glm::vec2 offset);
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger) { _isTrigger = trigger; }

    // Whether a world point lies inside the shape.
    bool OverlapPoint(glm::vec2 point) const;

    ~Collider2D() override;

protected:
    Collider2D() = default;
    void OnEnable() final;
    void OnDisable() final;
    // The shape changed: rebuilt before the next query.
    void MarkShapeDirty() { _shapeDirty = true; }
    virtual void BuildShape(detail::ShapeSink& sink) const = 0;

private:
    friend class detail::World2D;
    int _layer = 0;
    glm::vec2 _offset{0.0f};
    bool _isTrigger = false;
    bool _shapeDirty = true;
    b2Body* _body = nullptr;
    glm::vec2 _bodyPosition{0.0f};
    float _bodyAngle = 0.0f;
    glm::vec2 _bodyScale{1.0f};
};

}  // namespace Engine
