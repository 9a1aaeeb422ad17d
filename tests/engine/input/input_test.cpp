// Input: touch phases over frames, quick taps, finger ids and the multi-touch switch.
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace {
using namespace Engine;

// Feeds touches and mouse buttons straight into Input and reads them back, with no window or
// runtime. Each test drives the frames itself: BeginFrame moves the state on, feeds change it
// within that frame, and the getters show the result at once. Input is static, so it is reset both
// before and after each test.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, ATouchGoesThroughItsPhasesFrameByFrame) {
    Input::BeginFrame();
    Input::FeedTouchDown(900, {10.0f, 20.0f});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
    // The id that callers see is a small number of Input's own, not the 900 that was fed.
    EXPECT_EQ(Input::GetTouch(0).FingerId, 0);

    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Stationary);
    Input::FeedTouchMove(900, {15.0f, 20.0f});
    Input::FeedTouchMove(900, {18.0f, 24.0f});
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Moved);
    // Moves within one frame add up: from (10, 20) by way of (15, 20) to (18, 24) gives (8, 4).
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, glm::vec2(8.0f, 4.0f));

    Input::BeginFrame();
    Input::FeedTouchUp(900, {18.0f, 24.0f});
    ASSERT_EQ(Input::TouchCount(), 1);  // an ended touch is still seen in its last frame
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);

    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameEndsInTheNextFrame) {
    Input::BeginFrame();
    Input::FeedTouchDown(1, {5.0f, 5.0f});
    Input::FeedTouchUp(1, {6.0f, 5.0f});
    ASSERT_EQ(Input::TouchCount(), 1);
    // The release waits, because a touch has one phase per frame and ending it now would hide its
    // beginning.
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).Position, glm::vec2(6.0f, 5.0f));

    Input::BeginFrame();
    Input::FeedMouseButton(MouseButton::Left, true, {1.0f, 1.0f});
    Input::FeedMouseButton(MouseButton::Left, false, {1.0f, 1.0f});
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    // Mouse buttons follow the same rule: press and release in one frame show up in two successive
    // frames.
    EXPECT_FALSE(Input::GetMouseButtonUp(MouseButton::Left));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Left));
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Left));
}

TEST_F(InputTest, FingerIdsAreSmallAndReusedOnceFree) {
    Input::BeginFrame();
    Input::FeedTouchDown(70, {0.0f, 0.0f});
    Input::FeedTouchDown(71, {50.0f, 0.0f});
    EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).FingerId, 1);
    Input::BeginFrame();
    Input::FeedTouchUp(70, {0.0f, 0.0f});
    // Drops the ended touch 70 and so frees its id 0 for the next finger.
    Input::BeginFrame();
    Input::FeedTouchDown(72, {9.0f, 9.0f});
    ASSERT_EQ(Input::TouchCount(), 2);
    // Index and id are different things: the newcomer sits second in the list, after finger 71,
    // but takes over the free id 0.
    EXPECT_EQ(Input::GetTouch(1).FingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).Position, glm::vec2(9.0f, 9.0f));
}

TEST_F(InputTest, WithMultiTouchOffOnlyOneFingerIsSeen) {
    Input::SetMultiTouchEnabled(false);
    Input::BeginFrame();
    Input::FeedTouchDown(1, {0.0f, 0.0f});
    Input::FeedTouchDown(2, {40.0f, 0.0f});
    // The second finger was not taken in, so its moves and its release must leave the first one
    // untouched.
    Input::FeedTouchMove(2, {45.0f, 0.0f});
    EXPECT_EQ(Input::TouchCount(), 1);
    Input::BeginFrame();
    Input::FeedTouchUp(2, {45.0f, 0.0f});
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Stationary);

    // Switching it off with two fingers down cancels the second.
    Input::SetMultiTouchEnabled(true);
    Input::BeginFrame();
    Input::FeedTouchDown(3, {80.0f, 0.0f});
    ASSERT_EQ(Input::TouchCount(), 2);
    Input::SetMultiTouchEnabled(false);
    // The cancel shows at once and the touch stays in the list for this frame, so that readers can
    // see it end; the next BeginFrame removes it.
    EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Canceled);
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_FALSE(Input::MultiTouchEnabled());
}

}  // namespace
