// The 2D collider shapes: circle, box and polygon.
#pragma once

#include <vector>

#include "engine/physics/collider_2d.h"

namespace Engine {

// Scaled by the larger of the object's x and y scale, so it stays a circle.
class CircleCollider2D final : public Collider2D {
    ENGINE_TYPE(Engine::CircleCollider2D, Collider2D)
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    void BuildShape(detail::ShapeSink& sink) const override;

private:
    float _radius = 0.5f;
};

class BoxCollider2D final : public Collider2D {
    ENGINE_TYPE(Engine::BoxCollider2D, Collider2D)
public:
    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size);

protected:
    void BuildShape(detail::ShapeSink& sink) const override;

private:
    glm::vec2 _size{1.0f, 1.0f};
};

// Any simple outline; split into triangles for the queries.
class PolygonCollider2D final : public Collider2D {
    ENGINE_TYPE(Engine::PolygonCollider2D, Collider2D)
public:
    const std::vector<glm::vec2>& Points() const { return _points; }
    // False, leaving no shape, when the outline cannot be triangulated.
    bool SetPoints(std::vector<glm::vec2> points);

protected:
    void BuildShape(detail::ShapeSink& sink) const override;

private:
    std::vector<glm::vec2> _points;
    std::vector<uint32_t> _triangles;
};

}  // namespace Engine
