// Plane geometry on map polygons.
#include "game/world/polygon.h"

#include <algorithm>
#include <cmath>

namespace Veltra::World {

namespace {
// Twice the signed area of triangle o, a, b: positive when b lies to the left of the direction
// from o to a with y pointing up, zero when the three are in line. For o (0,0), a (1,0), b (0,1)
// it is 1.
double Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}
int Sign(double v) {
    return (v > 0) - (v < 0);
}
}  // namespace

// Square roots are exactly rounded everywhere, unlike hypot, so distances are the same on
// every platform.
double Distance(Vec2 a, Vec2 b) {
    const double dx = a.X - b.X;
    const double dy = a.Y - b.Y;
    return std::sqrt(dx * dx + dy * dy);
}

// Shoelace sum over the edges, the last one running back to the first point. The square (0,0),
// (2,0), (2,2), (0,2) adds 0 + 4 + 4 + 0 and returns 4; an empty ring returns 0.
double SignedArea(const std::vector<Vec2>& ring) {
    double twice = 0;
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
        const Vec2& a = ring[i];
        const Vec2& b = ring[(i + 1) % n];
        twice += a.X * b.Y - b.X * a.Y;
    }
    return twice / 2;
}

bool Contains(const std::vector<Vec2>& ring, Vec2 point) {
    bool inside = false;
    // j trails i by one, so the first edge joins the last point to the first. For an empty ring n
    // - 1 wraps around, but the loop body never runs.
    for (size_t i = 0, n = ring.size(), j = n - 1; i < n; j = i++) {
        const Vec2& a = ring[i];
        const Vec2& b = ring[j];
        // An end level with the point counts as not above it, so a ray through a vertex where the
        // ring passes from below to above flips once, not twice. Level edges never get here, which
        // keeps the division below from being by zero.
        if ((a.Y > point.Y) != (b.Y > point.Y)) {
            const double x = a.X + (point.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
            if (point.X < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

namespace {
double SquaredDistanceToSegment(Vec2 point, Vec2 a, Vec2 b) {
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double lengthSquared = dx * dx + dy * dy;
    // Stays 0 when a and b coincide, so the result is then the distance to that one point.
    double t = 0;
    if (lengthSquared > 0) {
        t = std::clamp(((point.X - a.X) * dx + (point.Y - a.Y) * dy) / lengthSquared, 0.0, 1.0);
    }
    const double ex = point.X - (a.X + t * dx);
    const double ey = point.Y - (a.Y + t * dy);
    return ex * ex + ey * ey;
}
}  // namespace

double DistanceToSegment(Vec2 point, Vec2 a, Vec2 b) {
    return std::sqrt(SquaredDistanceToSegment(point, a, b));
}

double DistanceToRing(const std::vector<Vec2>& ring, Vec2 point) {
    // Squares are compared and one root is taken at the end; a ring without points returns
    // infinity.
    double best = INFINITY;
    for (size_t i = 0, n = ring.size(); i < n; ++i) {
        best = std::min(best, SquaredDistanceToSegment(point, ring[i], ring[(i + 1) % n]));
    }
    return std::sqrt(best);
}

bool SegmentsCrossProperly(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const int abc = Sign(Cross(a, b, c));
    const int abd = Sign(Cross(a, b, d));
    const int cda = Sign(Cross(c, d, a));
    const int cdb = Sign(Cross(c, d, b));
    // Each product is negative only when the two ends lie strictly on opposite sides of the other
    // segment. An end on the other line gives 0 and so does not count.
    return abc * abd < 0 && cda * cdb < 0;
}

bool OnSegment(Vec2 p, Vec2 a, Vec2 b, double tolerance) {
    return DistanceToSegment(p, a, b) <= tolerance;
}

EdgePair FindSelfIntersection(const std::vector<Vec2>& ring) {
    const int n = static_cast<int>(ring.size());
    for (int i = 0; i < n; ++i) {
        const Vec2 a = ring[i];
        const Vec2 b = ring[(i + 1) % n];
        const Box edgeBox{{std::min(a.X, b.X), std::min(a.Y, b.Y)},
                          {std::max(a.X, b.X), std::max(a.Y, b.Y)}};
        for (int j = i + 1; j < n; ++j) {
            const Vec2 c = ring[j];
            const Vec2 d = ring[(j + 1) % n];
            const Box otherBox{{std::min(c.X, d.X), std::min(c.Y, d.Y)},
                               {std::max(c.X, d.X), std::max(c.Y, d.Y)}};
            // Boxes that merely touch still overlap, so edges meeting at a point reach the tests
            // below.
            if (!edgeBox.Overlaps(otherBox)) {
                continue;
            }
            // Neighbouring edges share a vertex by design, the last edge and edge 0 among them,
            // and must not be reported for touching there.
            const bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
            if (SegmentsCrossProperly(a, b, c, d)) {
                return {i, j};
            }
            // A vertex lying on a non-adjacent edge, or a repeated vertex, pinches the ring.
            if (!adjacent && (OnSegment(c, a, b, 1e-9) || OnSegment(a, c, d, 1e-9))) {
                return {i, j};
            }
        }
    }
    return {};
}

Box BoundsOf(const std::vector<Vec2>& ring) {
    // Starts inside out so that the first point sets all four sides. An empty ring keeps it that
    // way, and such a box overlaps no finite one.
    Box box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const Vec2& p : ring) {
        box.Min.X = std::min(box.Min.X, p.X);
        box.Min.Y = std::min(box.Min.Y, p.Y);
        box.Max.X = std::max(box.Max.X, p.X);
        box.Max.Y = std::max(box.Max.Y, p.Y);
    }
    return box;
}

}  // namespace Veltra::World
