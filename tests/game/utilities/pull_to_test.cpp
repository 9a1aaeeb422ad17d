// The pull of a picked item: its arc, its end on the target, following a moving target, and
// its end when an object goes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/storage/json_asset.h"
#include "engine/tasks/routine.h"
#include "game/configs/curves_config.h"
#include "game/utilities/animation_curves/curves.h"
#include "game/utilities/pull_to.h"

namespace {
using namespace Engine;
using Veltra::Utilities::PullTo;

// Runs the pull as a routine on an otherwise empty behaviour and watches the item frame by frame.
// The fixture loads the shipped curves and puts the item at (0, 0.5, 0) and the player at (4, 0,
// 0), so the way along x is 4 units. Each test starts a pull, runs frames and compares the place
// where the item stops, including when the target moves or is destroyed.
class Owner final : public Behaviour {};

// The objects declared below are ready when the constructor body places them, because members are
// initialised first; the runtime is declared ahead of them for the same reason.
struct PullToTest : ::testing::Test {
    PullToTest() {
        Assets::Add(LoadJsonAsset<Veltra::Configs::CurvesConfig>(VELTRA_ASSETS_DIR
                                                                 "/configs/CurvesConfig.json"));
        item.GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
        player.GetTransform().SetPosition({4.0f, 0.0f, 0.0f});
    }
    ~PullToTest() override { Assets::Clear(); }

    Runtime runtime;
    GameObject& item = GameObject::Create("Coin");
    GameObject& player = GameObject::Create("Player");
    Owner& owner = GameObject::Create("Owner").AddComponent<Owner>();
};

TEST_F(PullToTest, ItemRisesToTheArcsTopAndLandsAboveTheTarget) {
    const RoutineHandle pull =
        StartRoutine(owner, PullTo(item.GetTransform(), player.GetTransform(), 0.4f, 1.0f, 1.0f));
    float top = 0.0f;
    float lastX = 0.0f;
    bool xNeverBack = true;
    int frames = 0;
    // The limit of 60 frames ends the loop even if the pull never does.
    while (pull.IsRunning() && frames < 60) {
        runtime.RunFrames(1);
        ++frames;
        const glm::vec3 p = item.GetTransform().Position();
        top = std::max(top, p.y);
        // Once false it stays false, so a single step backwards anywhere on the way is caught.
        xNeverBack = xNeverBack && p.x >= lastX;
        lastX = p.x;
    }
    // 0.4 s is 24 frames; the frame past the end is still applied.
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 27);
    EXPECT_NEAR(top, 2.0f, 0.05f);  // end height 1 (target 0 + offset 1) plus the arc's 1
    EXPECT_TRUE(xNeverBack);
    EXPECT_EQ(item.GetTransform().Position(), glm::vec3(4.0f, 1.0f, 0.0f));
}

TEST_F(PullToTest, TargetMovingSidewaysIsFollowedButTheArcsHeightsAreFixed) {
    const RoutineHandle pull =
        StartRoutine(owner, PullTo(item.GetTransform(), player.GetTransform(), 0.4f, 1.0f, 1.0f));
    runtime.RunFrames(5);
    // The landing height was fixed at the start as 0 + 1, so the rise to 3 is ignored, while the
    // new z of 6 is followed.
    player.GetTransform().SetPosition({4.0f, 3.0f, 6.0f});  // sideways and up
    runtime.RunFrames(40);
    EXPECT_FALSE(pull.IsRunning());
    EXPECT_EQ(item.GetTransform().Position(), glm::vec3(4.0f, 1.0f, 6.0f));
}

TEST_F(PullToTest, ZeroDurationLandsOnTheFirstFrameAndAGoneTargetEndsThePull) {
    const RoutineHandle now =
        StartRoutine(owner, PullTo(item.GetTransform(), player.GetTransform(), 0.0f, 1.0f, 0.5f));
    runtime.RunFrames(2);
    EXPECT_FALSE(now.IsRunning());
    // The landing height is the target's 0 plus the offset of 0.5; the arc adds nothing at the
    // end.
    EXPECT_EQ(item.GetTransform().Position(), glm::vec3(4.0f, 0.5f, 0.0f));

    // Moves the item away again, so that the second pull has a distance to cover.
    item.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    const RoutineHandle cut =
        StartRoutine(owner, PullTo(item.GetTransform(), player.GetTransform(), 1.0f, 1.0f, 0.5f));
    runtime.RunFrames(10);
    // Ten of the 60 frames have passed, so the pull is still under way when its target is
    // destroyed.
    ASSERT_TRUE(cut.IsRunning());
    Object::Destroy(&player);
    runtime.RunFrames(1);  // the player goes at the end of this frame
    const glm::vec3 at = item.GetTransform().Position();
    runtime.RunFrames(3);
    EXPECT_FALSE(cut.IsRunning());
    // The item stays where the pull was cut off and does not jump to the target's last place.
    EXPECT_EQ(item.GetTransform().Position(), at);
}

}  // namespace
