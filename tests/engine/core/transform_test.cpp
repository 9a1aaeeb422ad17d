// Transform hierarchy: world pose from local poses, reparenting with and without keeping it.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace {
using namespace Engine;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b) {
    // Compared by component with a tolerance, because rotations in float leave small rounding
    // errors: a quarter turn need not give an exact 0. A failure prints both vectors.
    if (glm::all(glm::epsilonEqual(a, b, 1e-4f))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// Members are initialised in the order declared, and this order matters: the Runtime has to exist
// before objects are created, and the parent before the child that takes its transform.
struct TransformTest : ::testing::Test {
    Runtime runtime;
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.GetTransform());
    Transform& p = parent.GetTransform();
    Transform& c = child.GetTransform();
};

TEST_F(TransformTest, WorldPoseComposesParentTranslationRotationAndScale) {
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 0, 90});  // x axis turns into y
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1, 0, 0) grows to (2, 0, 0), turns to (0, 2, 0) and
    // moves to (10, 2, 0).
    EXPECT_TRUE(Near(c.Position(), {10, 2, 0}));
    EXPECT_TRUE(Near(c.LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(p.InverseTransformPoint(c.Position()), {1, 0, 0}));
    c.SetPosition({10, 0, 0});
    EXPECT_TRUE(Near(c.LocalPosition(), {0, 0, 0}));
    // A direction is only rotated: the parent's position and its scale of 2 leave the length at 1.
    EXPECT_TRUE(Near(c.TransformDirection({1, 0, 0}), {0, 1, 0}));
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseOrLocalPoseAsAsked) {
    p.SetLocalPosition({5, 5, 0});
    c.SetLocalPosition({1, 0, 0});
    GameObject& other = GameObject::Create("other");
    other.GetTransform().SetLocalPosition({-3, 0, 0});

    c.SetParent(&other.GetTransform(), true);
    // The world position stays at (5 + 1, 5, 0), so the local one becomes 6 - (-3) = 9 and 5 under
    // the new parent.
    EXPECT_TRUE(Near(c.Position(), {6, 5, 0}));
    EXPECT_EQ(p.ChildCount(), 0);
    EXPECT_EQ(other.GetTransform().ChildCount(), 1);

    // With false the local (9, 5, 0) is kept instead, and the child jumps in the world to (14, 10,
    // 0).
    c.SetParent(&p, false);
    EXPECT_TRUE(Near(c.LocalPosition(), {9, 5, 0}));
    EXPECT_EQ(p.Find("child"), &c);

    // No parent makes it a root, and leaving out the flag keeps the world pose. The roots are now
    // parent, other and child.
    c.SetParent(nullptr);
    EXPECT_TRUE(Near(c.Position(), {14, 10, 0}));
    EXPECT_EQ(SceneManager::ActiveScene().RootObjects().size(), 3u);
}

TEST_F(TransformTest, CannotBecomeItsOwnDescendant) {
    // The request would close a loop, so it is refused and both links stay as they were.
    p.SetParent(&c);
    EXPECT_EQ(p.Parent(), nullptr);
    EXPECT_EQ(c.Parent(), &p);
}

TEST_F(TransformTest, ParentingUnderAnInactiveObjectDisablesAndBack) {
    struct Flag : Behaviour {};
    GameObject& hidden = GameObject::Create("hidden");
    hidden.SetActive(false);
    auto& flag = child.AddComponent<Flag>();
    EXPECT_TRUE(flag.IsActiveAndEnabled());
    // The child's own active flag is never touched; its new place under an inactive object is
    // enough to disable the component, and moving back enables it.
    c.SetParent(&hidden.GetTransform());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_FALSE(flag.IsActiveAndEnabled());
    c.SetParent(&p);
    EXPECT_TRUE(flag.IsActiveAndEnabled());
}

}  // namespace
