// The self-running hint gestures: directions used in turn, the figure of eight's shape, the
// hold loop's rhythm, the drag across its bar, and stopping when disabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/ui/tutor/ui_element_tutor_hints.h"

namespace {

using namespace Engine;
using namespace Veltra::UI;

struct HintsTest : ::testing::Test {
    // A bar 600 units wide holding the finger at its left end.
    HintsTest() {
        GameObject& bar = GameObject::Create("Bar");
        bar.AddComponent<RectTransform>().SizeDelta = {600.0f, 100.0f};
        GameObject& f = GameObject::Create("Finger", &bar.GetTransform());
        finger = &f.AddComponent<RectTransform>();
        image = &f.AddComponent<UIImage>();
        holder = &GameObject::Create("Hint");
        holder->SetActive(false);
    }
    void Seconds(double s) { runtime.RunFrames(static_cast<int>(s * 60.0 + 0.5)); }

    Runtime runtime;
    LogCapture log;
    RectTransform* finger = nullptr;
    UIImage* image = nullptr;
    GameObject* holder = nullptr;
};

TEST_F(HintsTest, SwipeDirectionsAreUsedInTurnAtTheSwipeDistance) {
    auto& swipe = holder->AddComponent<UIElementTutorSwipeTo>();
    swipe._swipeDirections = {{1.0f, 0.0f}, {0.0f, 3.0f}};
    swipe._swipeDistance = 100.0f;
    EXPECT_EQ(swipe.NextSwipeOffset(), glm::vec2(100.0f, 0.0f));
    EXPECT_EQ(swipe.NextSwipeOffset(), glm::vec2(0.0f, 100.0f));
    EXPECT_EQ(swipe.NextSwipeOffset(), glm::vec2(100.0f, 0.0f));
}

TEST_F(HintsTest, ASwipeLoopMovesFromItsStartAndComesBackForTheNextDirection) {
    finger->AnchoredPosition = {10.0f, 20.0f};
    auto& swipe = holder->AddComponent<UIElementTutorSwipeTo>();
    swipe._fingerRT = finger;
    swipe._fingerImage1 = image;
    swipe._swipeDirections = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    swipe._swipeDistance = 100.0f;
    holder->SetActive(true);
    EXPECT_FLOAT_EQ(image->Tint.a, 0.0f);
    // Fade 0.5, press 0.2, swipe 0.6 (the release ends at 0.7): the first swipe went right.
    Seconds(0.5 + 0.2 + 0.75 + 0.1);
    EXPECT_NEAR(finger->AnchoredPosition.x, 110.0f, 0.5f);
    EXPECT_NEAR(finger->AnchoredPosition.y, 20.0f, 0.5f);
    EXPECT_FLOAT_EQ(image->Tint.a, 0.0f);
    // After the pause it starts again from the start point, and swipes up.
    Seconds(0.5 + 0.5 + 0.2 + 0.75);
    EXPECT_NEAR(finger->AnchoredPosition.x, 10.0f, 0.5f);
    EXPECT_NEAR(finger->AnchoredPosition.y, 120.0f, 0.5f);
}

TEST_F(HintsTest, TheFigureOfEightReachesItsEndsAndCrossesTheCentreTwicePerCycle) {
    auto& eight = holder->AddComponent<UIElementTutor8>();
    EXPECT_NEAR(eight.PointAt(0.0).x, 282.84f, 0.01f);
    EXPECT_NEAR(eight.PointAt(std::numbers::pi / 2.0).x, -282.84f, 0.01f);  // a = pi
    int crossings = 0;
    glm::vec2 previous = eight.PointAt(0.0);
    const int steps = 4000;
    for (int i = 1; i <= steps; ++i) {
        const glm::vec2 p = eight.PointAt(std::numbers::pi * i / steps);  // one cycle: a = 2 pi
        crossings += (previous.x > 0.0f) != (p.x > 0.0f) ? 1 : 0;
        EXPECT_LE(std::abs(p.x), 282.85f);
        previous = p;
    }
    EXPECT_EQ(crossings, 2);
    // Enabled, it sets the finger on the figure every frame.
    eight._fingerRT = finger;
    holder->SetActive(true);
    runtime.RunFrames(10);
    EXPECT_EQ(finger->AnchoredPosition, eight.PointAt(Time::TimeSinceStart()));
}

TEST_F(HintsTest, TheHoldLoopFadesPressesHoldsAndStopsWhenDisabled) {
    auto& hold = holder->AddComponent<UIElementTutorHoldTo>();
    hold._fingerRT = finger;
    hold._fingerImage1 = image;
    holder->SetActive(true);
    Seconds(0.25);
    EXPECT_NEAR(image->Tint.a, 0.5f, 0.05f);
    Seconds(0.25 + 0.2 + 0.1);  // faded in and pressed
    EXPECT_NEAR(finger->GetTransform().LocalScale().x, 0.7f, 0.01f);
    Seconds(1.0 + 0.1 + 0.5 + 0.1);  // held, released, faded out
    EXPECT_NEAR(finger->GetTransform().LocalScale().x, 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(image->Tint.a, 0.0f);
    Seconds(0.6);  // the next loop fades in again
    EXPECT_GT(image->Tint.a, 0.0f);
    holder->SetActive(false);
    const float alpha = image->Tint.a;
    Seconds(1.0);
    EXPECT_FLOAT_EQ(image->Tint.a, alpha);
}

TEST_F(HintsTest, TheDragGoesToTheRightEndThenTheLeftThenTheMiddle) {
    finger->AnchoredPosition = {300.0f, 0.0f};
    auto& drag = holder->AddComponent<UIElementTutorDragTo>();
    drag._fingerRT = finger;
    holder->SetActive(true);
    // Middle -> right end in 0.375 s, -> left end in 0.75 s, -> middle in 0.375 s, again.
    std::vector<float> xs;
    for (int i = 0; i < 200; ++i) {
        runtime.RunFrames(1);
        xs.push_back(finger->AnchoredPosition.x);
    }
    const auto right = std::find_if(xs.begin(), xs.end(), [](float x) { return x > 599.5f; });
    const auto left = std::find_if(xs.begin(), xs.end(), [](float x) { return x < 0.5f; });
    ASSERT_NE(right, xs.end());
    ASSERT_NE(left, xs.end());
    EXPECT_NEAR(std::distance(xs.begin(), right), 0.375 * 60, 2);
    EXPECT_NEAR(std::distance(right, left), 0.75 * 60, 2);
    // The next cycle reaches the right end again 1.5 s (and a frame per step) after the first.
    const auto again = std::find_if(left, xs.end(), [](float x) { return x > 599.5f; });
    ASSERT_NE(again, xs.end());
    EXPECT_NEAR(std::distance(right, again), 1.5 * 60, 4);
    for (float x : xs) {
        EXPECT_GE(x, -0.01f);
        EXPECT_LE(x, 600.01f);
    }
}

}  // namespace
