// Navigation meshes: what is kept, what is dropped, and the queries over them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/navigation/nav_mesh.h"
#include "tests/engine/navigation/nav_test_level.h"

namespace {
using namespace Engine;

// Builds navigation meshes from the shared test level and from hand-made bad input, then checks
// which polygons are kept and what the point queries answer. With no seeds everything walkable
// stays; with seeds, an area stays if it connects to one of them. The helper reports a failed
// build with its error text but still returns the null pointer, so its callers assert on the mesh
// before they query it.
std::unique_ptr<NavMesh> BuildLevel(std::vector<glm::vec3> seeds) {
    std::string error;
    auto mesh = NavMesh::Build(NavTestLevel::Geometry(), seeds, NavMeshSettings{}, error);
    EXPECT_NE(mesh, nullptr) << error;
    return mesh;
}

TEST(NavMesh, PolygonsNoSeedReachesAreDropped) {
    const auto all = BuildLevel({});
    const auto fromFloor = BuildLevel({NavTestLevel::kSpawn});
    const auto fromBoth = BuildLevel({NavTestLevel::kSpawn, NavTestLevel::kIslandTop});
    ASSERT_TRUE(all && fromFloor && fromBoth);
    // Strictly fewer both times: the island adds polygons to the floor's, and the block's top,
    // which neither seed reaches, adds more again.
    EXPECT_LT(fromFloor->PolygonCount(), fromBoth->PolygonCount());
    EXPECT_LT(fromBoth->PolygonCount(), all->PolygonCount());

    struct Case {
        const char* Name;
        glm::vec3 Point;
        bool InAll, InFloor, InBoth;
    };
    const std::array<Case, 3> cases = {{
        {"floor", NavTestLevel::kSpawn, true, true, true},
        {"island", NavTestLevel::kIslandTop, true, false, true},
        {"block top", NavTestLevel::kBlockTop, true, false, false},
    }};
    for (const Case& c : cases) {
        // Near enough to stand on, too far for the floor below the block top to count.
        EXPECT_EQ(all->NearestPoint(c.Point, 0.5f).has_value(), c.InAll) << c.Name;
        EXPECT_EQ(fromFloor->NearestPoint(c.Point, 0.5f).has_value(), c.InFloor) << c.Name;
        EXPECT_EQ(fromBoth->NearestPoint(c.Point, 0.5f).has_value(), c.InBoth) << c.Name;
    }
}

TEST(NavMesh, NothingWalkableGivesAnEmptyMeshThatAnswersNothing) {
    NavGeometry wall;  // upright only
    // The two triangles make one upright rectangle in the plane z = 0, 4 wide and 3 high, with no
    // surface to stand on.
    wall.AddTriangle({0, 0, 0}, {0, 3, 0}, {4, 0, 0});
    wall.AddTriangle({4, 0, 0}, {0, 3, 0}, {4, 3, 0});
    std::mt19937_64 generator(1);
    for (const NavGeometry& geometry : {NavGeometry{}, wall}) {
        std::string error;
        const auto mesh = NavMesh::Build(geometry, {}, NavMeshSettings{}, error);
        // Having nothing to walk on is not a failure: the build gives a mesh, and the queries on
        // it come back without a value.
        ASSERT_NE(mesh, nullptr) << error;
        EXPECT_TRUE(mesh->Empty());
        EXPECT_FALSE(mesh->NearestPoint({0, 0, 0}, 100.0f));
        EXPECT_FALSE(mesh->RandomPointAround({0, 0, 0}, 10.0f, generator));
        EXPECT_FALSE(mesh->ReachablePoint({0, 0, 0}, {1, 0, 1}));
    }
}

TEST(NavMesh, UnusableInputIsRefusedWithItsName) {
    struct Case {
        const char* Name;
        NavMeshSettings Settings;
        NavGeometry Geometry;
        const char* Expected;
    };
    NavGeometry badIndex = NavTestLevel::Geometry();
    // Just the last index is spoiled, so the check has to go through the whole list to find it.
    badIndex.Indices.back() = 999;
    NavGeometry notFinite = NavTestLevel::Geometry();
    notFinite.Vertices[3].y = std::nanf("");
    NavMeshSettings zeroCell;
    zeroCell.CellSize = 0.0f;
    NavMeshSettings nanHeight;
    // NaN compares false with everything, so a test for "at or below 0" would let it pass; it has
    // to get the same refusal as a height of 0.
    nanHeight.AgentHeight = std::nanf("");
    NavMeshSettings steep;
    // The limit itself is refused too: the slope must lie strictly below 90.
    steep.AgentMaxSlope = 90.0f;
    const std::vector<Case> cases = {
        {"index", NavMeshSettings{}, badIndex, "index 999 names no vertex"},
        {"vertex", NavMeshSettings{}, notFinite, "vertex 3 is not finite"},
        {"cell size", zeroCell, NavTestLevel::Geometry(), "CellSize must be above 0"},
        {"agent height", nanHeight, NavTestLevel::Geometry(), "AgentHeight must be above 0"},
        {"slope", steep, NavTestLevel::Geometry(), "AgentMaxSlope below 90 degrees"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(NavMesh::Build(c.Geometry, {}, c.Settings, error), nullptr) << c.Name;
        // Looks for a part of the message, so the text around it may change as long as the culprit
        // is named.
        EXPECT_NE(error.find(c.Expected), std::string::npos) << c.Name << ": " << error;
    }
}

TEST(NavMesh, NearestPointIsFoundOnlyWithinTheDistance) {
    // Seeded from the floor alone: the island's edge at x = 16 is two units from the probe at x =
    // 14 and, if kept, could answer in the floor's place.
    const auto mesh = BuildLevel({NavTestLevel::kSpawn});
    ASSERT_TRUE(mesh);
    struct Case {
        glm::vec3 Point;
        float Distance;
        bool Found;
    };
    const std::array<Case, 4> cases = {{
        {{-5.0f, 2.0f, 5.0f}, 2.5f, true},   // two units above the floor
        {{-5.0f, 2.0f, 5.0f}, 1.2f, false},  // the floor is farther than that
        {{14.0f, 0.0f, 0.0f}, 10.0f, true},  // off the edge, within reach of it
        {{14.0f, 0.0f, 0.0f}, 3.0f, false},
    }};
    // The probe at x = 14 is at least 4 units from the floor, which ends at x = 10, so a reach of
    // 3 fails and one of 10 succeeds.
    for (const Case& c : cases) {
        const auto found = mesh->NearestPoint(c.Point, c.Distance);
        ASSERT_EQ(found.has_value(), c.Found) << c.Point.x << " " << c.Distance;
        if (found) {
            EXPECT_LE(glm::distance(*found, c.Point), c.Distance);
            EXPECT_NEAR(found->y, 0.0f, 0.3f);
        }
    }
}

TEST(NavMesh, RandomPointsComeFromTheGeneratorAloneAndStayNear) {
    const auto mesh = BuildLevel({NavTestLevel::kSpawn});
    ASSERT_TRUE(mesh);
    auto draw = [&](uint64_t seed) {
        // A fresh generator for every call, so that two calls with the same seed can differ only
        // through state kept elsewhere.
        std::mt19937_64 generator(seed);
        std::vector<glm::vec3> points;
        for (int i = 0; i < 20; ++i) {
            const auto p = mesh->RandomPointAround({-4.0f, 0.0f, -4.0f}, 3.0f, generator);
            EXPECT_TRUE(p.has_value());
            // A missing point becomes one far away: the list keeps its 20 entries, and the
            // distance check below fails too instead of an empty optional being read.
            points.push_back(p.value_or(glm::vec3(1e9f)));
        }
        return points;
    };
    const auto first = draw(7);
    EXPECT_EQ(first, draw(7));
    EXPECT_NE(first, draw(8));
    for (const glm::vec3& p : first) {
        EXPECT_TRUE(mesh->NearestPoint(p, 0.3f).has_value());
        // Detour draws a polygon touching the circle, then a point inside that polygon.
        EXPECT_LT(glm::distance(p, glm::vec3(-4.0f, 0.0f, -4.0f)), 3.0f + 12.0f);
    }
}

TEST(NavMesh, UnreachableTargetsAreClampedToTheNearestReachablePoint) {
    // The island gets a seed as well, so its polygons exist and the last clamped query fails to
    // arrive for want of a path, not of a target.
    const auto mesh = BuildLevel({NavTestLevel::kSpawn, NavTestLevel::kIslandTop});
    ASSERT_TRUE(mesh);
    // Reachable: the target's own mesh point.
    const auto open = mesh->ReachablePoint(NavTestLevel::kSpawn, {6.0f, 0.0f, 6.0f});
    ASSERT_TRUE(open);
    EXPECT_LT(glm::distance(*open, glm::vec3(6.0f, 0.0f, 6.0f)), 0.3f);
    // The block's top: the floor at its foot, about its half width plus the agent's radius off.
    const auto block = mesh->ReachablePoint(NavTestLevel::kSpawn, NavTestLevel::kBlockTop);
    ASSERT_TRUE(block);
    EXPECT_NEAR(block->y, 0.0f, 0.3f);
    // The larger of the two offsets measures the distance to a square block's sides, whichever
    // side was chosen: the block's face is at 2, and the agent's radius comes on top.
    const float fromAxis = std::max(std::abs(block->x), std::abs(block->z));
    EXPECT_GT(fromAxis, 2.0f);
    EXPECT_LT(fromAxis, 3.5f);
    // The island is kept (a seed is there) but no path leads to it: the floor's edge facing it.
    const auto island = mesh->ReachablePoint(NavTestLevel::kSpawn, NavTestLevel::kIslandTop);
    ASSERT_TRUE(island);
    // The floor ends at x = 10 and the mesh stops short of that, because the agent's centre keeps
    // its radius from the edge.
    EXPECT_GT(island->x, 8.5f);
    EXPECT_LT(island->x, 10.0f);
    // Off the mesh: nothing to start from.
    EXPECT_FALSE(mesh->ReachablePoint({50.0f, 0.0f, 50.0f}, NavTestLevel::kSpawn));
}

}  // namespace
