// The Recast build of a NavMesh, the dropping of unreachable polygons and the Detour queries.
#include "engine/navigation/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/navigation/detail/nav_mesh_data.h"

namespace Engine {
namespace detail {

// Turns triangles into a Detour navigation mesh and answers point queries on it. Build checks its
// input, voxelizes the triangles with Recast, shrinks the walkable area by the agent's radius and
// traces it into polygons, which MakeDetour packs into a mesh with its query. When seeds are
// given, that first mesh serves to find the polygons under them, Reachable floods outwards over
// shared edges, and a second mesh is made from what was reached. Bad input gives null and an error
// text, while geometry with nothing walkable gives a valid mesh without polygons, on which each
// query returns nullopt.
NavMeshData::~NavMeshData() {
    // The query points into the mesh, so it is freed first. Both calls accept null, as an empty
    // mesh has neither.
    dtFreeNavMeshQuery(Query);
    dtFreeNavMesh(Mesh);
}

}  // namespace detail

namespace {

// Detour's own limit per polygon; its builder refuses a mesh with more.
constexpr int kVertsPerPoly = 6;
// Size of the node pool a search may use; a search that runs out gives the best partial path found
// so far.
constexpr int kQueryNodes = 2048;
// Polygons in one ReachablePoint path; the buffer lives on the stack.
constexpr int kMaxPath = 256;
// How far a seed may be from the mesh and still name the polygon under it.
constexpr float kSeedReach[3] = {2.0f, 4.0f, 2.0f};

// Recast's intermediate results, freed whatever step fails.
struct RecastStages {
    rcHeightfield* Solid = nullptr;
    rcCompactHeightfield* Compact = nullptr;
    rcContourSet* Contours = nullptr;
    rcPolyMesh* Poly = nullptr;
    rcPolyMeshDetail* Detail = nullptr;
    ~RecastStages() {
        rcFreeHeightField(Solid);
        rcFreeCompactHeightfield(Compact);
        rcFreeContourSet(Contours);
        rcFreePolyMesh(Poly);
        rcFreePolyMeshDetail(Detail);
    }
};

// A polygon mesh as Detour's builder reads it, possibly a subset of Recast's.
struct PolySet {
    // Each polygon takes 2 * nvp entries: nvp vertex indices, then nvp neighbours, one for each
    // edge. With nvp 6, polygon 3 starts at entry 36 and its neighbours at 42.
    std::vector<unsigned short> Polys;
    std::vector<unsigned short> Flags;
    std::vector<unsigned char> Areas;
    // Four numbers for each polygon: first vertex, vertex count, first triangle and triangle count
    // in the shared detail arrays.
    std::vector<unsigned int> DetailMeshes;
    int Count = 0;
};

PolySet AllPolys(const rcPolyMesh& poly, const rcPolyMeshDetail& detail) {
    PolySet set;
    set.Count = poly.npolys;
    set.Polys.assign(poly.polys, poly.polys + poly.npolys * 2 * poly.nvp);
    set.Areas.assign(poly.areas, poly.areas + poly.npolys);
    set.Flags.resize(static_cast<size_t>(poly.npolys));
    for (int i = 0; i < poly.npolys; ++i) {
        // Recast marks walkability by area while Detour's filters test flags, so the area is
        // translated here; a polygon left at 0 is invisible to the queries.
        set.Flags[i] = poly.areas[i] == RC_WALKABLE_AREA ? detail::kWalkableFlag : 0;
    }
    set.DetailMeshes.assign(detail.meshes, detail.meshes + detail.nmeshes * 4);
    return set;
}

// Only the polygons marked in `keep`; neighbour indices renumbered. Reachability follows
// neighbours, so a kept polygon's neighbours are all kept.
PolySet KeptPolys(const PolySet& all, const std::vector<char>& keep, int nvp) {
    // Old index to new index, -1 for a dropped polygon. Keeping 0 and 2 out of three gives 0, -1,
    // 1, so a neighbour entry of 2 is written as 1. The table must be complete before the copying
    // loop, because a neighbour may have a higher index than the polygon being copied.
    std::vector<int> renumber(static_cast<size_t>(all.Count), -1);
    PolySet set;
    for (int i = 0; i < all.Count; ++i) {
        if (keep[i]) {
            renumber[i] = set.Count++;
        }
    }
    for (int i = 0; i < all.Count; ++i) {
        if (!keep[i]) {
            continue;
        }
        const unsigned short* p = &all.Polys[static_cast<size_t>(i) * 2 * nvp];
        // Vertex indices are copied unchanged: the subset still uses Recast's full vertex array,
        // so vertices of dropped polygons simply go unreferenced.
        set.Polys.insert(set.Polys.end(), p, p + nvp);
        for (int j = 0; j < nvp; ++j) {
            const unsigned short n = p[nvp + j];
            // The high bit marks an edge that is no link to another polygon, and such values must
            // not be used as an index into renumber.
            const bool plainNeighbour = n != RC_MESH_NULL_IDX && (n & 0x8000) == 0;
            set.Polys.push_back(
                plainNeighbour && renumber[n] >= 0
                    ? static_cast<unsigned short>(renumber[n])
                    : static_cast<unsigned short>(plainNeighbour ? RC_MESH_NULL_IDX : n));
        }
        set.Flags.push_back(all.Flags[i]);
        set.Areas.push_back(all.Areas[i]);
        // The ranges stay valid without renumbering because the detail vertices and triangles are
        // passed on whole.
        set.DetailMeshes.insert(set.DetailMeshes.end(), &all.DetailMeshes[i * 4],
                                &all.DetailMeshes[i * 4] + 4);
    }
    return set;
}

// Packs a polygon set into a Detour mesh and its query. The result is never null: an empty set or
// a failed step gives data with null Mesh and Query and a PolygonCount of 0, so either both
// pointers are set or neither is.
std::unique_ptr<detail::NavMeshData> MakeDetour(const rcPolyMesh& poly,
                                                const rcPolyMeshDetail& detail, const PolySet& set,
                                                const NavMeshSettings& s) {
    auto data = std::make_unique<detail::NavMeshData>();
    if (set.Count == 0) {
        return data;
    }
    dtNavMeshCreateParams params{};
    params.verts = poly.verts;
    params.vertCount = poly.nverts;
    params.polys = set.Polys.data();
    params.polyAreas = set.Areas.data();
    params.polyFlags = set.Flags.data();
    params.polyCount = set.Count;
    params.nvp = poly.nvp;
    params.detailMeshes = set.DetailMeshes.data();
    params.detailVerts = detail.verts;
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
    // The agent's sizes go in as world units here, whereas Recast's configuration counts them in
    // cells.
    params.walkableHeight = s.AgentHeight;
    params.walkableRadius = s.AgentRadius;
    params.walkableClimb = s.AgentMaxClimb;
    rcVcopy(params.bmin, poly.bmin);
    rcVcopy(params.bmax, poly.bmax);
    params.cs = poly.cs;
    params.ch = poly.ch;
    params.buildBvTree = true;
    unsigned char* bytes = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &bytes, &size)) {
        return data;
    }
    data->Mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the bytes to the mesh, but only if init succeeds; after a failure
    // they are still owned here and have to be freed by hand.
    if (data->Mesh == nullptr || dtStatusFailed(data->Mesh->init(bytes, size, DT_TILE_FREE_DATA))) {
        dtFree(bytes);
        dtFreeNavMesh(data->Mesh);
        data->Mesh = nullptr;
        return data;
    }
    data->Query = dtAllocNavMeshQuery();
    if (data->Query == nullptr || dtStatusFailed(data->Query->init(data->Mesh, kQueryNodes))) {
        dtFreeNavMeshQuery(data->Query);
        data->Query = nullptr;
        // Freeing the mesh also frees the tile bytes it took over, so they must not be freed again
        // at this point.
        dtFreeNavMesh(data->Mesh);
        data->Mesh = nullptr;
        return data;
    }
    data->PolygonCount = set.Count;
    return data;
}

// Marks every polygon connected to one under a seed.
std::vector<char> Reachable(const detail::NavMeshData& full, const PolySet& all, int nvp,
                            std::span<const glm::vec3> seeds) {
    // Doubles as the visited set: a polygon is marked when it is pushed, so it enters the stack at
    // most once and the flood ends even where polygons form loops.
    std::vector<char> keep(static_cast<size_t>(all.Count), 0);
    std::vector<int> open;
    dtQueryFilter filter;
    filter.setIncludeFlags(detail::kWalkableFlag);
    for (const glm::vec3& seed : seeds) {
        dtPolyRef ref = 0;
        float nearest[3];
        full.Query->findNearestPoly(&seed.x, kSeedReach, &filter, &ref, nearest);
        // A seed with no walkable polygon in reach adds nothing. If that holds for every seed,
        // nothing is kept and the final mesh is empty.
        if (ref == 0) {
            continue;
        }
        // The mesh is a single tile whose polygons keep the order of the PolySet, so the index
        // inside the tile is also the index into keep and Polys.
        const int index = static_cast<int>(full.Mesh->decodePolyIdPoly(ref));
        if (!keep[index]) {
            keep[index] = 1;
            open.push_back(index);
        }
    }
    while (!open.empty()) {
        const int i = open.back();
        open.pop_back();
        const unsigned short* neighbours = &all.Polys[static_cast<size_t>(i) * 2 * nvp + nvp];
        for (int j = 0; j < nvp; ++j) {
            const unsigned short n = neighbours[j];
            // The first two tests must come before keep[n]: a border value such as 0xffff would
            // index past the end.
            if (n != RC_MESH_NULL_IDX && (n & 0x8000) == 0 && !keep[n] &&
                (all.Flags[n] & detail::kWalkableFlag)) {
                keep[n] = 1;
                open.push_back(n);
            }
        }
    }
    return keep;
}

bool SettingsUsable(const NavMeshSettings& s, std::string& error) {
    const std::array<std::pair<const char*, float>, 6> positive = {{
        {"CellSize", s.CellSize},
        {"CellHeight", s.CellHeight},
        {"AgentHeight", s.AgentHeight},
        {"MaxEdgeLength", s.MaxEdgeLength},
        {"MaxSimplificationError", s.MaxSimplificationError},
        {"DetailSampleMaxError", s.DetailSampleMaxError},
    }};
    for (const auto& [name, value] : positive) {
        // The negated comparison catches NaN, which fails each ordered comparison; infinity needs
        // the separate test.
        if (!(value > 0.0f) || !std::isfinite(value)) {
            error = std::string("navigation mesh settings: ") + name + " must be above 0";
            return false;
        }
    }
    if (!(s.AgentRadius >= 0.0f) || !(s.AgentMaxClimb >= 0.0f) || !(s.AgentMaxSlope >= 0.0f) ||
        !(s.AgentMaxSlope < 90.0f) || s.MinRegionSize < 0 || s.MergeRegionSize < 0 ||
        !(s.DetailSampleDistance >= 0.0f)) {
        error =
            "navigation mesh settings: AgentRadius, AgentMaxClimb, region sizes and the detail "
            "sample distance must not be negative, AgentMaxSlope below 90 degrees";
        return false;
    }
    return true;
}

}  // namespace

NavMesh::NavMesh(std::unique_ptr<detail::NavMeshData> data, const NavMeshSettings& settings)
    : _data(std::move(data)), _settings(settings) {}

NavMesh::~NavMesh() = default;

int NavMesh::PolygonCount() const {
    return _data->PolygonCount;
}

// Null comes with a message in error; an empty mesh is a success and leaves error alone. Without
// seeds all walkable polygons stay, including the tops of obstacles that no path leads to.
std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry,
                                        std::span<const glm::vec3> seeds, const NavMeshSettings& s,
                                        std::string& error) {
    if (!SettingsUsable(s, error)) {
        return nullptr;
    }
    const auto empty = [&] {
        return std::unique_ptr<NavMesh>(new NavMesh(std::make_unique<detail::NavMeshData>(), s));
    };
    const int vertexCount = static_cast<int>(geometry.Vertices.size());
    const int triangleCount = static_cast<int>(geometry.Indices.size() / 3);
    // Returning here also guards the access to Vertices[0] below: once there is a triangle and its
    // indices have passed the range check, at least one vertex exists.
    if (triangleCount == 0) {
        return empty();
    }
    for (int index : geometry.Indices) {
        if (index < 0 || index >= vertexCount) {
            error = "navigation geometry: index " + std::to_string(index) + " names no vertex";
            return nullptr;
        }
    }
    // One infinite or NaN coordinate would spoil the bounds and with them the size of the grid.
    for (size_t i = 0; i < geometry.Vertices.size(); ++i) {
        const glm::vec3& v = geometry.Vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "navigation geometry: vertex " + std::to_string(i) + " is not finite";
            return nullptr;
        }
    }
    const float* verts = &geometry.Vertices[0].x;
    const int* tris = geometry.Indices.data();

    rcConfig cfg{};
    cfg.cs = s.CellSize;
    cfg.ch = s.CellHeight;
    cfg.walkableSlopeAngle = s.AgentMaxSlope;
    // Rounding always goes against the agent: height and radius up, climb down. With cells of 0.3,
    // a height of 2.0 becomes 7 cells, a radius of 0.5 becomes 2, and a climb of 0.4 becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.AgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.AgentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.AgentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.MaxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.MaxSimplificationError;
    // The settings give the side of a square and Recast wants its area in cells, so a size of 8
    // becomes 64.
    cfg.minRegionArea = s.MinRegionSize * s.MinRegionSize;
    cfg.mergeRegionArea = s.MergeRegionSize * s.MergeRegionSize;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    // A distance of 0 turns off height sampling inside polygons; otherwise the setting counts
    // cells, so 6 with cells of 0.3 samples every 1.8 units.
    cfg.detailSampleDist = s.DetailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.DetailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.DetailSampleMaxError;
    rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
    // The bounds must be known first. The grid size is rounded to the nearest cell, so geometry
    // 0.1 wide with cells of 0.3 comes out 0 cells wide.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) {
        return empty();  // flat on edge: nothing to stand on (and Recast's grid would be empty)
    }

    rcContext ctx(false);
    RecastStages st;
    // The marking step writes only the triangles that are flat enough, so the others must start
    // out as unwalkable. They are still rasterized, and so block the way as walls.
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), RC_NULL_AREA);
    st.Solid = rcAllocHeightfield();
    if (st.Solid == nullptr || !rcCreateHeightfield(&ctx, *st.Solid, cfg.width, cfg.height,
                                                    cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "navigation mesh: out of memory for the height field";
        return nullptr;
    }
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertexCount, tris, triangleCount,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, vertexCount, tris, areas.data(), triangleCount,
                              *st.Solid, cfg.walkableClimb)) {
        error = "navigation mesh: the geometry could not be rasterized";
        return nullptr;
    }
    // The filters change the walkable marks on the solid field, so they have to run before the
    // compact field is built from it. This first one lets agents step over low obstacles such as
    // kerbs; the next two drop ledges and places too low to stand in.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *st.Solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *st.Solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *st.Solid);

    st.Compact = rcAllocCompactHeightfield();
    st.Contours = rcAllocContourSet();
    st.Poly = rcAllocPolyMesh();
    st.Detail = rcAllocPolyMeshDetail();
    if (st.Compact == nullptr || st.Contours == nullptr || st.Poly == nullptr ||
        st.Detail == nullptr) {
        error = "navigation mesh: out of memory";
        return nullptr;
    }
    // Each stage fails only for want of memory or with nothing walkable left: an empty mesh.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *st.Solid,
                                   *st.Compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *st.Compact) ||
        !rcBuildDistanceField(&ctx, *st.Compact) ||
        !rcBuildRegions(&ctx, *st.Compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&ctx, *st.Compact, cfg.maxSimplificationError, cfg.maxEdgeLen,
                         *st.Contours) ||
        !rcBuildPolyMesh(&ctx, *st.Contours, cfg.maxVertsPerPoly, *st.Poly) ||
        st.Poly->npolys == 0 ||
        !rcBuildPolyMeshDetail(&ctx, *st.Poly, *st.Compact, cfg.detailSampleDist,
                               cfg.detailSampleMaxError, *st.Detail)) {
        return empty();
    }
    const PolySet all = AllPolys(*st.Poly, *st.Detail);
    // Built in full even when seeds will cut it down, because finding the polygon under a seed
    // takes a working query.
    auto full = MakeDetour(*st.Poly, *st.Detail, all, s);
    if (seeds.empty() || full->Mesh == nullptr) {
        return std::unique_ptr<NavMesh>(new NavMesh(std::move(full), s));
    }
    const std::vector<char> keep = Reachable(*full, all, st.Poly->nvp, seeds);
    const PolySet kept = KeptPolys(all, keep, st.Poly->nvp);
    // Nothing was dropped, so the mesh already built is used and a second build is saved.
    if (kept.Count == all.Count) {
        return std::unique_ptr<NavMesh>(new NavMesh(std::move(full), s));
    }
    return std::unique_ptr<NavMesh>(new NavMesh(MakeDetour(*st.Poly, *st.Detail, kept, s), s));
}

namespace {

// Detour asks a plain function for its random numbers: it reads the generator of the query
// in progress, which this slot names only for the length of that call.
thread_local std::mt19937_64* t_generator = nullptr;

// Shifting 64 bits right by 40 leaves 24, which a float holds exactly. 8388608 becomes 0.5, and
// the largest value, 16777215, stays just below 1.
float DrawFromGenerator() {
    // 24 high bits: a float in [0, 1) that the same generator state always gives.
    return static_cast<float>((*t_generator)() >> 40) * (1.0f / 16777216.0f);
}

dtQueryFilter WalkableFilter() {
    dtQueryFilter filter;
    filter.setIncludeFlags(detail::kWalkableFlag);
    return filter;
}

}  // namespace

std::optional<glm::vec3> NavMesh::NearestPoint(const glm::vec3& point, float maxDistance) const {
    if (_data->Query == nullptr || !(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    const dtQueryFilter filter = WalkableFilter();
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    glm::vec3 nearest(0.0f);
    _data->Query->findNearestPoly(&point.x, extents, &filter, &ref, &nearest.x);
    if (ref == 0) {
        return std::nullopt;
    }
    const glm::vec3 d = nearest - point;
    // The search covers a box, whose corners lie farther away than maxDistance. With a limit of 1,
    // a point offset by 0.9 on two axes gives 1.62 > 1 and is refused.
    if (d.x * d.x + d.y * d.y + d.z * d.z > maxDistance * maxDistance) {
        return std::nullopt;
    }
    return nearest;
}

// Snaps the centre to the mesh, then lets Detour pick among the polygons its circle touches and
// can reach from there. The circle limits the polygons, not the point, so the result may lie
// somewhat outside the radius.
std::optional<glm::vec3> NavMesh::RandomPointAround(const glm::vec3& center, float radius,
                                                    std::mt19937_64& generator) const {
    if (_data->Query == nullptr || !(radius > 0.0f)) {
        return std::nullopt;
    }
    const dtQueryFilter filter = WalkableFilter();
    const float extents[3] = {radius, radius, radius};
    dtPolyRef start = 0;
    float nearest[3];
    _data->Query->findNearestPoly(&center.x, extents, &filter, &start, nearest);
    if (start == 0) {
        return std::nullopt;
    }
    dtPolyRef ref = 0;
    glm::vec3 point(0.0f);
    // The old value is put back after the call, so the slot never keeps pointing at a generator
    // whose owner may be gone. Being thread_local, it keeps queries on different threads from
    // sharing a generator.
    std::mt19937_64* const previous = std::exchange(t_generator, &generator);
    const dtStatus status = _data->Query->findRandomPointAroundCircle(
        start, nearest, radius, &filter, &DrawFromGenerator, &ref, &point.x);
    t_generator = previous;
    if (dtStatusFailed(status) || ref == 0) {
        return std::nullopt;
    }
    return point;
}

std::optional<glm::vec3> NavMesh::ReachablePoint(const glm::vec3& from,
                                                 const glm::vec3& target) const {
    if (_data->Query == nullptr) {
        return std::nullopt;
    }
    const dtQueryFilter filter = WalkableFilter();
    // The start is searched for only within about the agent's own size, so that an agent standing
    // off the mesh gets nullopt instead of a path from some distant polygon.
    const float agentReach[3] = {_settings.AgentRadius * 2.0f + _settings.CellSize,
                                 _settings.AgentHeight,
                                 _settings.AgentRadius * 2.0f + _settings.CellSize};
    dtPolyRef start = 0;
    glm::vec3 startPoint(0.0f);
    _data->Query->findNearestPoly(&from.x, agentReach, &filter, &start, &startPoint.x);
    if (start == 0) {
        return std::nullopt;
    }
    // The target may sit far from any walkable polygon (on a block whose top was dropped):
    // widen the search until some polygon is found.
    dtPolyRef end = 0;
    glm::vec3 endPoint(0.0f);
    for (float reach = 2.0f; end == 0 && reach <= 256.0f; reach *= 4.0f) {
        const float extents[3] = {reach, reach, reach};
        _data->Query->findNearestPoly(&target.x, extents, &filter, &end, &endPoint.x);
    }
    // With nowhere to go the answer is the agent's own place on the mesh, so once a start is found
    // the caller gets a point.
    if (end == 0) {
        return startPoint;
    }
    std::array<dtPolyRef, kMaxPath> path{};
    int count = 0;
    _data->Query->findPath(start, end, &startPoint.x, &endPoint.x, &filter, path.data(), &count,
                           kMaxPath);
    if (count == 0) {
        return startPoint;
    }
    // findPath gives a partial path when the goal is cut off, so only a last polygon equal to end
    // proves that the target's point can be reached.
    if (path[count - 1] == end) {
        return endPoint;
    }
    glm::vec3 closest(0.0f);
    // The path stopped short, either at the polygon nearest the goal or at kMaxPath polygons, and
    // the answer is the point of that last polygon closest to the target.
    if (dtStatusFailed(
            _data->Query->closestPointOnPoly(path[count - 1], &target.x, &closest.x, nullptr))) {
        return startPoint;
    }
    return closest;
}

}  // namespace Engine
