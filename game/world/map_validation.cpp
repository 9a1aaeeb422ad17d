// Checks of a continent map: identifiers, references, geometry, tiling and the start content.
#include "game/world/map_validation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <queue>
#include <set>

#include "game/configs/core_config.h"
#include "game/world/polygon.h"

namespace Veltra::World {

namespace {

using Components::BuildingType;
using Components::ResourceType;

// Checks a continent map and returns its faults as lines of text, going on after most faults so
// that one run shows many. A Validator does the work: it reads raw points into rings, indexes
// regions and buildings by UniqueID, and tests references, geometry and start content against
// them. The order of the checks matters, because the region pass fills the tables and rings that
// the graph, tiling and building passes use, and the start content needs the buildings. EdgeIndex
// speeds up the geometric tests between areas and coastline. MapRules brings in the few
// configuration values the checks depend on.
std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", v);
    return buffer;
}

std::string PointText(Vec2 p) {
    return "(" + Number(p.X) + ", " + Number(p.Y) + ")";
}

const char* BuildingTypeName(BuildingType type) {
    switch (type) {
        case BuildingType::City:
            return "city";
        case BuildingType::Resource:
            return "resource building";
        case BuildingType::SmallResource:
            return "small resource";
    }
    // A type read from a file can be a number that matches no enumerator, so the switch can end
    // without returning.
    return "building of unknown type";
}

// Asked before the other checks of a building, since those choose their rules by its type.
bool IsKnownType(BuildingType type) {
    return type == BuildingType::City || type == BuildingType::Resource ||
           type == BuildingType::SmallResource;
}

bool IsProducedType(ResourceType type) {
    return type == ResourceType::Electricity || type == ResourceType::Water ||
           type == ResourceType::Food;
}

// One area ring that passed its own checks, with what the tiling checks need.
// A point this near a ring's edge lies on the ring.
constexpr double kOnRingTolerance = 1e-6;

// Kept for each area whose points could be read, even when the ring is not sound, so that points
// can still be located in it. Bounds allows a quick rejection before the exact tests.
struct Ring {
    std::string Name;  // "region 7, area 1"
    int32_t Region = -1;
    std::vector<Vec2> Points;
    Box Bounds;
};

// The edges of one ring sorted by their lowest x and by their lowest y, so the few near a box or
// a horizontal line are found without a walk over every edge. Answers are those of the plain
// walks: an edge whose box misses the query's can neither cross it nor be crossed by the ray.
class EdgeIndex {
public:
    // Keeps only each edge's box and the index of its first point, not the ring itself. The
    // queries therefore need the same ring passed in again, with its points unchanged.
    explicit EdgeIndex(const std::vector<Vec2>& ring) {
        const size_t n = ring.size();
        _byX.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = ring[i];
            // The modulo closes the ring: in a ring of 4 points, edge 3 runs from point 3 back to
            // point 0.
            const Vec2 b = ring[(i + 1) % n];
            const Edge e{std::min(a.X, b.X), std::max(a.X, b.X), std::min(a.Y, b.Y),
                         std::max(a.Y, b.Y), i};
            // The largest extents tell a query how far before its own range an edge that still
            // reaches it can start.
            _maxWidth = std::max(_maxWidth, e.MaxX - e.MinX);
            _maxHeight = std::max(_maxHeight, e.MaxY - e.MinY);
            _byX.push_back(e);
        }
        _byY = _byX;
        std::sort(_byX.begin(), _byX.end(),
                  [](const Edge& l, const Edge& r) { return l.MinX < r.MinX; });
        std::sort(_byY.begin(), _byY.end(),
                  [](const Edge& l, const Edge& r) { return l.MinY < r.MinY; });
    }

    // Whether f(i) holds for some edge i (from point i to the next) whose box meets `box`.
    template <class F>
    bool AnyNear(const Box& box, F&& f) const {
        // An edge that reaches the box starts at most _maxWidth left of it. With a widest edge of
        // 4 and a box from x 10 to 12, the search begins at MinX 6 and the loop ends at the first
        // edge with MinX above 12.
        auto it = std::lower_bound(_byX.begin(), _byX.end(), box.Min.X - _maxWidth,
                                   [](const Edge& e, double x) { return e.MinX < x; });
        for (; it != _byX.end() && it->MinX <= box.Max.X; ++it) {
            // The sorting only narrows the x range, so the full box test is still needed. It runs
            // before f, which is the costlier exact test, and the first edge that passes both ends
            // the search.
            if (it->MaxX >= box.Min.X && it->MinY <= box.Max.Y && it->MaxY >= box.Min.Y &&
                f(it->First)) {
                return true;
            }
        }
        return false;
    }

    // Whether p lies within `tolerance` of an edge, as OnSegment decides.
    bool OnRing(const std::vector<Vec2>& ring, Vec2 p, double tolerance) const {
        // The box is widened by the tolerance on each side; a box of just the point would miss
        // edges that lie near it without touching it.
        const Box near{{p.X - tolerance, p.Y - tolerance}, {p.X + tolerance, p.Y + tolerance}};
        const size_t n = ring.size();
        return AnyNear(
            near, [&](size_t i) { return OnSegment(p, ring[i], ring[(i + 1) % n], tolerance); });
    }

    // Contains(ring, p), looking only at the edges that reach p's height.
    bool Contains(const std::vector<Vec2>& ring, Vec2 point) const {
        const size_t n = ring.size();
        bool inside = false;
        // The same search as in AnyNear, along y: an edge starting more than _maxHeight below the
        // point cannot reach its height.
        auto it = std::lower_bound(_byY.begin(), _byY.end(), point.Y - _maxHeight,
                                   [](const Edge& e, double y) { return e.MinY < y; });
        for (; it != _byY.end() && it->MinY <= point.Y; ++it) {
            if (it->MaxY < point.Y) {
                continue;
            }
            // The same pair, in the same order, as the plain walk takes it.
            const Vec2& a = ring[(it->First + 1) % n];
            const Vec2& b = ring[it->First];
            // One end must be strictly above the point and the other not, so a vertex exactly at
            // the point's height is not counted twice. At height 0, an edge from y 0 to 2 counts
            // and one from y -2 to 0 does not. Horizontal edges fail the test too, which keeps the
            // division below from dividing by zero.
            if ((a.Y > point.Y) != (b.Y > point.Y)) {
                const double x = a.X + (point.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
                // Each edge to the right of the point flips the answer, so an odd number of
                // crossings means inside. For the point (1, 2) and the edge from (4, 0) to (4, 4),
                // x is 4 and the edge counts.
                if (point.X < x) {
                    inside = !inside;
                }
            }
        }
        return inside;
    }

private:
    struct Edge {
        double MinX, MaxX, MinY, MaxY;
        // Index of the edge's first point in the ring, which still identifies the edge after
        // sorting.
        size_t First;
    };
    std::vector<Edge> _byX;
    std::vector<Edge> _byY;
    double _maxWidth = 0;
    double _maxHeight = 0;
};

// Good for one run on one map: the lists fill up as the checks go, and Run moves the errors out.
// It keeps a reference to the map and a view of the file name, so both must outlive it.
class Validator {
public:
    Validator(const MapFile& map, std::string_view fileName, const MapRules& rules)
        : _map(map), _file(fileName), _rules(rules) {}

    std::vector<std::string> Run() {
        if (_map.FormatVersion != kMapFormatVersion) {
            Report("map", "format version " + std::to_string(_map.FormatVersion) +
                              " is not the supported version " + std::to_string(kMapFormatVersion));
            // With another format version the fields may mean something else, so no further check
            // is made and this is the sole error.
            return std::move(_errors);
        }
        CheckContinent();
        // Fills _regions and _rings, which the checks after it look things up in.
        // CheckStartContent likewise needs the _buildings that CheckBuildings fills.
        CheckRegions();
        CheckNeighbourGraph();
        CheckTiling();
        CheckBuildings();
        CheckStartContent();
        return std::move(_errors);
    }

private:
    // Joins the parts into one line, for example "map.json: region 7: has no areas".
    void Report(const std::string& object, const std::string& problem) {
        _errors.push_back(std::string(_file) + ": " + object + ": " + problem);
    }

    static std::string RegionName(int32_t id) { return "region " + std::to_string(id); }
    static std::string BuildingName(const BuildingRecord& b) {
        return "building " + std::to_string(b.UniqueID) + " (" + BuildingTypeName(b.Type) + ")";
    }

    // Reports the fault itself, so a caller that gets nullopt only has to skip what needed the
    // point. The size is tested first because the elements are read right after it.
    std::optional<Vec2> ReadPoint(const MapPoint& point, const std::string& object,
                                  const std::string& what) {
        if (point.size() != 2 || !std::isfinite(point[0]) || !std::isfinite(point[1])) {
            Report(object, what + " must be two finite numbers [x, y]");
            return std::nullopt;
        }
        return Vec2{point[0], point[1]};
    }

    // A ring is sound when it has three points or more, all finite, is counter-clockwise and
    // does not cross or touch itself. One that can be read but is not sound still says roughly
    // where its area lies, so that one fault does not make every building in it look lost.
    struct ReadRingResult {
        std::vector<Vec2> Points;
        bool Sound = false;
    };
    // There are three outcomes: nullopt when there are too few points or one cannot be read, a
    // result with Sound false when the shape is wrong, and one with Sound true. Each ring gets at
    // most one report, as the first fault ends the reading.
    std::optional<ReadRingResult> ReadRing(const MapPolygon& polygon, const std::string& object) {
        if (polygon.size() < 3) {
            Report(object,
                   "polygon has " + std::to_string(polygon.size()) + " points, needs at least 3");
            return std::nullopt;
        }
        ReadRingResult result;
        std::vector<Vec2>& ring = result.Points;
        for (size_t i = 0; i < polygon.size(); ++i) {
            auto p = ReadPoint(polygon[i], object, "polygon point " + std::to_string(i));
            if (!p) {
                return std::nullopt;
            }
            ring.push_back(*p);
        }
        for (size_t i = 0; i < ring.size(); ++i) {
            // The wrap-around also catches a ring whose last point repeats the first: with 4
            // points where point 3 equals point 0, point 3 is reported.
            if (ring[i] == ring[(i + 1) % ring.size()]) {
                Report(object,
                       "polygon repeats point " + std::to_string(i) + " " + PointText(ring[i]));
                return result;
            }
        }
        // Zero is refused along with negative values, so a ring whose points all lie on one line
        // fails here as well as a clockwise one.
        if (SignedArea(ring) <= 0) {
            Report(object, "polygon is not counter-clockwise (its signed area is " +
                               Number(SignedArea(ring)) + ")");
            return result;
        }
        // A First of 0 or more means that a pair of meeting edges was found.
        if (auto cross = FindSelfIntersection(ring); cross.First >= 0) {
            Report(object, "polygon crosses itself: edges from point " +
                               std::to_string(cross.First) + " and from point " +
                               std::to_string(cross.Second) + " meet");
            return result;
        }
        result.Sound = true;
        return result;
    }

    void CheckContinent() {
        const ContinentRecord& c = _map.Continent;
        const std::string object = "continent";
        if (c.UniqueID < 0) {
            Report(object, "has no UniqueID");
        }
        // The comparisons are written negated so that a NaN, for which every comparison is false,
        // is refused as well. The size test must come first, since the indexing relies on it.
        if (c.MinMaxZoomSize.size() != 2 || !(c.MinMaxZoomSize[0] > 0) ||
            !(c.MinMaxZoomSize[0] <= c.MinMaxZoomSize[1])) {
            Report(object, "MinMaxZoomSize must be [min, max] with 0 < min <= max");
        } else if (!(c.DefaultZoom >= c.MinMaxZoomSize[0] &&
                     c.DefaultZoom <= c.MinMaxZoomSize[1])) {
            Report(object, "DefaultZoom " + Number(c.DefaultZoom) + " lies outside MinMaxZoomSize");
        }
        // Here too the size is tested before elements 2 and 3 are read. x and y may be negative;
        // only width and height must be positive.
        if (c.CameraBoundsRect.size() != 4 ||
            !std::all_of(c.CameraBoundsRect.begin(), c.CameraBoundsRect.end(),
                         [](float v) { return std::isfinite(v); }) ||
            !(c.CameraBoundsRect[2] > 0 && c.CameraBoundsRect[3] > 0)) {
            Report(object, "CameraBoundsRect must be [x, y, width, height] with a positive size");
        }
        // Only a sound coastline is kept. Otherwise _coastline stays empty, and CheckTiling leaves
        // out its comparisons with the land.
        if (auto ring = ReadRing(c.Coastline, "continent coastline"); ring && ring->Sound) {
            _coastline = std::move(ring->Points);
        }
    }

    // Works in three passes: first the identifiers, so that a region may name a neighbour listed
    // after it, then areas and neighbours, then lock positions.
    void CheckRegions() {
        if (_map.Regions.empty()) {
            Report("map", "has no regions");
        }
        for (size_t index = 0; index < _map.Regions.size(); ++index) {
            const RegionRecord& r = _map.Regions[index];
            if (r.UniqueID < 0) {
                Report("region at index " + std::to_string(index), "has no UniqueID");
                continue;
            }
            // emplace keeps the first region with an identifier, so later lookups find that one. A
            // duplicate still has its own areas and neighbours checked in the next pass.
            if (!_regions.emplace(r.UniqueID, &r).second) {
                Report(RegionName(r.UniqueID), "UniqueID is used by another region too");
            }
        }
        for (const RegionRecord& r : _map.Regions) {
            if (r.UniqueID < 0) {
                continue;
            }
            const std::string name = RegionName(r.UniqueID);
            if (r.Areas.empty()) {
                Report(name, "has no areas");
            }
            std::vector<const Ring*> ownRings;
            for (size_t a = 0; a < r.Areas.size(); ++a) {
                const std::string areaName = name + ", area " + std::to_string(a);
                const AreaRecord& area = r.Areas[a];
                // The upper limit applies only when the palette size is known; with a PaletteSize
                // of 0 any index from 0 up passes.
                if (area.ColorPaletteNumber < 0 ||
                    (_rules.PaletteSize > 0 && area.ColorPaletteNumber >= _rules.PaletteSize)) {
                    Report(areaName, "ColorPaletteNumber " +
                                         std::to_string(area.ColorPaletteNumber) +
                                         " is not an index of the area palette");
                }
                // An unsound ring is stored as well, for RegionAt, but one unsound or unreadable
                // ring is enough to switch off the tiling check for the whole map.
                if (auto ring = ReadRing(area.Polygon, areaName)) {
                    _allRingsSound = _allRingsSound && ring->Sound;
                    _rings.push_back(Ring{areaName, r.UniqueID, std::move(ring->Points), {}});
                    // Computed from the stored points, because the ones in the local result were
                    // moved away on the line before.
                    _rings.back().Bounds = BoundsOf(_rings.back().Points);
                } else {
                    _allRingsSound = false;
                }
            }
            std::set<int32_t> seen;
            for (int32_t n : r.NeighbourRegions) {
                // The tests form one chain, so each entry gets at most one report, and the lookup
                // in the last branch is reached only for identifiers known to be in _regions.
                if (!seen.insert(n).second) {
                    Report(name, "lists neighbour " + std::to_string(n) + " twice");
                } else if (n == r.UniqueID) {
                    Report(name, "lists itself as a neighbour");
                } else if (!_regions.contains(n)) {
                    Report(name, "neighbour " + std::to_string(n) + " is not a region of the map");
                } else {
                    const auto& back = _regions.at(n)->NeighbourRegions;
                    if (std::find(back.begin(), back.end(), r.UniqueID) == back.end()) {
                        Report(name, "lists neighbour " + std::to_string(n) +
                                         ", which does not list it back");
                    }
                }
            }
        }
        // Lock positions once every ring is known.
        for (const RegionRecord& r : _map.Regions) {
            if (r.UniqueID < 0) {
                continue;
            }
            const std::string name = RegionName(r.UniqueID);
            if (auto p = ReadPoint(r.LockPosition, name, "LockPosition")) {
                // A lock in another region's area is refused just like one in no area, where
                // RegionAt gives -1.
                if (RegionAt(*p) != r.UniqueID) {
                    Report(name, "LockPosition " + PointText(*p) + " lies outside its areas");
                }
            }
        }
    }

    // The region whose area holds `p`, or -1.
    int32_t RegionAt(Vec2 p) const {
        // The box test spares the walk around most rings. Where areas overlap, the first one in
        // file order gives the answer.
        for (const Ring& ring : _rings) {
            if (ring.Bounds.Contains(p) && Contains(ring.Points, p)) {
                return ring.Region;
            }
        }
        return -1;
    }

    // Walks outwards from the start region, breadth first, and then reports the regions it did not
    // reach. If 1 lists 2 and 2 lists 3, a start at 1 reaches all three, while a region 4 that
    // none of them lists is reported.
    void CheckNeighbourGraph() {
        const int32_t start = _map.Continent.StartRegion;
        if (!_regions.contains(start)) {
            Report("continent",
                   "StartRegion " + std::to_string(start) + " is not a region of the map");
            return;
        }
        std::set<int32_t> reached{start};
        std::queue<int32_t> open;
        open.push(start);
        while (!open.empty()) {
            const RegionRecord* r = _regions.at(open.front());
            open.pop();
            for (int32_t n : r->NeighbourRegions) {
                // Unknown neighbours were reported earlier and must be skipped, or the lookup
                // above would throw. A region is marked when it is queued, not when it is taken
                // out, so it enters the queue once and cycles come to an end.
                if (_regions.contains(n) && reached.insert(n).second) {
                    open.push(n);
                }
            }
        }
        for (const auto& [id, region] : _regions) {
            if (!reached.contains(id)) {
                Report(RegionName(id), "cannot be reached from the start region " +
                                           std::to_string(start) + " through neighbours");
            }
        }
    }

    // index and otherBounds must have been built from other, because the edge numbers the index
    // hands back are used to read its points. Only proper crossings count, so that areas may share
    // a border.
    static bool EdgesCross(const Ring& a, const std::vector<Vec2>& other, const EdgeIndex& index,
                           const Box& otherBounds) {
        const size_t m = other.size();
        for (size_t i = 0, n = a.Points.size(); i < n; ++i) {
            const Vec2 p = a.Points[i];
            const Vec2 q = a.Points[(i + 1) % n];
            const Box edge{{std::min(p.X, q.X), std::min(p.Y, q.Y)},
                           {std::max(p.X, q.X), std::max(p.Y, q.Y)}};
            // Edges far from the other ring are dropped here without a search in the index.
            if (!edge.Overlaps(otherBounds)) {
                continue;
            }
            if (index.AnyNear(edge, [&](size_t j) {
                    return SegmentsCrossProperly(p, q, other[j], other[(j + 1) % m]);
                })) {
                return true;
            }
        }
        return false;
    }

    // Whether a vertex or an edge middle of `points` lies inside `ring` and not on its border.
    // The middles catch an area that covers another's corner with its own corners on the
    // other's edges.
    static bool PointStrictlyInside(const std::vector<Vec2>& points, const Ring& ring,
                                    const EdgeIndex& index) {
        for (size_t i = 0, n = points.size(); i < n; ++i) {
            const Vec2 a = points[i];
            const Vec2 b = points[(i + 1) % n];
            // In a square from (0, 0) to (4, 4), an edge joining those two corners has both ends
            // on the border, but its middle (2, 2) lies inside and gives the overlap away.
            for (Vec2 p : {a, Vec2{(a.X + b.X) / 2, (a.Y + b.Y) / 2}}) {
                // Ordered from cheap to costly. The border test comes last and takes out points
                // that Contains may count as inside although they lie on a shared edge.
                if (ring.Bounds.Contains(p) && index.Contains(ring.Points, p) &&
                    !index.OnRing(ring.Points, p, kOnRingTolerance)) {
                    return true;
                }
            }
        }
        return false;
    }

    // The areas must cover the coastline without overlapping: no area leaves the coastline, no
    // two areas overlap, and then equal total area rules out gaps.
    void CheckTiling() {
        if (!_allRingsSound) {
            return;  // a broken ring is reported already; overlaps found with it would be guesses
        }
        bool sound = true;
        std::vector<EdgeIndex> indexes;
        indexes.reserve(_rings.size());
        for (const Ring& ring : _rings) {
            // Added in the order of _rings, so indexes[i] always belongs to _rings[i]; building
            // them once lets all pairs reuse them.
            indexes.emplace_back(ring.Points);
        }
        for (size_t i = 0; i < _rings.size(); ++i) {
            // Starting at i + 1 compares each pair once and no ring with itself.
            for (size_t j = i + 1; j < _rings.size(); ++j) {
                const Ring& a = _rings[i];
                const Ring& b = _rings[j];
                if (!a.Bounds.Overlaps(b.Bounds)) {
                    continue;
                }
                // Crossing edges alone would miss an area lying wholly within another. The point
                // test runs both ways because either of the two can be the inner one.
                if (EdgesCross(a, b.Points, indexes[j], b.Bounds) ||
                    PointStrictlyInside(a.Points, b, indexes[j]) ||
                    PointStrictlyInside(b.Points, a, indexes[i])) {
                    Report(a.Name, "overlaps " + b.Name);
                    sound = false;
                }
            }
        }
        if (_coastline.empty()) {
            return;
        }
        const Box coastBounds = BoundsOf(_coastline);
        const EdgeIndex coast(_coastline);
        for (const Ring& ring : _rings) {
            // Areas along the coast have points on the coastline itself, so a point counts as
            // outside only when it is neither within the land nor on its edge.
            const bool outside = std::any_of(ring.Points.begin(), ring.Points.end(), [&](Vec2 p) {
                return !coast.Contains(_coastline, p) &&
                       !coast.OnRing(_coastline, p, kOnRingTolerance);
            });
            // The edge test is needed besides the points: an edge can cut across a bay although
            // both its ends are on land.
            if (outside || EdgesCross(ring, _coastline, coast, coastBounds)) {
                Report(ring.Name, "reaches beyond the coastline");
                sound = false;
            }
        }
        // The sum of areas proves something only without overlaps, since an overlap of 2 square
        // units would hide a gap of 2.
        if (!sound || _rings.empty()) {
            return;
        }
        double covered = 0;
        for (const Ring& ring : _rings) {
            covered += SignedArea(ring.Points);
        }
        const double land = SignedArea(_coastline);
        // The allowed difference grows with the land, to absorb rounding: for 1000 square units it
        // is 0.001 + 0.01 = 0.011.
        if (std::abs(covered - land) > 1e-3 + 1e-5 * land) {
            Report("map", "the areas cover " + Number(covered) + " of the coastline's " +
                              Number(land) + " square units: they " +
                              (covered < land ? "leave gaps" : "overlap"));
        }
    }

    // All identifiers are collected first, so that a small resource may name a city that comes
    // later in the list.
    void CheckBuildings() {
        for (size_t index = 0; index < _map.Buildings.size(); ++index) {
            const BuildingRecord& b = _map.Buildings[index];
            if (b.UniqueID < 0) {
                Report("building at index " + std::to_string(index), "has no UniqueID");
                continue;
            }
            // As with regions, the first building with an identifier is the one found by later
            // lookups.
            if (!_buildings.emplace(b.UniqueID, &b).second) {
                Report(BuildingName(b), "UniqueID is used by another building too");
            }
        }
        std::map<int32_t, int> smallResourcesOfCity;
        for (const BuildingRecord& b : _map.Buildings) {
            if (b.UniqueID < 0) {
                continue;
            }
            const std::string name = BuildingName(b);
            if (!IsKnownType(b.Type)) {
                Report(name, "Type " + std::to_string(static_cast<int32_t>(b.Type)) +
                                 " is not a building type");
                continue;
            }
            if (!_regions.contains(b.Region)) {
                // Without a known region there is nothing to compare the position with, so the
                // position is looked at only in the other branch.
                Report(name, "Region " + std::to_string(b.Region) + " is not a region of the map");
            } else if (auto p = ReadPoint(b.Position, name, "Position")) {
                const int32_t at = RegionAt(*p);
                if (at < 0) {
                    Report(name, "Position " + PointText(*p) + " lies outside every area");
                } else if (at != b.Region) {
                    Report(name, "Position " + PointText(*p) + " lies in " + RegionName(at) +
                                     ", not in its region " + std::to_string(b.Region));
                }
            }
            if (b.Type == BuildingType::Resource) {
                if (!IsProducedType(b.ResourceType)) {
                    Report(name, "ResourceType " +
                                     std::to_string(static_cast<int32_t>(b.ResourceType)) +
                                     " is not Electricity (0), Water (1) or Food (2)");
                } else {
                    // Noted even if the building's position or region is wrong, so that such a
                    // fault does not also bring up a missing resource type at the end.
                    _producedTypes.insert(b.ResourceType);
                }
            } else if (b.ResourceType != ResourceType::Empty) {
                Report(name, "has a ResourceType; only resource buildings produce one");
            }
            if (b.Type == BuildingType::SmallResource) {
                auto city = _buildings.find(b.ParentCity);
                if (city == _buildings.end() || city->second->Type != BuildingType::City) {
                    Report(name, "ParentCity " + std::to_string(b.ParentCity) +
                                     " is not a city of the map");
                } else {
                    // Counted before the regions are compared: a small resource in the wrong
                    // region still belongs to its city and does not make the count there look
                    // short.
                    ++smallResourcesOfCity[b.ParentCity];
                    if (city->second->Region != b.Region) {
                        Report(name, "stands in region " + std::to_string(b.Region) +
                                         ", its city " + std::to_string(b.ParentCity) +
                                         " in region " + std::to_string(city->second->Region));
                    }
                }
            } else if (b.ParentCity != -1) {
                Report(name, "has a ParentCity; only small resources belong to a city");
            }
        }
        for (const BuildingRecord& b : _map.Buildings) {
            if (b.UniqueID >= 0 && b.Type == BuildingType::City &&
                _buildings.at(b.UniqueID) == &b) {
                // A city without any small resource has no entry yet; the brackets create one with
                // 0, which is then compared like the rest.
                const int count = smallResourcesOfCity[b.UniqueID];
                if (count != kSmallResourcesPerCity) {
                    Report(BuildingName(b), "has " + std::to_string(count) +
                                                " small resources, needs " +
                                                std::to_string(kSmallResourcesPerCity));
                }
            }
        }
        for (ResourceType type :
             {ResourceType::Electricity, ResourceType::Water, ResourceType::Food}) {
            if (!_producedTypes.contains(type)) {
                Report("map", std::string("has no resource building of type ") +
                                  Components::ResourceTypeName(type));
            }
        }
    }

    // The tutorial's buildings, and a first road the start money pays for.
    void CheckStartContent() {
        const int32_t start = _map.Continent.StartRegion;
        if (!_regions.contains(start)) {
            return;  // reported with the neighbour graph
        }
        struct Wanted {
            int32_t ID;
            BuildingType Type;
        };
        bool present = true;
        // Each wanted building is judged on its own, so several can be reported in one run.
        for (const Wanted& w : {Wanted{kTutorialResourceID, BuildingType::Resource},
                                Wanted{kTutorialFirstCityID, BuildingType::City},
                                Wanted{kTutorialSecondCityID, BuildingType::City}}) {
            auto it = _buildings.find(w.ID);
            const std::string name = "building " + std::to_string(w.ID);
            if (it == _buildings.end()) {
                Report(name, std::string("is missing; the tutorial needs a ") +
                                 BuildingTypeName(w.Type) + " " + std::to_string(w.ID) +
                                 " in the start region");
                present = false;
            } else if (it->second->Type != w.Type || it->second->Region != start) {
                Report(name, std::string("must be a ") + BuildingTypeName(w.Type) +
                                 " in the start region " + std::to_string(start) +
                                 " for the tutorial");
                present = false;
            }
        }
        // The lookups below throw for an identifier that is not there, so they may run only when
        // all wanted buildings were found.
        if (!present) {
            return;
        }
        const MapPoint& from = _buildings.at(kTutorialResourceID)->Position;
        const MapPoint& to = _buildings.at(kTutorialFirstCityID)->Position;
        // The positions are read raw from the records again, so their size has to be tested before
        // the indexing.
        if (from.size() != 2 || to.size() != 2) {
            return;  // reported with the buildings
        }
        // Both ends lie in the start region, unlocked at level 0: the exponent is 1.
        const double length = Distance(Vec2{from[0], from[1]}, Vec2{to[0], to[1]});
        // With a CostExponent of 1.5, 10 per unit and a length of 4, the road costs 1.5 x 10 x 4 =
        // 60. A cost equal to the start money still passes.
        const double cost = std::pow(_rules.CostExponent, 1) * _rules.RoadCostPerUnit * length;
        if (cost > _rules.StartMoney) {
            Report("building " + std::to_string(kTutorialResourceID),
                   "the first road to " + std::to_string(kTutorialFirstCityID) + " is " +
                       Number(length) + " units long and costs " + Number(cost) +
                       ", more than the start money " + Number(_rules.StartMoney));
        }
    }

    const MapFile& _map;
    std::string_view _file;
    MapRules _rules;
    std::vector<std::string> _errors;
    // Points into the map's own list, keyed by UniqueID; regions with a negative one are left out.
    std::map<int32_t, const RegionRecord*> _regions;
    // Built like _regions, from the map's buildings, and empty until CheckBuildings runs.
    std::map<int32_t, const BuildingRecord*> _buildings;
    std::vector<Ring> _rings;
    // Empty unless the coastline was read and found sound.
    std::vector<Vec2> _coastline;
    // Starts true and can only turn false, while the regions are read.
    bool _allRingsSound = true;
    std::set<ResourceType> _producedTypes;
};

}  // namespace

// The values come from a default-made CoreConfig rather than being repeated here, so the two
// cannot drift apart.
MapRules::MapRules() {
    const Configs::CoreConfig defaults;
    StartMoney = defaults.StartMoney;
    RoadCostPerUnit = defaults.RoadCostPerUnit;
    CostExponent = defaults.CostExponent;
}

MapRules MapRulesFor(const Configs::CoreConfig& core) {
    MapRules rules;
    rules.StartMoney = core.StartMoney;
    rules.RoadCostPerUnit = core.RoadCostPerUnit;
    rules.CostExponent = core.CostExponent;
    // The palette size comes from the given configuration's colours, so an empty colour list gives
    // 0 and turns the upper limit on palette numbers off.
    rules.PaletteSize = static_cast<int>(core.MapAreaColors.size());
    return rules;
}

// The validator lives only for this call, so map and fileName need not outlast it. An empty result
// means that no check found a fault.
std::vector<std::string> ValidateMap(const MapFile& map, std::string_view fileName,
                                     const MapRules& rules) {
    return Validator(map, fileName, rules).Run();
}

}  // namespace Veltra::World
