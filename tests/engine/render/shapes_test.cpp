// Vector shapes: polygon triangulation and containment, and the painter's soft edges.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/polygon.h"
#include "engine/render/shape_painter.h"

namespace {
using namespace Engine;

// Checks outlines by area and by chosen points, and painting by reading pixels back. The area
// helper adds up a triangle list whose entries index into the outline, three to a triangle, and
// the triangulation test holds that sum against the outline's own area. The painter tests fill
// shapes on a small picture and allow slight slack where coverage or blending rounds.
float TriangleArea(const std::vector<glm::vec2>& p, const std::vector<uint32_t>& t) {
    float sum = 0.0f;
    for (size_t i = 0; i < t.size(); i += 3) {
        const glm::vec2 tri[3] = {p[t[i]], p[t[i + 1]], p[t[i + 2]]};
        // Absolute per triangle, so opposite windings cannot cancel and overlapping triangles
        // raise the sum.
        sum += std::abs(Polygon::SignedArea(tri));
    }
    return sum;
}

TEST(Polygon, TriangulationCoversSimpleOutlinesOfEitherWinding) {
    const std::vector<glm::vec2> arrow = {{0, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 3}, {0, 3}};
    const std::vector<glm::vec2> clockwise(arrow.rbegin(), arrow.rend());
    const std::vector<glm::vec2> star = [] {
        std::vector<glm::vec2> s;
        for (int i = 0; i < 10; ++i) {
            // Alternating radii at steps of 36 degrees give five tips with a concave corner
            // between neighbours.
            const float r = i % 2 == 0 ? 2.0f : 0.8f;
            const float a = 0.6283185f * static_cast<float>(i);
            s.push_back({r * std::cos(a), r * std::sin(a)});
        }
        return s;
    }();
    for (const std::vector<glm::vec2>* outline : {&arrow, &clockwise, &star}) {
        std::vector<uint32_t> triangles;
        ASSERT_TRUE(Polygon::Triangulate(*outline, triangles));
        // A simple outline of n points splits into n - 2 triangles: 12 indices for the arrow, 24
        // for the star.
        EXPECT_EQ(triangles.size(), 3 * (outline->size() - 2));
        EXPECT_NEAR(TriangleArea(*outline, triangles), std::abs(Polygon::SignedArea(*outline)),
                    1e-4f);
    }
}

TEST(Polygon, DegenerateOutlinesAreRefused) {
    std::vector<uint32_t> triangles;
    const std::vector<glm::vec2> two = {{0, 0}, {1, 0}};
    // Enough points, but all on one line, so there is no area to fill.
    const std::vector<glm::vec2> flat = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_FALSE(Polygon::Triangulate(two, triangles));
    EXPECT_FALSE(Polygon::Triangulate(flat, triangles));
}

TEST(Polygon, ContainsFollowsConcaveOutlines) {
    const std::vector<glm::vec2> l = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    EXPECT_TRUE(Polygon::Contains(l, {0.5f, 3.0f}));
    EXPECT_TRUE(Polygon::Contains(l, {3.0f, 0.5f}));
    // Within the bounding box but in the notch of the L, so a box test alone would fail here.
    EXPECT_FALSE(Polygon::Contains(l, {3.0f, 3.0f}));
    EXPECT_FALSE(Polygon::Contains(l, {-0.1f, 0.5f}));
}

TEST(Polygon, RoundedRectangleStaysInsideItsBox) {
    const auto outline = Polygon::RoundedRectangle({4.0f, 2.0f}, 0.5f, 4);
    for (const glm::vec2& p : outline) {
        EXPECT_LE(std::abs(p.x), 2.0f + 1e-5f);
        EXPECT_LE(std::abs(p.y), 1.0f + 1e-5f);
    }
    // Rounding takes (4 - pi) * r * r off the box: 8 - 0.215 = 7.785. Without an absolute value,
    // the sign of the winding counts too.
    EXPECT_NEAR(Polygon::SignedArea(outline), 8.0f - (4.0f - 3.14159f) * 0.25f, 0.05f);
}

TEST(ShapePainter, CirclesAreSolidInsideClearOutsideAndSoftOnTheEdge) {
    ShapePainter painter(21, 21);
    painter.FillCircle({10.5f, 10.5f}, 8.0f, Color(1.0f, 0.0f, 0.0f));
    const Image& image = painter.GetImage();
    EXPECT_EQ(image.AtBottomUp(10, 10), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(image.AtBottomUp(0, 0).a, 0);
    // The pixel whose centre sits on the rim is half covered.
    EXPECT_NEAR(image.AtBottomUp(18, 10).a, 128, 2);
}

TEST(ShapePainter, LaterShapesBlendOverEarlierOnes) {
    ShapePainter painter(4, 4);
    const glm::vec2 all[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    painter.FillPolygon(all, Color(0.0f, 0.0f, 1.0f));
    // Half red over opaque blue leaves 127.5 of each, and alpha stays full: 0.5 + 1 * 0.5 = 1.
    painter.FillPolygon(all, Color(1.0f, 0.0f, 0.0f, 0.5f));
    const Rgba8 p = painter.GetImage().AtBottomUp(1, 1);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.b, 128, 1);
    EXPECT_EQ(p.a, 255);
}

}  // namespace
