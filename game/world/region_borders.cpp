// Region borders: shared edges sorted into border and inner ones, linked into lines between the
// points where the border graph branches or ends, then thinned.
#include "game/world/region_borders.h"

#include <bit>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace Veltra::World {
namespace {

constexpr int kNone = -1;
// A line goes on through a branch only where it turns by less than about 70 degrees (cosine).
constexpr double kStraightEnough = 0.34;

// Map points are compared exactly: both sides of a border carry the same written numbers.
uint32_t Bits(float v) {
    return std::bit_cast<uint32_t>(v == 0.0f ? 0.0f : v);
}

class BorderGraph {
public:
    explicit BorderGraph(const MapFile& map) {
        for (const RegionRecord& region : map.Regions) {
            for (const AreaRecord& area : region.Areas) {
                AddRing(area.Polygon, region.UniqueID);
            }
        }
        _incident.resize(_points.size());
        for (size_t e = 0; e < _edges.size(); ++e) {
            const Edge& edge = _edges[e];
            if (edge.Sides == 2 && edge.OtherRegion != edge.Region) {
                _border.push_back(e);
            }
        }
        for (size_t b = 0; b < _border.size(); ++b) {
            const Edge& edge = _edges[_border[b]];
            _incident[static_cast<size_t>(edge.A)].push_back(static_cast<int>(b));
            _incident[static_cast<size_t>(edge.B)].push_back(static_cast<int>(b));
        }
    }

    std::vector<BorderLine> Lines() {
        std::vector<BorderLine> lines;
        std::vector<bool> used(_border.size(), false);
        // Open lines first: from the coast, then from the points where the border branches
        // (what is left there once lines from the coast have gone straight through).
        for (const bool fromCoast : {true, false}) {
            for (size_t p = 0; p < _points.size(); ++p) {
                const size_t degree = _incident[p].size();
                if (degree == 0 || degree == 2 || (degree == 1) != fromCoast) {
                    continue;
                }
                for (int b : _incident[p]) {
                    if (!used[static_cast<size_t>(b)]) {
                        lines.push_back(Walk(static_cast<int>(p), b, used));
                    }
                }
            }
        }
        // What is left are rings: borders around regions that lie inside others.
        for (size_t b = 0; b < _border.size(); ++b) {
            if (!used[b]) {
                BorderLine ring = Walk(_edges[_border[b]].A, static_cast<int>(b), used);
                ring.Points.pop_back();  // back at the start
                ring.Closed = true;
                lines.push_back(std::move(ring));
            }
        }
        return lines;
    }

private:
    struct Edge {
        int A;
        int B;
        int32_t Region;
        int32_t OtherRegion = kNone;
        int Sides = 1;
    };

    int PointIndex(const MapPoint& p) {
        const uint64_t key = (uint64_t{Bits(p.at(0))} << 32) | Bits(p.at(1));
        const auto [it, added] = _pointIndex.emplace(key, static_cast<int>(_points.size()));
        if (added) {
            _points.push_back({p.at(0), p.at(1)});
        }
        return it->second;
    }

    void AddRing(const MapPolygon& ring, int32_t region) {
        for (size_t i = 0; i < ring.size(); ++i) {
            int a = PointIndex(ring[i]);
            int b = PointIndex(ring[(i + 1) % ring.size()]);
            if (a == b) {
                continue;
            }
            if (a > b) {
                std::swap(a, b);
            }
            const uint64_t key =
                (uint64_t{static_cast<uint32_t>(a)} << 32) | static_cast<uint32_t>(b);
            const auto [it, added] = _edgeIndex.emplace(key, _edges.size());
            if (added) {
                _edges.push_back({a, b, region});
            } else {
                Edge& edge = _edges[it->second];
                edge.OtherRegion = region;
                ++edge.Sides;
            }
        }
    }

    int OtherEnd(int b, int at) const {
        const Edge& edge = _edges[_border[static_cast<size_t>(b)]];
        return edge.A == at ? edge.B : edge.A;
    }

    Vec2 Direction(int from, int to) const {
        const Vec2 a = _points[static_cast<size_t>(from)];
        const Vec2 b = _points[static_cast<size_t>(to)];
        const double length = Distance(a, b);
        return length > 0.0 ? Vec2{(b.X - a.X) / length, (b.Y - a.Y) / length} : Vec2{};
    }

    // Follows the border from `start` along `first`: through points where it neither ends nor
    // branches, and at a branch on along the unused edge that turns least, if it turns little.
    // One line through a branch where three meet leaves one end there, not three.
    BorderLine Walk(int start, int first, std::vector<bool>& used) const {
        BorderLine line;
        line.Points.push_back(_points[static_cast<size_t>(start)]);
        int at = start;
        int b = first;
        while (b != kNone && !used[static_cast<size_t>(b)]) {
            used[static_cast<size_t>(b)] = true;
            const int from = at;
            at = OtherEnd(b, at);
            line.Points.push_back(_points[static_cast<size_t>(at)]);
            const std::vector<int>& next = _incident[static_cast<size_t>(at)];
            if (next.size() == 2) {
                b = next[0] == b ? next[1] : next[0];
                continue;
            }
            const Vec2 in = Direction(from, at);
            double straightest = kStraightEnough;
            b = kNone;
            for (int candidate : next) {
                if (used[static_cast<size_t>(candidate)]) {
                    continue;
                }
                const Vec2 out = Direction(at, OtherEnd(candidate, at));
                const double straightness = in.X * out.X + in.Y * out.Y;
                if (straightness > straightest) {
                    straightest = straightness;
                    b = candidate;
                }
            }
        }
        return line;
    }

    std::vector<Vec2> _points;
    std::unordered_map<uint64_t, int> _pointIndex;
    std::vector<Edge> _edges;
    std::unordered_map<uint64_t, size_t> _edgeIndex;
    std::vector<size_t> _border;              // indices into _edges
    std::vector<std::vector<int>> _incident;  // per point, indices into _border
};

// Douglas-Peucker on an open run of points; the ends stay.
std::vector<Vec2> Thin(const std::vector<Vec2>& points, double tolerance) {
    if (tolerance <= 0.0 || points.size() < 3) {
        return points;
    }
    std::vector<bool> keep(points.size(), false);
    keep.front() = true;
    keep.back() = true;
    std::vector<std::pair<size_t, size_t>> spans{{0, points.size() - 1}};
    while (!spans.empty()) {
        const auto [from, to] = spans.back();
        spans.pop_back();
        double farthest = -1.0;
        size_t at = from;
        for (size_t i = from + 1; i < to; ++i) {
            const double d = DistanceToSegment(points[i], points[from], points[to]);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (at != from && farthest >= tolerance) {
            keep[at] = true;
            spans.push_back({from, at});
            spans.push_back({at, to});
        }
    }
    std::vector<Vec2> kept;
    for (size_t i = 0; i < points.size(); ++i) {
        if (keep[i]) {
            kept.push_back(points[i]);
        }
    }
    return kept;
}

}  // namespace

std::vector<BorderLine> TraceRegionBorders(const MapFile& map, double tolerance) {
    std::vector<BorderLine> lines = BorderGraph(map).Lines();
    for (BorderLine& line : lines) {
        if (line.Closed) {
            // Thinned as a run that comes back to its start.
            line.Points.push_back(line.Points.front());
            line.Points = Thin(line.Points, tolerance);
            line.Points.pop_back();
        } else {
            line.Points = Thin(line.Points, tolerance);
        }
    }
    return lines;
}

}  // namespace Veltra::World
