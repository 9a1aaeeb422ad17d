// Plane geometry on map polygons: area, containment, distances and edge crossings.
#pragma once

#include <vector>

namespace Veltra::World {

struct Vec2 {
    double X = 0;
    double Y = 0;
};

inline bool operator==(const Vec2& a, const Vec2& b) {
    return a.X == b.X && a.Y == b.Y;
}

double Distance(Vec2 a, Vec2 b);

// Positive for a counter-clockwise ring; the ring is closed implicitly.
double SignedArea(const std::vector<Vec2>& ring);

// Crossing-number test. Two rings that share an edge exactly give every point on at most one
// side of it, which is what makes sampled tiling checks reliable.
bool Contains(const std::vector<Vec2>& ring, Vec2 point);

double DistanceToSegment(Vec2 point, Vec2 a, Vec2 b);
double DistanceToRing(const std::vector<Vec2>& ring, Vec2 point);

// True when the two segments meet at a single point inside both of them (touching at an end
// point or running along each other does not count).
bool SegmentsCrossProperly(Vec2 a, Vec2 b, Vec2 c, Vec2 d);

// True when p lies on segment ab, within `tolerance`.
bool OnSegment(Vec2 p, Vec2 a, Vec2 b, double tolerance);

// The first pair of edges (by index of their first vertex) that cross or touch away from
// their shared vertex, or {-1, -1} for a simple ring. Repeated points count as touching.
struct EdgePair {
    int First = -1;
    int Second = -1;
};
EdgePair FindSelfIntersection(const std::vector<Vec2>& ring);

struct Box {
    Vec2 Min;
    Vec2 Max;
    bool Overlaps(const Box& other) const {
        return Min.X <= other.Max.X && other.Min.X <= Max.X && Min.Y <= other.Max.Y &&
               other.Min.Y <= Max.Y;
    }
    bool Contains(Vec2 p) const {
        return p.X >= Min.X && p.X <= Max.X && p.Y >= Min.Y && p.Y <= Max.Y;
    }
};
Box BoundsOf(const std::vector<Vec2>& ring);

}  // namespace Veltra::World
