// Border tracing: directed cell edges with the area on their left, chained into rings, split at
// the corners where three or more areas (or the sea) meet, each stretch smoothed by corner
// cutting and thinned.
#include "tools/map_generator/borders.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Veltra::MapGen {

// Turns a per-cell area label into closed outlines. TraceBorders builds one Tracer, which marks
// the corners where borders meet, and asks its Ring for each area and then for all land together.
// Ring chains open cell sides into a loop, Assemble cuts the loop at the marked corners, and
// Stretch smooths each piece or takes it from a cache. Neighbours get identical points through
// that cache, so all rings of a map have to come from the same Tracer. Coordinates are rounded
// once, when a stretch is finished.
double Written(double v) {
    return static_cast<double>(static_cast<float>(std::round(v * 100) / 100));
}

namespace {

constexpr int kSmoothingPasses = 3;
constexpr double kThinning = 0.012;  // world units a thinned border may move

// Replaces each inner point by two, at a quarter of the way along its two segments, and keeps both
// ends so that stretches still meet at junctions. (0,0), (4,0), (4,4) becomes (0,0), (3,0), (4,1),
// (4,4). Needs at least one point.
std::vector<Vec2> CutCorners(const std::vector<Vec2>& points) {
    std::vector<Vec2> out{points.front()};
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[i + 1];
        if (i > 0) {
            out.push_back({0.75 * a.X + 0.25 * b.X, 0.75 * a.Y + 0.25 * b.Y});
        }
        if (i + 2 < points.size()) {
            out.push_back({0.25 * a.X + 0.75 * b.X, 0.25 * a.Y + 0.75 * b.Y});
        }
    }
    out.push_back(points.back());
    return out;
}

// Douglas-Peucker: keeps the points that stand out more than `tolerance` from the line.
void Thin(const std::vector<Vec2>& points, size_t first, size_t last, double tolerance,
          std::vector<bool>& keep) {
    if (last <= first + 1) {
        return;
    }
    // Below any real distance, so the first inner point always replaces it.
    double worst = -1;
    size_t worstIndex = first;
    for (size_t i = first + 1; i < last; ++i) {
        const double d = World::DistanceToSegment(points[i], points[first], points[last]);
        if (d > worst) {
            worst = d;
            worstIndex = i;
        }
    }
    if (worst > tolerance) {
        // Only inner points get marked here; the caller has to mark both ends itself.
        keep[worstIndex] = true;
        Thin(points, first, worstIndex, tolerance, keep);
        Thin(points, worstIndex, last, tolerance, keep);
    }
}

std::vector<Vec2> SmoothStretch(const CellGrid& grid, const std::vector<int>& corners) {
    std::vector<Vec2> points;
    for (int c : corners) {
        points.push_back(grid.Corners[static_cast<size_t>(c)]);
    }
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        points = CutCorners(points);
    }
    // Thinning works on the smoothed points before rounding, so the tolerance is measured against
    // the unrounded curve.
    std::vector<bool> keep(points.size(), false);
    keep.front() = keep.back() = true;
    // A closed stretch (one ring around) is thinned in two halves, or it would fold onto its
    // start.
    const size_t middle = points.size() / 2;
    if (corners.front() == corners.back()) {
        keep[middle] = true;
        Thin(points, 0, middle, kThinning, keep);
        Thin(points, middle, points.size() - 1, kThinning, keep);
    } else {
        Thin(points, 0, points.size() - 1, kThinning, keep);
    }
    std::vector<Vec2> out;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!keep[i]) {
            continue;
        }
        const Vec2 p{Written(points[i].X), Written(points[i].Y)};
        // Rounding can bring neighbouring points onto the same 0.01 step; repeats are dropped so
        // that no edge has zero length.
        if (out.empty() || !(out.back() == p)) {
            out.push_back(p);
        }
    }
    if (out.size() > 1 && out.back() == out[out.size() - 2]) {
        out.pop_back();
    }
    return out;
}

// Holds references to the grid and the labels, so both must outlive it and stay unchanged between
// Ring calls.
class Tracer {
public:
    Tracer(const CellGrid& grid, const std::vector<int>& areaOfCell)
        : _grid(grid), _label(areaOfCell) {
        _junction.assign(grid.Corners.size(), false);
        // Only inner corners are examined; corners on the rim of the grid never become junctions.
        for (int j = 1; j < grid.Height; ++j) {
            for (int i = 1; i < grid.Width; ++i) {
                const int bl = LabelAt(i - 1, j - 1);
                const int br = LabelAt(i, j - 1);
                const int tl = LabelAt(i - 1, j);
                const int tr = LabelAt(i, j);
                // Counts label changes on a walk around the corner: 0 inside one area, 2 where a
                // border passes through, 3 or 4 where borders meet. Labels 1, 1, 2, -1
                // counter-clockwise from the lower left give 3.
                const int degree = (bl != br) + (br != tr) + (tr != tl) + (tl != bl);
                _junction[static_cast<size_t>(grid.CornerIndex(i, j))] = degree >= 3;
            }
        }
    }

    // The ring around every cell for which `inside` holds; nothing unless it is one ring.
    template <class Inside>
    std::optional<std::vector<Vec2>> Ring(Inside inside) {
        std::map<int, int> next;  // corner -> following corner
        for (int y = 0; y < _grid.Height; ++y) {
            for (int x = 0; x < _grid.Width; ++x) {
                if (!inside(x, y)) {
                    continue;
                }
                const int c00 = _grid.CornerIndex(x, y);
                const int c10 = _grid.CornerIndex(x + 1, y);
                const int c11 = _grid.CornerIndex(x + 1, y + 1);
                const int c01 = _grid.CornerIndex(x, y + 1);
                // The sides run counter-clockwise around the cell, which keeps the inside on the
                // left. A side counts only if the cell across it is outside. The grid-edge test
                // comes first, so `inside` is never asked about a cell off the grid.
                const std::pair<bool, std::pair<int, int>> sides[] = {
                    {y == 0 || !inside(x, y - 1), {c00, c10}},
                    {x + 1 == _grid.Width || !inside(x + 1, y), {c10, c11}},
                    {y + 1 == _grid.Height || !inside(x, y + 1), {c11, c01}},
                    {x == 0 || !inside(x - 1, y), {c01, c00}}};
                for (const auto& [open, edge] : sides) {
                    if (open && !next.emplace(edge.first, edge.second).second) {
                        return std::nullopt;  // two ways on from one corner: a pinch
                    }
                }
            }
        }
        // An area without a single cell ends here.
        if (next.empty()) {
            return std::nullopt;
        }
        std::vector<int> loop{next.begin()->first};
        while (true) {
            // Each corner reached by an edge also has exactly one leaving it, so the lookup
            // succeeds and the walk returns to its start.
            const int following = next.at(loop.back());
            if (following == loop.front()) {
                break;
            }
            loop.push_back(following);
        }
        if (loop.size() != next.size()) {
            return std::nullopt;  // more than one ring: a hole
        }
        return Assemble(loop);
    }

private:
    int LabelAt(int x, int y) const { return _label[static_cast<size_t>(_grid.Cell(x, y))]; }

    std::vector<Vec2> Assemble(std::vector<int> loop) {
        // Starting at a junction keeps the arbitrary start of the loop from splitting a stretch
        // that the neighbour sees whole.
        auto first = std::find_if(loop.begin(), loop.end(),
                                  [&](int c) { return _junction[static_cast<size_t>(c)]; });
        if (first == loop.end()) {
            // A ring without junctions starts at its smallest corner, so the same ring traced for
            // an area and for the coast is cut at the same place.
            first = std::min_element(loop.begin(), loop.end());
        }
        std::rotate(loop.begin(), first, loop.end());
        loop.push_back(loop.front());
        std::vector<Vec2> ring;
        size_t from = 0;
        for (size_t i = 1; i < loop.size(); ++i) {
            if (i + 1 == loop.size() || _junction[static_cast<size_t>(loop[i])]) {
                std::vector<int> stretch(loop.begin() + static_cast<std::ptrdiff_t>(from),
                                         loop.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                const std::vector<Vec2> points = Stretch(stretch);
                // The last point is left out because the next stretch begins with it. The ring
                // therefore does not repeat its first point at the end.
                ring.insert(ring.end(), points.begin(), points.end() - 1);
                from = i;
            }
        }
        return ring;
    }

    // The same stretch seen from either side gives the same points, in its direction.
    std::vector<Vec2> Stretch(std::vector<int> corners) {
        // Picks one direction for both sides: corners 9, 8, 7 are turned into 7, 8, 9. A closed
        // stretch has equal ends, so the corners next to them decide.
        const bool flip =
            corners.front() > corners.back() ||
            (corners.front() == corners.back() && corners[1] > corners[corners.size() - 2]);
        if (flip) {
            std::reverse(corners.begin(), corners.end());
        }
        // The first two corners are enough as a key: they name one cell edge, which lies on only
        // one stretch. Two stretches joining the same junctions differ in the second corner.
        const std::pair<int, int> key{corners[0], corners[1]};
        auto it = _stretches.find(key);
        if (it == _stretches.end()) {
            it = _stretches.emplace(key, SmoothStretch(_grid, corners)).first;
        }
        std::vector<Vec2> points = it->second;
        if (flip) {
            std::reverse(points.begin(), points.end());
        }
        return points;
    }

    const CellGrid& _grid;
    const std::vector<int>& _label;
    std::vector<bool> _junction;
    std::map<std::pair<int, int>, std::vector<Vec2>> _stretches;
};

}  // namespace

std::optional<Borders> TraceBorders(const CellGrid& grid, const std::vector<int>& areaOfCell,
                                    int areas) {
    Tracer tracer(grid, areaOfCell);
    Borders borders;
    for (int area = 0; area < areas; ++area) {
        auto ring = tracer.Ring(
            [&](int x, int y) { return areaOfCell[static_cast<size_t>(grid.Cell(x, y))] == area; });
        // One area that fails gives up the whole map, so the caller never gets a partial set of
        // rings.
        if (!ring) {
            return std::nullopt;
        }
        borders.AreaRings.push_back(std::move(*ring));
    }
    // Uses the same tracer, so the coast picks up the stretches already smoothed for the areas.
    // Negative labels are sea.
    auto coast = tracer.Ring(
        [&](int x, int y) { return areaOfCell[static_cast<size_t>(grid.Cell(x, y))] >= 0; });
    if (!coast) {
        return std::nullopt;
    }
    borders.Coastline = std::move(*coast);
    return borders;
}

}  // namespace Veltra::MapGen
