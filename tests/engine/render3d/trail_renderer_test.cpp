// TrailRenderer's points: left by distance moved, gone after their time, none while not
// emitting, none across a respawn.
#include "engine/render3d/trail_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace {
using namespace Engine;

struct TrailRendererTest : ::testing::Test {
    Runtime runtime;
    GameObject& go = GameObject::Create("comet");
    TrailRenderer& trail = go.AddComponent<TrailRenderer>();
    // Moves `step` along x each frame for `frames` frames.
    void Move(int frames, float step) {
        for (int i = 0; i < frames; ++i) {
            const glm::vec3 p = go.GetTransform().LocalPosition();
            go.GetTransform().SetLocalPosition(p + glm::vec3(step, 0.0f, 0.0f));
            runtime.Step();
        }
    }
};

TEST_F(TrailRendererTest, PointsFollowTheDistanceMovedAndLastTheirTime) {
    trail.Time = 1.0f;
    trail.MinVertexDistance = 0.1f;
    const struct {
        const char* name;
        int frames;
        float step;
        int expected;  // points after the move
    } cases[] = {
        {"a point each frame when moving farther than the distance", 30, 0.2f, 30},
        {"every other frame when moving a little over half of it", 30, 0.06f, 30 + 15},
        {"none when still, the old ones going after a second", 70, 0.0f, 0},
    };
    for (const auto& c : cases) {
        Move(c.frames, c.step);
        EXPECT_NEAR(trail.PositionCount(), c.expected, 1) << c.name;
    }
    // Oldest first, the last one where the object was.
    Move(10, 0.2f);
    ASSERT_GE(trail.PositionCount(), 2);
    EXPECT_LT(trail.GetPosition(0).x, trail.GetPosition(trail.PositionCount() - 1).x);
    EXPECT_FLOAT_EQ(trail.GetPosition(trail.PositionCount() - 1).x, go.GetTransform().Position().x);
}

TEST_F(TrailRendererTest, NotEmittingClearingAndRespawningLeaveNoPoints) {
    trail.Time = 10.0f;
    Move(10, 0.5f);
    const int before = trail.PositionCount();
    trail.Emitting = false;
    Move(10, 0.5f);
    EXPECT_EQ(trail.PositionCount(), before);
    trail.Clear();
    EXPECT_EQ(trail.PositionCount(), 0);
    trail.Emitting = true;
    Move(5, 0.5f);
    EXPECT_EQ(trail.PositionCount(), 5);
    // Back from a pool somewhere else: no ribbon to the old place.
    go.SetActive(false);
    go.GetTransform().SetLocalPosition({100.0f, 0.0f, 0.0f});
    go.SetActive(true);
    EXPECT_EQ(trail.PositionCount(), 0);
}

}  // namespace
