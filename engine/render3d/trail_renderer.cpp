// TrailRenderer: points by distance, dropped by age, drawn as a strip across the view.
#include "engine/render3d/trail_renderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace Engine {
namespace {
// Keeps the trail's points in order of age and turns them into a strip of triangles facing the
// camera. LateUpdate drops expired points from the front of the list and adds one at the back once
// the object has moved far enough. Draw reads that list, adds the object's current position as the
// head when it lies apart from the last point, and rebuilds the vertices and indices.
Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
const std::shared_ptr<Material>& DefaultTrailMaterial() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>("Trails/Default");
    return material;
}
}  // namespace

TrailRenderer::TrailRenderer() : _material(DefaultTrailMaterial()) {}

void TrailRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    // Null falls back to the shared default, so Draw can dereference _material without a check.
    _material = material != nullptr ? std::move(material) : DefaultTrailMaterial();
}

void TrailRenderer::OnRendererEnable() {
    // A pooled object comes back somewhere else: no ribbon across the world to it.
    _points.clear();
    _points.reserve(256);
}

void TrailRenderer::LateUpdate() {
    // Qualified because the member Time hides the class of that name here.
    const double now = Engine::Time::TimeSinceStart();
    // Points are appended in birth order, so the first one still young enough ends the expired
    // run; if none is, end() empties the list.
    const auto old = std::find_if(_points.begin(), _points.end(), [&](const Point& p) {
        return now - p.Born < static_cast<double>(Time);
    });
    _points.erase(_points.begin(), old);
    // Tested after the erase, so a trail that stopped emitting still shrinks away.
    if (!Emitting) {
        return;
    }
    const glm::vec3 here = GetTransform().Position();
    if (_points.empty() || glm::distance(_points.back().Position, here) >= MinVertexDistance) {
        _points.push_back({here, now});
    }
}

void TrailRenderer::Draw(Pass3D& pass) const {
    const glm::vec3 head = GetTransform().Position();
    // The points and the head, unless the head sits on the last point.
    const bool headApart = _points.empty() || glm::distance(_points.back().Position, head) > 1e-5f;
    const size_t n = _points.size() + (headApart ? 1 : 0);
    if (n < 2) {
        return;
    }
    const auto pointAt = [&](size_t i) { return i < _points.size() ? _points[i].Position : head; };
    const double now = Engine::Time::TimeSinceStart();
    _vertices.resize(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p = pointAt(i);
        // Direction taken across both neighbours, point 2 minus point 0 at i = 1; each end uses
        // its single neighbour.
        const glm::vec3 along = pointAt(std::min(i + 1, n - 1)) - pointAt(i == 0 ? 0 : i - 1);
        // 0 at the head, 1 at a point about to go.
        const float age =
            i < _points.size()
                ? std::clamp(static_cast<float>((now - _points[i].Born) / std::max(Time, 1e-4f)),
                             0.0f, 1.0f)
                : 0.0f;
        const glm::vec3 toEye = pass.CameraPosition() - p;
        glm::vec3 side = glm::cross(along, toEye);
        const float len = glm::length(side);
        // The cross product vanishes when the trail runs straight at the eye, and dividing by its
        // length would give NaNs.
        side = len > 1e-6f ? side / len : pass.CameraRight();
        const float width = StartWidth + (EndWidth - StartWidth) * age;
        const Color tint = Lerp(StartColor, EndColor, age);
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        _vertices[i * 2] = {p - side * (width * 0.5f), {v, 0.0f}, tint};
        _vertices[i * 2 + 1] = {p + side * (width * 0.5f), {v, 1.0f}, tint};
    }
    _indices.resize((n - 1) * 6);
    for (size_t i = 0; i + 1 < n; ++i) {
        const auto b = static_cast<uint32_t>(i * 2);
        // Neighbouring quads share a vertex pair: n = 3 gives 6 vertices and 12 indices, the
        // second quad being 2, 4, 3, 3, 4, 5.
        const uint32_t quad[6] = {b, b + 2, b + 1, b + 1, b + 2, b + 3};
        std::copy(std::begin(quad), std::end(quad), _indices.begin() + i * 6);
    }
    pass.SetBlend(_blend);
    pass.SetDepthWrite(false);
    pass.SetCullBackFaces(false);
    pass.DrawDynamic(_vertices.data(), _vertices.size(), _indices.data(), _indices.size(),
                     *_material);
}

}  // namespace Engine
