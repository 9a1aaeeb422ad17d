// Collider shapes as convex pieces.
#include "engine/physics/collider_2d_shapes.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/render/polygon.h"

namespace Engine {

// Turns the collider's own fields into the convex pieces a ShapeSink takes. The setters store a
// usable value and mark the shape dirty; BuildShape runs in a later sync and emits local points
// with the offset added, leaving the object's scale to the sink. A polygon is cut into triangles
// once, when its points are set, so a rebuild only replays them.
void CircleCollider2D::SetRadius(float radius) {
    _radius = std::max(radius, 0.0f);
    MarkShapeDirty();
}

void CircleCollider2D::BuildShape(detail::ShapeSink& sink) const {
    sink.AddCircle(Offset(), _radius);
}

void BoxCollider2D::SetSize(glm::vec2 size) {
    // A negative side becomes 0; such a box has no area and FixtureSink drops it.
    _size = glm::max(size, glm::vec2(0.0f));
    MarkShapeDirty();
}

void BoxCollider2D::BuildShape(detail::ShapeSink& sink) const {
    const glm::vec2 h = _size * 0.5f;
    const glm::vec2 o = Offset();
    // Size (2, 1) with no offset gives (-1, -0.5), (1, -0.5), (1, 0.5), (-1, 0.5),
    // counter-clockwise.
    const glm::vec2 corners[4] = {o + glm::vec2(-h.x, -h.y), o + glm::vec2(h.x, -h.y),
                                  o + glm::vec2(h.x, h.y), o + glm::vec2(-h.x, h.y)};
    sink.AddConvex(corners);
}

bool PolygonCollider2D::SetPoints(std::vector<glm::vec2> points) {
    std::vector<uint32_t> triangles;
    const bool ok = Polygon::Triangulate(points, triangles);
    // Points and indices are replaced together, so an index never refers to an older outline.
    _points = ok ? std::move(points) : std::vector<glm::vec2>();
    _triangles = ok ? std::move(triangles) : std::vector<uint32_t>();
    MarkShapeDirty();
    return ok;
}

void PolygonCollider2D::BuildShape(detail::ShapeSink& sink) const {
    const glm::vec2 o = Offset();
    // Adding to t instead of subtracting from the unsigned size keeps an empty list from wrapping
    // around.
    for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
        const glm::vec2 triangle[3] = {o + _points[_triangles[t]], o + _points[_triangles[t + 1]],
                                       o + _points[_triangles[t + 2]]};
        sink.AddConvex(triangle);
    }
}

}  // namespace Engine
