// Polygon helpers.
#include "engine/render/polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::Polygon {
namespace {

// Builds outlines centred on the origin and answers questions about them: area, containment and
// division into triangles. An outline is closed implicitly, its last point joining the first. The
// builders go counter-clockwise with y up, but Triangulate takes either direction. The sign of
// Cross tells a left turn from a right one, which both the ear test and InTriangle rely on.
float Cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Needs a counter-clockwise triangle. Points on an edge count as inside, so a vertex touching a
// candidate ear blocks it.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const float d1 = Cross(a, b, p);
    const float d2 = Cross(b, c, p);
    const float d3 = Cross(c, a, p);
    return d1 >= 0.0f && d2 >= 0.0f && d3 >= 0.0f;
}

}  // namespace

// Sums a cross product per edge, positive for counter-clockwise. A unit square centred on the
// origin adds 0.5 four times, and half of 2 is 1.
float SignedArea(std::span<const glm::vec2> outline) {
    float twice = 0.0f;
    for (size_t i = 0, n = outline.size(); i < n; ++i) {
        const glm::vec2& p = outline[i];
        const glm::vec2& q = outline[(i + 1) % n];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice * 0.5f;
}

bool Contains(std::span<const glm::vec2> outline, glm::vec2 point) {
    bool inside = false;
    for (size_t i = 0, n = outline.size(), j = n - 1; i < n; j = i++) {
        const glm::vec2& a = outline[i];
        const glm::vec2& b = outline[j];
        // Counts the edges crossed to the right of the point; an odd number means inside. An edge
        // counts only when exactly one end is above the point, so a horizontal one is skipped and
        // the division never meets zero.
        if ((a.y > point.y) != (b.y > point.y) &&
            point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

bool Triangulate(std::span<const glm::vec2> outline, std::vector<uint32_t>& out) {
    const size_t n = outline.size();
    if (n < 3) {
        return false;
    }
    // Work counter-clockwise so that an ear is a left turn.
    std::vector<uint32_t> ring(n);
    const bool ccw = SignedArea(outline) > 0.0f;
    for (size_t i = 0; i < n; ++i) {
        // The ring holds positions in the caller's outline, so the output indexes the original
        // points even when the order is reversed.
        ring[i] = static_cast<uint32_t>(ccw ? i : n - 1 - i);
    }
    size_t guard = 0;
    size_t i = 0;
    // Each ear cut removes one point, so five points give two ears and a final triangle.
    while (ring.size() > 3) {
        const size_t m = ring.size();
        const uint32_t ia = ring[(i + m - 1) % m];
        const uint32_t ib = ring[i % m];
        const uint32_t ic = ring[(i + 1) % m];
        const glm::vec2 a = outline[ia];
        const glm::vec2 b = outline[ib];
        const glm::vec2 c = outline[ic];
        // Strictly positive, so three points in a line are not taken as an ear.
        bool ear = Cross(a, b, c) > 0.0f;
        for (size_t k = 0; ear && k < m; ++k) {
            const uint32_t v = ring[k];
            if (v != ia && v != ib && v != ic && InTriangle(outline[v], a, b, c)) {
                ear = false;
            }
        }
        if (ear) {
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
            guard = 0;
        } else {
            ++i;
            // Counts failures in a row; once every corner has been tried without an ear, it gives
            // up. Triangles found before that remain in out.
            if (++guard > m) {
                return false;
            }
        }
        // After a cut, i already stands at the following point and wraps if the last one was
        // removed.
        i %= ring.size();
    }
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return true;
}

std::vector<glm::vec2> Circle(float radius, int segments) {
    return RegularPolygon(radius, std::max(segments, 3));
}

std::vector<glm::vec2> Rectangle(glm::vec2 size) {
    const glm::vec2 h = size * 0.5f;
    return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
}

std::vector<glm::vec2> RoundedRectangle(glm::vec2 size, float radius, int segmentsPerCorner) {
    const glm::vec2 h = size * 0.5f;
    // Half the shorter side is the limit: for a size of 4 by 2, a radius of 5 becomes 1.
    radius = std::clamp(radius, 0.0f, std::min(h.x, h.y));
    if (radius <= 0.0f) {
        return Rectangle(size);
    }
    segmentsPerCorner = std::max(segmentsPerCorner, 1);
    const glm::vec2 centres[4] = {{h.x - radius, -h.y + radius},
                                  {h.x - radius, h.y - radius},
                                  {-h.x + radius, h.y - radius},
                                  {-h.x + radius, -h.y + radius}};
    std::vector<glm::vec2> points;
    points.reserve(static_cast<size_t>(4 * (segmentsPerCorner + 1)));
    const float quarter = std::numbers::pi_v<float> * 0.5f;
    for (int corner = 0; corner < 4; ++corner) {
        // Corners start at the lower right, from -90 degrees, and each arc begins at the angle
        // where the previous one ended.
        const float start = -quarter + static_cast<float>(corner) * quarter;
        // Both ends of the arc are included, so 8 segments give 9 points per corner and 36 in all.
        for (int s = 0; s <= segmentsPerCorner; ++s) {
            const float angle = start + quarter * static_cast<float>(s) / segmentsPerCorner;
            points.push_back(centres[corner] +
                             radius * glm::vec2(std::cos(angle), std::sin(angle)));
        }
    }
    return points;
}

std::vector<glm::vec2> RegularPolygon(float radius, int sides, float startAngleRadians) {
    std::vector<glm::vec2> points;
    points.reserve(static_cast<size_t>(sides));
    for (int i = 0; i < sides; ++i) {
        // Stops one step short of a full turn, so the first point is not repeated: 4 sides give 0,
        // 90, 180 and 270 degrees past the start.
        const float angle =
            startAngleRadians + 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / sides;
        points.push_back(radius * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return points;
}

}  // namespace Engine::Polygon
