// Soft-edged fills and strokes: the shape shrinks half a pixel and a fringe fades out over one.
#include "engine/render/detail/geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/draw_context.h"

namespace Engine::detail {
namespace {

constexpr float kFringe = 1.0f;

glm::vec2 EdgeNormal(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float length = glm::length(d);
    return length > 1e-6f ? glm::vec2(d.y, -d.x) / length : glm::vec2(0.0f);
}

// The offset direction at a corner whose two edge normals are given, long enough that both
// edges move by one unit (clamped at sharp corners).
glm::vec2 Miter(glm::vec2 n0, glm::vec2 n1) {
    glm::vec2 m = (n0 + n1) * 0.5f;
    const float lengthSquared = glm::dot(m, m);
    if (lengthSquared > 1e-6f) {
        m *= std::min(1.0f / lengthSquared, 16.0f);
    }
    return m;
}

Rgba8 Transparent(Rgba8 c) {
    return {c.r, c.g, c.b, 0};
}

Rgba8 Faded(Rgba8 c, float alpha) {
    return {c.r, c.g, c.b, static_cast<uint8_t>(std::clamp(c.a * alpha, 0.0f, 255.0f))};
}

}  // namespace

void EmitFilledPolygon(DrawContext& context, std::span<const glm::vec2> outline,
                       std::span<const uint32_t> triangles, Rgba8 color) {
    const size_t n = outline.size();
    if (n < 3 || triangles.empty()) {
        return;
    }
    float twiceArea = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2& p = outline[i];
        const glm::vec2& q = outline[(i + 1) % n];
        twiceArea += p.x * q.y - q.x * p.y;
    }
    const float outward = twiceArea > 0.0f ? 1.0f : -1.0f;

    DrawList& list = context.List();
    list.SetTexture(nullptr);
    const uint32_t inner = list.NextVertex();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 n0 = EdgeNormal(outline[(i + n - 1) % n], outline[i]) * outward;
        const glm::vec2 n1 = EdgeNormal(outline[i], outline[(i + 1) % n]) * outward;
        const glm::vec2 m = Miter(n0, n1) * (kFringe * 0.5f);
        list.AddVertex(outline[i] - m, color);
        list.AddVertex(outline[i] + m, Transparent(color));
    }
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        list.AddTriangle(inner + 2 * triangles[t], inner + 2 * triangles[t + 1],
                         inner + 2 * triangles[t + 2]);
    }
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = inner + static_cast<uint32_t>(2 * i);
        const uint32_t b = inner + static_cast<uint32_t>(2 * ((i + 1) % n));
        list.AddQuad(a, b, b + 1, a + 1);
    }
}

void EmitPolyline(DrawContext& context, std::span<const glm::vec2> points,
                  std::span<const float> widths, std::span<const Rgba8> colors, bool closed) {
    const size_t n = points.size();
    if (n < 2) {
        return;
    }
    closed = closed && n >= 3;
    DrawList& list = context.List();
    list.SetTexture(nullptr);
    const uint32_t first = list.NextVertex();
    for (size_t i = 0; i < n; ++i) {
        const bool hasPrev = i > 0 || closed;
        const bool hasNext = i + 1 < n || closed;
        const glm::vec2 n1 = hasNext ? EdgeNormal(points[i], points[(i + 1) % n])
                                     : EdgeNormal(points[i - 1], points[i]);
        const glm::vec2 n0 = hasPrev ? EdgeNormal(points[(i + n - 1) % n], points[i]) : n1;
        const glm::vec2 m = Miter(n0, n1);
        // Lines thinner than the fringe keep a one-pixel core and fade by their width instead.
        const float half = widths[i] * 0.5f;
        const float core = std::max(half - kFringe * 0.5f, 0.0f);
        const float outer = core + kFringe;
        const Rgba8 c = half * 2.0f < kFringe ? Faded(colors[i], half * 2.0f) : colors[i];
        list.AddVertex(points[i] + m * outer, Transparent(c));
        list.AddVertex(points[i] + m * core, c);
        list.AddVertex(points[i] - m * core, c);
        list.AddVertex(points[i] - m * outer, Transparent(c));
    }
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const uint32_t a = first + static_cast<uint32_t>(4 * i);
        const uint32_t b = first + static_cast<uint32_t>(4 * ((i + 1) % n));
        list.AddQuad(a, b, b + 1, a + 1);
        list.AddQuad(a + 1, b + 1, b + 2, a + 2);
        list.AddQuad(a + 2, b + 2, b + 3, a + 3);
    }
}

}  // namespace Engine::detail
