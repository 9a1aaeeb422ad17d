// Region borders traced from small tiled maps: which shared edges are borders, how they are
// linked into lines, and the ring round a region inside another.
#include "game/world/region_borders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {
using namespace Veltra::World;

using Point = std::pair<double, double>;
using Segment = std::pair<Point, Point>;

RegionRecord Region(int id, std::vector<MapPolygon> areas) {
    RegionRecord r;
    r.UniqueID = id;
    for (MapPolygon& polygon : areas) {
        AreaRecord area;
        area.Polygon = std::move(polygon);
        r.Areas.push_back(std::move(area));
    }
    return r;
}

MapPolygon Square(float x, float y) {
    return {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
}

Segment Unordered(Vec2 a, Vec2 b) {
    Point p{a.X, a.Y};
    Point q{b.X, b.Y};
    return p < q ? Segment{p, q} : Segment{q, p};
}

// Every segment of every line, counting repeats.
std::multiset<Segment> Segments(const std::vector<BorderLine>& lines) {
    std::multiset<Segment> out;
    for (const BorderLine& line : lines) {
        const size_t n = line.Points.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            out.insert(Unordered(line.Points[i], line.Points[i + 1]));
        }
        if (line.Closed) {
            out.insert(Unordered(line.Points[n - 1], line.Points[0]));
        }
    }
    return out;
}

// Unit squares, three by two:   C C C
//                               A A B
// `bFirst` lists B before A, so that a line from the coast reaches the branch at (2, 1) from
// the south first.
MapFile ThreeRegions(bool bFirst = false) {
    MapFile map;
    map.Regions.push_back(Region(1, {Square(0, 0), Square(1, 0)}));
    map.Regions.push_back(Region(2, {Square(2, 0)}));
    map.Regions.push_back(Region(3, {Square(0, 1), Square(1, 1), Square(2, 1)}));
    if (bFirst) {
        std::swap(map.Regions[0], map.Regions[1]);
    }
    return map;
}

const BorderLine& Longest(const std::vector<BorderLine>& lines) {
    return *std::max_element(lines.begin(), lines.end(),
                             [](auto& a, auto& b) { return a.Points.size() < b.Points.size(); });
}

TEST(RegionBorders, OnlyEdgesBetweenRegionsAreBordersEachOnceCarriedStraightThroughABranch) {
    for (const bool bFirst : {false, true}) {
        const std::vector<BorderLine> lines = TraceRegionBorders(ThreeRegions(bFirst));
        // A|C along y = 1, A|B along x = 2, B|C along y = 1; the edges inside A and C are not.
        const std::multiset<Segment> expected{
            {{0, 1}, {1, 1}}, {{1, 1}, {2, 1}}, {{2, 0}, {2, 1}}, {{2, 1}, {3, 1}}};
        EXPECT_EQ(Segments(lines), expected) << bFirst;
        // Three borders meet at (2, 1): the two along y = 1 are one line, whichever way the
        // tracing comes; the one from the south ends there and does not turn the corner.
        ASSERT_EQ(lines.size(), 2u) << bFirst;
        const BorderLine& straight = Longest(lines);
        EXPECT_FALSE(straight.Closed);
        ASSERT_EQ(straight.Points.size(), 4u) << bFirst;
        for (const Vec2& p : straight.Points) {
            EXPECT_EQ(p.Y, 1.0) << bFirst;
        }
        EXPECT_EQ(std::min(straight.Points.front().X, straight.Points.back().X), 0.0);
        EXPECT_EQ(std::max(straight.Points.front().X, straight.Points.back().X), 3.0);
    }
}

TEST(RegionBorders, ThinningDropsPointsOnTheLineAndKeepsEndsAndBends) {
    MapFile map = ThreeRegions();
    // Bend the A|C border up at (1, 1) by a little, on both sides of it.
    for (RegionRecord& region : map.Regions) {
        for (AreaRecord& area : region.Areas) {
            for (MapPoint& p : area.Polygon) {
                if (p[0] == 1.0f && p[1] == 1.0f) {
                    p[1] = 1.05f;
                }
            }
        }
    }
    // The line along y = 1: (0, 1) (1, 1.05) (2, 1) (3, 1). (1, 1.05) is 0.05 off the whole
    // line's chord; (2, 1) is 0.025 off the chord from (1, 1.05) to (3, 1).
    const struct {
        double Tolerance;
        size_t Points;
    } cases[] = {{0.0, 4}, {0.01, 4}, {0.03, 3}, {0.1, 2}};
    for (const auto& c : cases) {
        const std::vector<BorderLine> lines = TraceRegionBorders(map, c.Tolerance);
        ASSERT_EQ(lines.size(), 2u);
        const BorderLine& longest = Longest(lines);
        EXPECT_EQ(longest.Points.size(), c.Points) << c.Tolerance;
        const auto front = longest.Points.front();
        const auto back = longest.Points.back();
        EXPECT_EQ(std::min(front.X, back.X), 0.0) << c.Tolerance;
        EXPECT_EQ(std::max(front.X, back.X), 3.0) << c.Tolerance;
    }
}

TEST(RegionBorders, ARegionInsideAnotherIsARing) {
    // D is the middle square of a 3 x 3 block; E's four areas surround it.
    MapFile map;
    map.Regions.push_back(Region(5, {{{0, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 1}},
                                     {{0, 1}, {1, 1}, {1, 2}, {0, 2}},
                                     {{2, 1}, {3, 1}, {3, 2}, {2, 2}},
                                     {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 3}, {0, 3}}}));
    map.Regions.push_back(Region(4, {Square(1, 1)}));
    const std::vector<BorderLine> lines = TraceRegionBorders(map, 0.01);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].Closed);
    EXPECT_EQ(lines[0].Points.size(), 4u);
    const std::multiset<Segment> expected{
        {{1, 1}, {2, 1}}, {{2, 1}, {2, 2}}, {{1, 2}, {2, 2}}, {{1, 1}, {1, 2}}};
    EXPECT_EQ(Segments(lines), expected);
}

TEST(RegionBorders, AMapOfOneRegionHasNone) {
    MapFile map;
    map.Regions.push_back(Region(1, {Square(0, 0), Square(1, 0), Square(0, 1)}));
    EXPECT_TRUE(TraceRegionBorders(map).empty());
}

}  // namespace
