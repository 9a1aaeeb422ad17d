// 2D queries: line tests into a fixed buffer, layer masks, shapes following their transforms.
#include "engine/physics/physics_2d.h"

#include <gtest/gtest.h>

#include <array>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/collider_2d_shapes.h"

namespace {
using namespace Engine;

// Places colliders in a live runtime and asks Physics2D, or a collider itself, what lies on a line
// or at a point. Queries fill a buffer owned by the caller and return how many entries they wrote.
// Most tests change a transform or an enabled state and query again straight away, without running
// a frame, so they also prove that queries see such changes immediately. Circle makes the usual
// test object, and hits is the shared buffer, with more room than these scenes need.
class Physics2DTest : public ::testing::Test {
protected:
    CircleCollider2D& Circle(const char* name, glm::vec2 at, float radius, int layer = 0) {
        GameObject& go = GameObject::Create(name);
        go.GetTransform().SetLocalPosition({at, 0.0f});
        auto& c = go.AddComponent<CircleCollider2D>();
        c.SetRadius(radius);
        c.SetLayer(layer);
        return c;
    }
    static const char* NameOf(const RaycastHit2D& hit) {
        // An empty slot reads as "-", so a missing hit fails the comparison instead of being
        // followed to a collider it does not have.
        return hit ? hit.Collider->GetGameObject().Name().c_str() : "-";
    }
    Runtime runtime;
    std::array<RaycastHit2D, 16> hits{};
};

TEST_F(Physics2DTest, ALineReportsEveryColliderOnItNearestFirst) {
    // The far circle is made first, so the expected order cannot come from the order of creation.
    Circle("far", {8.0f, 0.0f}, 1.0f);
    Circle("near", {3.0f, 0.0f}, 1.0f);
    Circle("off", {5.0f, 4.0f}, 1.0f);
    const int n = Physics2D::Linecast({0.0f, 0.0f}, {10.0f, 0.0f}, LayerMask::All(), hits);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(NameOf(hits[0]), "near");
    EXPECT_NEAR(hits[0].Distance, 2.0f, 1e-3f);
    // The near circle covers x from 2 to 4. The line enters at 2, a fifth of its length of 10, and
    // the normal there points back toward the start.
    EXPECT_NEAR(hits[0].Fraction, 0.2f, 1e-3f);
    EXPECT_NEAR(hits[0].Point.x, 2.0f, 1e-3f);
    EXPECT_NEAR(hits[0].Normal.x, -1.0f, 1e-3f);
    EXPECT_STREQ(NameOf(hits[1]), "far");
    // Slots past the count are empty.
    EXPECT_FALSE(hits[2]);
}

// A button shown, hidden and shown again in the same place (a region offered for sale twice).
TEST_F(Physics2DTest, AColliderEnabledAgainIsFoundWhereItStands) {
    CircleCollider2D& button = Circle("button", {3.0f, 2.0f}, 0.5f);
    ASSERT_TRUE(button.OverlapPoint({3.0f, 2.0f}));
    for (int round = 0; round < 2; ++round) {
        button.GetGameObject().SetActive(false);
        EXPECT_FALSE(button.OverlapPoint({3.0f, 2.0f}));
        button.GetGameObject().SetActive(true);
        EXPECT_TRUE(button.OverlapPoint({3.0f, 2.0f})) << "round " << round;
        // The origin is tested as well, so a shape put back at (0, 0) instead of at its object
        // would be noticed.
        EXPECT_FALSE(button.OverlapPoint({0.0f, 0.0f})) << "round " << round;
        const int n = Physics2D::Linecast({0.0f, 2.0f}, {5.0f, 2.0f}, LayerMask::All(), hits);
        ASSERT_EQ(n, 1) << "round " << round;
        EXPECT_STREQ(NameOf(hits[0]), "button");
    }
}

TEST_F(Physics2DTest, TheLayerMaskFiltersAndTheStartInsideAColliderCounts) {
    Circle("source", {0.0f, 0.0f}, 0.5f, 3);
    Circle("city", {4.0f, 0.0f}, 0.5f, 8);
    Circle("road", {2.0f, 0.0f}, 0.5f, 9);
    // The line also crosses the source and the road, but their layers 3 and 9 are not in the mask.
    int n = Physics2D::Linecast({0.0f, 0.0f}, {5.0f, 0.0f}, LayerMask::Of({8}), hits);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(NameOf(hits[0]), "city");
    n = Physics2D::Linecast({0.0f, 0.0f}, {5.0f, 0.0f}, LayerMask::Of({3, 8}), hits);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(NameOf(hits[0]), "source");
    // The line starts at the centre of the source, so that hit has a distance of 0 and sorts
    // first.
    EXPECT_EQ(hits[0].Distance, 0.0f);
    Physics2D::SetQueriesStartInColliders(false);
    n = Physics2D::Linecast({0.0f, 0.0f}, {5.0f, 0.0f}, LayerMask::Of({3, 8}), hits);
    // The setting is static and would leak into later tests, so it is switched back before the
    // result is checked.
    Physics2D::SetQueriesStartInColliders(true);
    EXPECT_EQ(n, 1);
}

TEST_F(Physics2DTest, ASmallBufferKeepsTheNearestAndClearsTheRest) {
    for (int i = 0; i < 6; ++i) {
        // Centres run from x = 10 down to 5, so the nearest come last and cannot be found by
        // stopping once the buffer is full.
        Circle("c", {static_cast<float>(10 - i), 0.0f}, 0.25f);
    }
    std::array<RaycastHit2D, 3> small{};
    const int n = Physics2D::Linecast({0.0f, 0.0f}, {20.0f, 0.0f}, LayerMask::All(), small);
    ASSERT_EQ(n, 3);
    // The nearest centres are 5, 6 and 7, and each is entered one radius of 0.25 earlier.
    EXPECT_NEAR(small[0].Point.x, 4.75f, 1e-3f);
    EXPECT_NEAR(small[1].Point.x, 5.75f, 1e-3f);
    EXPECT_NEAR(small[2].Point.x, 6.75f, 1e-3f);
    // A later query with fewer hits leaves no old ones behind.
    EXPECT_EQ(Physics2D::Linecast({0.0f, 1.0f}, {20.0f, 1.0f}, LayerMask::All(), small), 0);
    EXPECT_FALSE(small[0]);
}

TEST_F(Physics2DTest, CollidersFollowTheirTransformAndEnabledState) {
    CircleCollider2D& c = Circle("moving", {3.0f, 0.0f}, 0.5f);
    EXPECT_TRUE(Physics2D::Linecast({0.0f, 0.0f}, {5.0f, 0.0f}));
    c.GetTransform().SetLocalPosition({3.0f, 2.0f, 0.0f});
    // Moved up by 2, the circle reaches down to y = 1.5 and misses the line.
    EXPECT_FALSE(Physics2D::Linecast({0.0f, 0.0f}, {5.0f, 0.0f}));
    c.GetTransform().SetLocalScale({5.0f, 5.0f, 1.0f});  // radius 2.5 reaches the line
    EXPECT_TRUE(Physics2D::Linecast({0.0f, 0.0f}, {5.0f, 0.0f}));
    c.SetEnabled(false);
    EXPECT_FALSE(Physics2D::Linecast({0.0f, 0.0f}, {5.0f, 0.0f}));
    c.SetEnabled(true);
    c.GetGameObject().SetActive(false);
    EXPECT_FALSE(Physics2D::Linecast({0.0f, 0.0f}, {5.0f, 0.0f}));
    c.GetGameObject().SetActive(true);
    Object::Destroy(&c.GetGameObject());
    // Destroying takes effect by the end of the step, which is why this change needs one and the
    // others above do not.
    runtime.Step();
    EXPECT_FALSE(Physics2D::Linecast({0.0f, 0.0f}, {5.0f, 0.0f}));
}

TEST_F(Physics2DTest, BoxesRotateAndConcavePolygonsHaveTheirNotch) {
    GameObject& boxObject = GameObject::Create("box");
    auto& box = boxObject.AddComponent<BoxCollider2D>();
    box.SetSize({4.0f, 0.2f});
    EXPECT_TRUE(box.OverlapPoint({1.9f, 0.0f}));
    boxObject.GetTransform().SetLocalRotation(
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    // The box reaches 2 units to each side along x but 0.1 along y. After the quarter turn those
    // swap, and so do the answers for the two points.
    EXPECT_FALSE(box.OverlapPoint({1.9f, 0.0f}));
    EXPECT_TRUE(box.OverlapPoint({0.0f, 1.9f}));

    GameObject& l = GameObject::Create("L");
    l.GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    auto& poly = l.AddComponent<PolygonCollider2D>();
    // An L in local coordinates, with an upright arm and a foot that are each 1 wide. The object
    // stands at x = 10, so world points are shifted by that much.
    ASSERT_TRUE(poly.SetPoints({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}));
    EXPECT_TRUE(poly.OverlapPoint({10.5f, 3.0f}));
    // Local (3, 3) lies in the notch, which a convex hull without its corner cut away would partly
    // cover; local (0.5, 3) above is in the upright arm.
    EXPECT_FALSE(poly.OverlapPoint({13.0f, 3.0f}));
    // One hit per collider, although the polygon is made of pieces.
    const int n = Physics2D::Linecast({9.0f, 0.5f}, {15.0f, 0.5f}, LayerMask::All(), hits);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(hits[0].Point.x, 10.0f, 1e-3f);
}

TEST_F(Physics2DTest, OverlapPointListsContainingCollidersNearestToTheViewerFirst) {
    CircleCollider2D& back = Circle("back", {0.0f, 0.0f}, 1.0f);
    // Circle places everything at z 0, so the depth is set afterwards. The viewer looks along
    // positive z, so the smaller z is nearer.
    back.GetTransform().SetLocalPosition({0.0f, 0.0f, 2.0f});
    CircleCollider2D& front = Circle("front", {0.5f, 0.0f}, 1.0f);
    front.GetTransform().SetLocalPosition({0.5f, 0.0f, -1.0f});
    Circle("elsewhere", {5.0f, 0.0f}, 1.0f);
    std::array<Collider2D*, 4> found{};
    // The point is 0.2 from the back centre and 0.3 from the front one, inside both. Back was made
    // first and still has to come second.
    ASSERT_EQ(Physics2D::OverlapPointAll({0.2f, 0.0f}, LayerMask::All(), found), 2);
    EXPECT_EQ(found[0], &front);
    EXPECT_EQ(found[1], &back);
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.0f}), &front);
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.0f}, LayerMask::Of({4})), nullptr);
}

}  // namespace
