// Transform hierarchy: world pose from local poses, reparenting with and without keeping it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace {
using namespace Engine;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b) {
    // The tolerance is absolute and taken per axis, so 6 against 6.00005 passes and 6 against
    // 6.001 fails. A NaN on either side fails too, since no comparison with NaN holds.
    if (glm::all(glm::epsilonEqual(a, b, 1e-4f))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// Members are built in the order they are declared: the runtime has to stand before the first
// Create call, and the parent before the child that is hung under it. GoogleTest makes a new
// fixture for each test, so no pose or link carries over from one to the next.
struct TransformTest : ::testing::Test {
    Runtime runtime;
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.GetTransform());
    Transform& p = parent.GetTransform();
    Transform& c = child.GetTransform();
};

// The child's local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0), then moved by the
// parent to (10, 2, 0). Another order of the three steps would give another point.
TEST_F(TransformTest, WorldPoseComposesParentTranslationRotationAndScale) {
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 0, 90});  // x axis turns into y
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Near(c.Position(), {10, 2, 0}));
    EXPECT_TRUE(Near(c.LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(p.InverseTransformPoint(c.Position()), {1, 0, 0}));
    // This is the parent's own world position, so the local position worked back from it has to be
    // zero.
    c.SetPosition({10, 0, 0});
    EXPECT_TRUE(Near(c.LocalPosition(), {0, 0, 0}));
    // A direction takes the rotation only: the parent's scale of 2 must not stretch it and its
    // translation must not move it.
    EXPECT_TRUE(Near(c.TransformDirection({1, 0, 0}), {0, 1, 0}));
}

// One chain of moves, each starting from the pose the last one left. The child begins at world (5,
// 5, 0) + (1, 0, 0) = (6, 5, 0).
TEST_F(TransformTest, ReparentingKeepsWorldPoseOrLocalPoseAsAsked) {
    p.SetLocalPosition({5, 5, 0});
    c.SetLocalPosition({1, 0, 0});
    GameObject& other = GameObject::Create("other");
    other.GetTransform().SetLocalPosition({-3, 0, 0});

    // Keeping the world pose rewrites the local one: (6, 5, 0) seen from a parent at (-3, 0, 0) is
    // (9, 5, 0), the value looked for after the next move.
    c.SetParent(&other.GetTransform(), true);
    EXPECT_TRUE(Near(c.Position(), {6, 5, 0}));
    EXPECT_EQ(p.ChildCount(), 0);
    EXPECT_EQ(other.GetTransform().ChildCount(), 1);

    // Keeping the local pose lets the object jump: (9, 5, 0) under a parent at (5, 5, 0) lands at
    // world (14, 10, 0).
    c.SetParent(&p, false);
    EXPECT_TRUE(Near(c.LocalPosition(), {9, 5, 0}));
    EXPECT_EQ(p.Find("child"), &c);

    // Without the second argument the world pose is kept. Had the local one been kept, the child
    // would now be at (9, 5, 0).
    c.SetParent(nullptr);
    EXPECT_TRUE(Near(c.Position(), {14, 10, 0}));
    // The three roots are the parent, the other object and the child, which has just become one.
    EXPECT_EQ(SceneManager::ActiveScene().RootObjects().size(), 3u);
}

// The world matrix and pose are kept between calls: after any change at or above the object
// they must be the products of the local ones up the chain again, as when worked out afresh.
TEST_F(TransformTest, TheKeptWorldMatrixFollowsEveryChangeAtOrAboveTheObject) {
    GameObject& grandchild = GameObject::Create("grandchild", &c);
    GameObject& other = GameObject::Create("other");
    Transform& g = grandchild.GetTransform();
    Transform& o = other.GetTransform();
    o.SetLocalPosition({-5, 3, 0});
    // Each change works on the same objects and none is undone, so a case starts from what the
    // earlier ones left. Moving or adding a case therefore alters the poses the later ones are
    // tried on.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"parent moved",
         [&] {
             p.SetLocalPosition({4, 0, 1});
         }},
        {"parent turned",
         [&] {
             p.SetLocalEulerAngles({0, 0, 30});
         }},
        {"parent turned by quaternion",
         [&] {
             p.SetLocalRotation(glm::quat({0.1f, 0.2f, 0.3f}));
         }},
        {"parent scaled",
         [&] {
             // The scale is uneven on purpose of the check: with equal factors, a mix-up between
             // axes would not show.
             p.SetLocalScale({2, 3, 1});
         }},
        {"parent placed in the world",
         [&] {
             p.SetPosition({7, 7, 0});
         }},
        {"parent turned in the world",
         [&] {
             p.SetRotation(glm::quat({0.0f, 0.0f, 1.0f}));
         }},
        {"own pose changed",
         [&] {
             g.SetLocalPosition({0, 2, 0});
         }},
        {"moved under another object, local pose kept", [&] { c.SetParent(&o, false); }},
        {"moved under another object, world pose kept", [&] { c.SetParent(&o, true); }},
        {"moved to the root", [&] { c.SetParent(nullptr, false); }},
        {"parent's pose restored as it was saved",
         [&] {
             p.RestoreLocalPose({3, 1, 0}, glm::quat({0.0f, 0.0f, 0.5f}));
         }},
        {"moved back, then the new parent moved",
         [&] {
             c.SetParent(&p, false);
             p.SetLocalPosition({-1, -1, 0});
         }},
    };
    c.SetLocalPosition({1, 0, 0});
    g.SetLocalPosition({0, 1, 0});
    for (const Case& k : cases) {
        (void)g.LocalToWorldMatrix();  // kept before the change
        // Because the matrix was asked for just before, a change that fails to mark it as out of
        // date leaves the old value to be returned below.
        k.change();
        glm::mat4 expected = g.LocalMatrix();
        glm::quat rotation = g.LocalRotation();
        glm::vec3 scale = g.LocalScale();
        // Each ancestor is multiplied on the left, which for three levels gives p * c * g;
        // matrices and quaternions do not commute, so the side matters. After the first case the
        // translation is (4, 0, 1) + (1, 0, 0) + (0, 1, 0) = (5, 1, 1). Rotation and scale are
        // carried up on their own, since uneven scale mixed with turns can shear a matrix and they
        // could not be read back from it.
        for (const Transform* t = g.Parent(); t != nullptr; t = t->Parent()) {
            expected = t->LocalMatrix() * expected;
            rotation = t->LocalRotation() * rotation;
            scale = t->LocalScale() * scale;
        }
        // Columns 0 to 2 hold the turned and scaled axes and column 3 the translation. The bottom
        // row is left out by the cast to vec3.
        for (int col = 0; col < 4; ++col) {
            EXPECT_TRUE(Near(glm::vec3(g.LocalToWorldMatrix()[col]), glm::vec3(expected[col])))
                << k.name << ", column " << col;
        }
        EXPECT_TRUE(Near(g.Position(), glm::vec3(expected[3]))) << k.name;
        // The effect on a vector is compared, not the quaternions, because q and -q are the same
        // rotation. The vector lies off the main axes, so a wrong turn about x, y or z moves it.
        EXPECT_TRUE(Near(g.Rotation() * glm::vec3(1, 2, 3), rotation * glm::vec3(1, 2, 3)))
            << k.name;
        EXPECT_TRUE(Near(g.LossyScale(), scale)) << k.name;
    }
}

// The call must be refused and leave both links as they were. If it went through, the parent links
// would form a ring and a walk up the chain, like the one in the test above, would not end.
TEST_F(TransformTest, CannotBecomeItsOwnDescendant) {
    p.SetParent(&c);
    EXPECT_EQ(p.Parent(), nullptr);
    EXPECT_EQ(c.Parent(), &p);
}

TEST_F(TransformTest, ParentingUnderAnInactiveObjectDisablesAndBack) {
    // An empty behaviour is enough, as only its enabled state is read.
    struct Flag : Behaviour {};
    GameObject& hidden = GameObject::Create("hidden");
    hidden.SetActive(false);
    auto& flag = child.AddComponent<Flag>();
    EXPECT_TRUE(flag.IsActiveAndEnabled());
    c.SetParent(&hidden.GetTransform());
    // Neither the child nor the flag was switched off itself; their state follows from the
    // inactive object above them. That is why moving back under an active parent is enough to
    // bring the flag back, with no call to SetActive.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_FALSE(flag.IsActiveAndEnabled());
    c.SetParent(&p);
    EXPECT_TRUE(flag.IsActiveAndEnabled());
}

}  // namespace
