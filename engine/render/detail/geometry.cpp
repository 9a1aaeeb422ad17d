// Soft-edged fills and strokes: the shape shrinks half a pixel and a fringe fades out over one.
#include "engine/render/detail/geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/draw_context.h"

namespace Engine::detail {
namespace {

constexpr float kFringe = 1.0f;
// Longest mitre of a glowing line, in offsets.
constexpr float kGlowMiter = 1.5f;
// Glows at least this wide (pixels) fade through a knee; narrower ones fade straight.
constexpr float kGlowKneeFrom = 12.0f;
// Steps of the half circle that rounds off a glowing line's open end.
constexpr int kCapSteps = 4;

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

// The mitre at point i of a polyline; an open end takes its one edge's normal.
glm::vec2 PolylineMiter(std::span<const glm::vec2> points, size_t i, bool closed) {
    const size_t n = points.size();
    const bool hasPrev = i > 0 || closed;
    const bool hasNext = i + 1 < n || closed;
    const glm::vec2 n1 =
        hasNext ? EdgeNormal(points[i], points[(i + 1) % n]) : EdgeNormal(points[i - 1], points[i]);
    const glm::vec2 n0 = hasPrev ? EdgeNormal(points[(i + n - 1) % n], points[i]) : n1;
    return Miter(n0, n1);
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
        const glm::vec2 m = PolylineMiter(points, i, closed);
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

void EmitGlowLine(DrawContext& context, std::span<const glm::vec2> points, const GlowLine& line,
                  Rgba8 core, Rgba8 glow) {
    const size_t n = points.size();
    if (n < 2 || (core.a == 0 && glow.a == 0)) {
        return;
    }
    const bool closed = line.Closed && n >= 3;
    const float half = std::max(line.CoreWidth, 0.0f) * 0.5f;
    const float glowWidth = glow.a > 0 ? std::max(line.GlowWidth, 0.0f) : 0.0f;
    // A core thinner than the soft edge keeps one pixel and fades by its width instead.
    if (half * 2.0f < kFringe) {
        core = Faded(core, half * 2.0f);
    }
    const float coreEdge = std::max(half - kFringe * 0.5f, 0.0f);
    // Distance from the middle and colour of each row of vertices, middle outwards. The glow
    // is (1 - t)^2 sampled at t = 0 and 0.35: one knee is enough to hide a straight fade's
    // hard outer edge, which a narrow glow does not show, and every row costs a vertex a point
    // on each side.
    struct Row {
        float Offset;
        Rgba8 Color;
    };
    Row rows[4];
    size_t rowCount = 0;
    rows[rowCount++] = {coreEdge, core};
    const float glowStart = coreEdge + kFringe;
    if (glowWidth > 0.0f) {
        rows[rowCount++] = {glowStart, glow};
        if (glowWidth >= kGlowKneeFrom) {
            rows[rowCount++] = {glowStart + glowWidth * 0.35f, Faded(glow, 0.42f)};
        }
        rows[rowCount++] = {glowStart + glowWidth, Transparent(glow)};
    } else {
        rows[rowCount++] = {glowStart, Transparent(core)};
    }
    // Vertices across the line at each point: the rows on the left, outermost first, then the
    // rows on the right, innermost first. The mitre is kept short: at a sharp corner a wide glow
    // would otherwise throw a spike far across it.
    const uint32_t across = static_cast<uint32_t>(2 * rowCount);
    DrawList& list = context.List();
    list.SetTexture(nullptr);
    const uint32_t first = list.NextVertex();
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 m = PolylineMiter(points, i, closed);
        const float length = std::sqrt(m.x * m.x + m.y * m.y);
        if (length > kGlowMiter) {
            m *= kGlowMiter / length;
        }
        for (size_t r = rowCount; r-- > 0;) {
            list.AddVertex(points[i] + m * rows[r].Offset, rows[r].Color);
        }
        for (size_t r = 0; r < rowCount; ++r) {
            list.AddVertex(points[i] - m * rows[r].Offset, rows[r].Color);
        }
    }
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const uint32_t a = first + static_cast<uint32_t>(across * i);
        const uint32_t b = first + static_cast<uint32_t>(across * ((i + 1) % n));
        for (uint32_t k = 0; k + 1 < across; ++k) {
            list.AddQuad(a + k, b + k, b + k + 1, a + k + 1);
        }
    }
    if (closed) {
        return;
    }
    // Round caps: each row of the profile as a half circle round the end point, from the left
    // side of the line's end to its right, so the profile runs on past the end.
    const auto cap = [&](size_t end, size_t inner) {
        const glm::vec2 d = points[end] - points[inner];
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length < 1e-6f) {
            return;
        }
        const glm::vec2 ahead = d / length;
        // The left of the direction of travel, as the rows above were laid out.
        const glm::vec2 left =
            end == 0 ? EdgeNormal(points[0], points[1]) : EdgeNormal(points[inner], points[end]);
        const uint32_t centre = list.NextVertex();
        list.AddVertex(points[end], rows[0].Color);
        for (size_t r = 0; r < rowCount; ++r) {
            for (int k = 0; k <= kCapSteps; ++k) {
                const float angle = 3.14159265f * static_cast<float>(k) / kCapSteps;
                const glm::vec2 dir = left * std::cos(angle) + ahead * std::sin(angle);
                list.AddVertex(points[end] + dir * rows[r].Offset, rows[r].Color);
            }
        }
        const auto at = [&](size_t r, int k) {
            return centre + 1 + static_cast<uint32_t>(r * (kCapSteps + 1) + k);
        };
        for (int k = 0; k < kCapSteps; ++k) {
            list.AddTriangle(centre, at(0, k), at(0, k + 1));
            for (size_t r = 0; r + 1 < rowCount; ++r) {
                list.AddQuad(at(r, k), at(r, k + 1), at(r + 1, k + 1), at(r + 1, k));
            }
        }
    };
    cap(0, 1);
    cap(n - 1, n - 2);
}

}  // namespace Engine::detail
