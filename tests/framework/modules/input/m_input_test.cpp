// MInput: taps, holds, swipes, joysticks and raw events from real pointer events on a full-screen
// input image, on a landscape screen of the reference size and on a smaller one.
#include "framework/modules/input/m_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/core/managers/managers.h"

namespace {
using namespace Engine;
using Brimlet::Core::ManagersCore::Managers;
using Brimlet::Modules::Input::MInput;
using Brimlet::Modules::Input::MInputSettings;
using glm::vec2;

// One screen the whole suite runs on, with the factor that turns configured pixels into screen
// pixels. 1280x720 is 921600 of 2073600 pixels, or 4/9, so 90 configured pixels become 40.
struct ScreenSize {
    int Width;
    int Height;
    // Configured distances are authored for 1920x1080 and follow the screen's area: worked
    // out by hand here, so that no test takes the scale from the code's own formula.
    float Scale;
};
// In failure messages, the case by name in place of its bytes.
void PrintTo(const ScreenSize& s, std::ostream* out) {
    *out << s.Width << "x" << s.Height;
}

// Compares each component with its own tolerance, for values that have gone through scaling or
// division and may be off by rounding.
void ExpectNear(vec2 actual, vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

// googletest accepts only letters, digits and underscores in these names, which is why the sizes
// are joined with an x.
std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
}

// Drives the component through whole frames: the fixture builds a canvas with one stretched image,
// Build adds the input component on top, and Down, Move and Up each feed one touch event and step
// the runtime once. Timing in the tests is therefore counted in calls.
class MInputTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        Input::Reset();
        // Set before the canvas and its stretched rectangles are created, so they are laid out for
        // the size of this case.
        Screen::Set(W(), H());
        GameObject::Create("events").AddComponent<EventSystem>();
        GameObject& canvas = GameObject::Create("canvas");
        canvas.AddComponent<RectTransform>().Stretch();
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<CanvasRaycaster>();
        GameObject& imageObject = GameObject::Create("input image", &canvas.GetTransform());
        imageObject.AddComponent<RectTransform>().Stretch();
        image = &imageObject.AddComponent<UIImage>();
        // Fully transparent, yet it must still be hit by pointers: an image need not be visible to
        // take input.
        image->Tint = Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
    void TearDown() override {
        // Input and screen size are global state, so they are put back here to keep one case from
        // leaking into the next.
        Input::Reset();
        Screen::Set(540, 960);
    }

    // Call it once per test, after anything that the settings point to exists. The optional tune
    // runs last, on settings that already hold the image, so it can override any of them.
    MInput& Build(std::function<void(MInputSettings&)> tune = {}) {
        GameObject& go = GameObject::Create("input");
        // Inactive while the component is added, so that it does not start before Configure has
        // given it an image. SetActive(true) below is what starts it.
        go.SetActive(false);
        input = &go.AddComponent<MInput>();
        MInputSettings settings;
        settings.InputImage = image;
        if (tune) {
            tune(settings);
        }
        input->Configure(std::move(settings));
        go.SetActive(true);
        return *input;
    }

    float W() const { return static_cast<float>(GetParam().Width); }
    float H() const { return static_cast<float>(GetParam().Height); }
    // Configured pixels on this screen.
    float S(float px) const { return px * GetParam().Scale; }

    // The event is fed between BeginFrame and Step, so the step handles it in that same frame.
    // Without a feed the frame only lets time pass.
    void Frame(const std::function<void()>& feed = {}) {
        Input::BeginFrame();
        if (feed) {
            feed();
        }
        runtime.Step();
    }
    void Down(vec2 p) {
        Frame([p] { Input::FeedTouchDown(1, p); });
    }
    void Move(vec2 p) {
        Frame([p] { Input::FeedTouchMove(1, p); });
    }
    // The release takes a frame of its own, so Down, Idle(59) and Up put the release 60 frames
    // after the press.
    void Up(vec2 p) {
        Frame([p] { Input::FeedTouchUp(1, p); });
    }
    // Moves in `steps` equal frames from `from` to `to`.
    void DragTo(vec2 from, vec2 to, int steps) {
        // Starts at 1 because the pointer already rests at `from`, and the last step lands on
        // `to`. From 0 to 100 in 4 steps gives 25, 50, 75 and 100.
        for (int i = 1; i <= steps; ++i) {
            Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
    }
    // Frames without any event: a held finger stays down and simply does not move.
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }

    // Records only that the stream fired, and in which order. The tag is captured by copy because
    // the callback outlives this call; keep the returned subscription for as long as the notes are
    // wanted.
    template <class T>
    Subscription Note(const Observable<T>& stream, std::string tag) {
        return stream.Subscribe([this, tag](const T&) { journal.push_back(tag); });
    }

    Runtime runtime;
    UIImage* image = nullptr;
    MInput* input = nullptr;
    std::vector<std::string> journal;
};

// Each test runs once per screen, so a distance left unscaled shows up as a failure on the smaller
// one.
INSTANTIATE_TEST_SUITE_P(Screens, MInputTest,
                         // 1280x720 has (2/3)^2 of the reference area.
                         ::testing::Values(ScreenSize{1920, 1080, 1.0f},
                                           ScreenSize{1280, 720, 4.0f / 9.0f}),
                         SizeName);

TEST_P(MInputTest, RegistersAndScalesDistancesByTheScreenArea) {
    Build();
    EXPECT_EQ(Managers::Resolve<MInput>(), input);
    EXPECT_NEAR(MInput::ScreenScale(), GetParam().Scale, 1e-6f);
}

TEST_P(MInputTest, APressUpToTheHoldLimitIsATapAndALongerOneIsNot) {
    Build();
    std::vector<Subscription> subs;
    subs.push_back(Note(input->OnTap(), "tap"));
    const vec2 p{W() * 0.25f, H() * 0.5f};
    struct Case {
        int Frames;  // between press and release, 1/60 s each
        bool Tap;
    };
    // 60 frames are exactly one second and still a tap, so the limit is inclusive; one frame more
    // is too long.
    for (const Case c : {Case{60, true}, Case{61, false}, Case{1, true}}) {
        journal.clear();
        Down(p);
        // One less than the case says, because the release frame is counted too.
        Idle(c.Frames - 1);
        Up(p);
        EXPECT_EQ(journal.size(), c.Tap ? 1u : 0u) << c.Frames << " frames";
        Idle(2);
    }
}

TEST_P(MInputTest, ADragOfAnyLengthWithinTheLimitIsStillATap) {
    Build();
    std::vector<vec2> taps;
    Subscription sub = input->OnTapWithPosition().Subscribe([&](vec2 p) { taps.push_back(p); });
    const vec2 from{W() * 0.1f, H() * 0.5f};
    const vec2 to{W() * 0.9f, H() * 0.2f};
    Down(from);
    // Ten moves and the release make 11 frames, about 0.18 s. Only the time counts: crossing most
    // of the screen does not spoil the tap, and its position is that of the release.
    DragTo(from, to, 10);
    Up(to);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], to);
}

TEST_P(MInputTest, TapTimeIsRealTimeWhileHoldTimeIsGameTime) {
    Build();
    std::vector<float> holds;
    Subscription hold = input->OnHoldReleased().Subscribe([&](float s) { holds.push_back(s); });
    Subscription tap = Note(input->OnTap(), "tap");
    // At half speed the 60 frames up to the release are one real second but only 0.5 s of game
    // time, so the two clocks give different numbers.
    Time::SetTimeScale(0.5);
    const vec2 p{W() * 0.5f, H() * 0.5f};
    Down(p);
    EXPECT_TRUE(input->IsPressed.Value());
    Idle(59);
    Up(p);
    // The time scale is global. It is restored before the ASSERT below, which would leave the test
    // early on failure.
    Time::SetTimeScale(1.0);
    EXPECT_FALSE(input->IsPressed.Value());
    EXPECT_EQ(journal, std::vector<std::string>{"tap"});  // one real second
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_NEAR(holds[0], 0.5f, 1e-4f);  // half a second of game time
}

TEST_P(MInputTest, ATapGoesToTheHalfOfTheScreenWhereItWasReleased) {
    Build();
    std::vector<Subscription> subs;
    subs.push_back(Note(input->OnLeftTap(), "left"));
    subs.push_back(Note(input->OnRightTap(), "right"));
    const float half = static_cast<float>(GetParam().Width / 2);
    struct Case {
        float X;
        const char* Side;
    };
    // The middle itself belongs to the left: on a width of 1920, 960 is left and 960.5 is right.
    for (const Case c : {Case{half, "left"}, Case{half + 0.5f, "right"}, Case{1.0f, "left"},
                         Case{W() - 1.0f, "right"}}) {
        journal.clear();
        Down({c.X, H() * 0.5f});
        Up({c.X, H() * 0.5f});
        EXPECT_EQ(journal, std::vector<std::string>{c.Side}) << "x = " << c.X;
    }
}

TEST_P(MInputTest, AQuickDragFiresOneSwipeAtAThirdOfTheWidthAndASecondAfterFurtherDistance) {
    Build();
    std::vector<float> at;
    // The handler reads the pointer position while the swipe is being sent, so the test also
    // requires that the position is updated before the event.
    Subscription right = input->OnSwipeRight().Subscribe(
        [&] { at.push_back(input->CurrentPointerPosition().Value().x); });
    Subscription left = Note(input->OnSwipeLeft(), "left");
    const vec2 start{W() * 0.05f, H() * 0.5f};
    Down(start);
    // Stops at 0.2 of the width, which is too short. The next move reaches 0.3 and fires: on a
    // width of 1920, 384 pixels do nothing and 576 swipe.
    DragTo(start, start + vec2(W() * 0.2f, 0.0f), 2);
    EXPECT_TRUE(at.empty());
    Move(start + vec2(W() * 0.3f, 0.0f));
    ASSERT_EQ(at.size(), 1u);
    EXPECT_FLOAT_EQ(at[0], start.x + W() * 0.3f);
    // Further swipes in the same press need only 0.45 of the width.
    DragTo(start + vec2(W() * 0.3f, 0.0f), start + vec2(W() * 0.7f, 0.0f), 4);
    EXPECT_EQ(at.size(), 1u);
    // The second distance counts from where the first swipe fired. At 0.7 only 0.4 has been added;
    // at 0.75 it is 0.45, or 864 of 1920 pixels.
    Move(start + vec2(W() * 0.75f, 0.0f));
    ASSERT_EQ(at.size(), 2u);
    EXPECT_FLOAT_EQ(at[1], start.x + W() * 0.75f);
    EXPECT_TRUE(journal.empty());
}

TEST_P(MInputTest, ReversingADragRestartsTheHorizontalSwipeFromTheTurningPoint) {
    Build();
    std::vector<float> at;
    Subscription left = input->OnSwipeLeft().Subscribe(
        [&] { at.push_back(input->CurrentPointerPosition().Value().x); });
    Subscription right = Note(input->OnSwipeRight(), "right");
    const float y = H() * 0.5f;
    // Every point stays a tenth of the width from the press, so no rest resets the swipe.
    Down({W() * 0.1f, y});
    Move({W() * 0.2f, y});
    Move({W() * 0.35f, y});  // the turn
    // This is 0.15 of the width back from the turn, too little for a swipe. In pixels of a 1920
    // screen the path is 192, 384, 672, 384, 96, and the last point is 576 from the turn.
    Move({W() * 0.2f, y});
    EXPECT_TRUE(at.empty());
    // Only 0.05 of the width from the press, but 0.3 from the turn.
    Move({W() * 0.05f, y});
    ASSERT_EQ(at.size(), 1u);
    EXPECT_FLOAT_EQ(at[0], W() * 0.05f);
    EXPECT_TRUE(journal.empty());
}

TEST_P(MInputTest, TheFirstVerticalSwipeNeedsAThirdOfTheWidthNotOfTheHeight) {
    Build();
    std::vector<Subscription> subs;
    subs.push_back(Note(input->OnSwipeUp(), "up"));
    subs.push_back(Note(input->OnSwipeDown(), "down"));
    const vec2 start{W() * 0.5f, H() * 0.05f};
    Down(start);
    // On 1920x1080 this climbs 324 pixels, 0.3 of the height, without a swipe. The drag below goes
    // on to 576 pixels, 0.3 of the width, and fires once.
    DragTo(start, start + vec2(0.0f, H() * 0.3f), 3);
    EXPECT_TRUE(journal.empty());
    DragTo(start + vec2(0.0f, H() * 0.3f), start + vec2(0.0f, W() * 0.3f), 2);
    EXPECT_EQ(journal, std::vector<std::string>{"up"});
}

TEST_P(MInputTest, ASecondVerticalSensitivityOfZeroAsksForTheFullHeight) {
    Build([](MInputSettings& s) { s.SecondVerticalSwipeSensitivity = 0.0f; });
    std::vector<float> at;
    Subscription down = input->OnSwipeDown().Subscribe(
        [&] { at.push_back(input->CurrentPointerPosition().Value().y); });
    // A quick drag from the top far below the screen (the drag still follows the finger).
    const vec2 start{W() * 0.5f, H() * 0.95f};
    // The first swipe still needs its share of the width, so the drag goes down by 0.3 of it
    // before the second distance is measured from there.
    const float first = start.y - W() * 0.3f;
    Down(start);
    DragTo(start, {start.x, first}, 3);
    ASSERT_EQ(at.size(), 1u);
    // On 1920x1080 the first swipe fires at y = 450. Going 0.95 of the height further ends at -576
    // without a swipe; the full 1080 ends at -630 and fires.
    DragTo({start.x, first}, {start.x, first - H() * 0.95f}, 4);
    EXPECT_EQ(at.size(), 1u);
    Move({start.x, first - H()});
    ASSERT_EQ(at.size(), 2u);
    EXPECT_FLOAT_EQ(at[1], first - H());
}

TEST_P(MInputTest, AFreeSwipeFiresWithItsUnitDirection) {
    Build();
    std::vector<vec2> swipes;
    Subscription sub = input->OnSwipe().Subscribe([&](vec2 d) { swipes.push_back(d); });
    const vec2 start{W() * 0.1f, H() * 0.1f};
    // Each step is about 0.112 of the width long, so three are too short and the fourth, at about
    // 0.447, fires. The direction (2, 1) divided by its length is about (0.894, 0.447).
    const vec2 step{W() * 0.1f, W() * 0.05f};
    Down(start);
    DragTo(start, start + step * 3.0f, 3);
    EXPECT_TRUE(swipes.empty());  // 0.335 of the width
    Move(start + step * 4.0f);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_NEAR(swipes[0].x, 2.0f / std::sqrt(5.0f), 1e-5f);
    EXPECT_NEAR(swipes[0].y, 1.0f / std::sqrt(5.0f), 1e-5f);
}

TEST_P(MInputTest, APauseInAFreeSwipeRestartsItFromWhereThePointerRests) {
    Build();
    std::vector<vec2> swipes;
    Subscription sub = input->OnSwipe().Subscribe([&](vec2 d) { swipes.push_back(d); });
    const vec2 start{W() * 0.1f, H() * 0.5f};
    Down(start);
    DragTo(start, start + vec2(W() * 0.3f, 0.0f), 3);
    // Two frames of rest are enough to restart. The pointer is then 0.6 of the width from the
    // press without a swipe, and only 0.4 beyond the resting point produces one.
    Idle(2);
    DragTo(start + vec2(W() * 0.3f, 0.0f), start + vec2(W() * 0.6f, 0.0f), 3);
    EXPECT_TRUE(swipes.empty());
    Move(start + vec2(W() * 0.7f, 0.0f));
    EXPECT_EQ(swipes.size(), 1u);
}

// A drag slower than the reset distance per half second keeps restarting; a little faster and
// it swipes: the scaled reset distance is where the line falls.
TEST_P(MInputTest, OnlyADragFasterThanTheScaledResetDistancePerHalfSecondSwipes) {
    Build();
    for (const float speed : {0.9f, 1.1f}) {
        journal.clear();
        // Lives inside the loop, so the first subscription has ended before the second speed
        // begins and a swipe is noted once.
        Subscription sub = Note(input->OnSwipeRight(), "right");
        // Half a second is 30 frames. On 1920x1080 the two speeds give 3.0 and about 3.67 pixels a
        // frame, on 1280x720 about 1.33 and 1.63.
        const float perFrame = S(100.0f) / 30.0f * speed;
        vec2 p{2.0f, H() * 0.5f};
        Down(p);
        // 400 frames carry even the slow drag further than 0.3 of the width, 1200 pixels on the
        // larger screen, so only the restarts can keep it from swiping. The fast one leaves the
        // loop at its first swipe.
        for (int i = 0; i < 400 && journal.empty(); ++i) {
            p.x += perFrame;
            Move(p);
        }
        Up(p);
        EXPECT_EQ(journal.size(), speed < 1.0f ? 0u : 1u) << "speed " << speed;
        // 40 frames are longer than the half second in which movement is judged, so the next speed
        // starts from rest.
        Idle(40);
    }
}

TEST_P(MInputTest, TheFixedJoystickHasADeadZoneAndFullStrengthAtTheScaledMaximum) {
    Build();
    const vec2 anchor{W() * 0.5f, H() * 0.5f};
    Down(anchor);
    EXPECT_EQ(input->StaticJoystickInputStartPoint.Value(), anchor);
    EXPECT_FALSE(input->StaticJoystickInputActive.Value());
    // A press alone only sets the start point. The joystick becomes active with the drag, and
    // after that even short distances from the anchor are reported.
    Move(anchor + vec2(S(300.0f), 0.0f));  // past the drag threshold
    EXPECT_TRUE(input->StaticJoystickInputActive.Value());
    struct Case {
        vec2 Direction;
        float Distance;  // configured pixels
        float Length;
    };
    // The output is 0 up to 10 configured pixels and grows evenly to 1 at 150: 80 gives (80 - 10)
    // / 140 = 0.5 and 11.4 gives 0.01. Beyond 150 the length stays 1 and only the direction
    // follows.
    for (const Case c :
         {Case{{1, 0}, 9.9f, 0.0f}, Case{{0, 1}, 11.4f, 0.01f}, Case{{-1, 0}, 80.0f, 0.5f},
          Case{{0, -1}, 150.0f, 1.0f}, Case{{0.6f, 0.8f}, 400.0f, 1.0f}}) {
        Move(anchor + c.Direction * S(c.Distance));
        const vec2 out = input->CurrentStaticJoystickInput.Value();
        EXPECT_NEAR(glm::length(out), c.Length, 1e-4f) << c.Distance;
        // A zero vector has no direction, and normalizing it would divide by zero.
        if (c.Length > 0.0f) {
            EXPECT_NEAR(glm::dot(glm::normalize(out), c.Direction), 1.0f, 1e-4f);
        }
    }
    Up(anchor);
    EXPECT_FALSE(input->StaticJoystickInputActive.Value());
}

TEST_P(MInputTest, APresetAnchorJoystickIsActiveFromThePressAndKeepsItsLastOutput) {
    // Created before Build because the settings keep a pointer to it, and its position is already
    // the start point before any press.
    GameObject& anchorObject = GameObject::Create("anchor");
    auto& anchor = anchorObject.AddComponent<RectTransform>();
    anchor.AnchoredPosition = {W() * 0.25f, H() * 0.25f};
    Build([&](MInputSettings& s) {
        s.UsePresetAnchorPosition = true;
        s.PresetAnchor = &anchor;
    });
    EXPECT_TRUE(input->StaticJoystickUsePresetAnchorPosition());
    EXPECT_EQ(input->StaticJoystickInputStartPoint.Value(), anchor.AnchoredPosition);
    // 200 configured pixels lie beyond the 150 that give full strength, so the press alone yields
    // (0, 1) without a drag.
    Down(anchor.AnchoredPosition + vec2(0.0f, S(200.0f)));
    EXPECT_TRUE(input->StaticJoystickInputActive.Value());
    ExpectNear(input->CurrentStaticJoystickInput.Value(), {0.0f, 1.0f});
    Up(anchor.AnchoredPosition + vec2(0.0f, S(200.0f)));
    EXPECT_FALSE(input->StaticJoystickInputActive.Value());
    // The release ends the active state but leaves the output standing, so a reader must check the
    // active flag before using the value.
    ExpectNear(input->CurrentStaticJoystickInput.Value(), {0.0f, 1.0f});
}

TEST_P(MInputTest, TheFloatingAnchorJumpsHalfItsMaximumBehindAFarPointer) {
    // Without smoothing the anchor moves in the same drag event, so its new place can be checked
    // right after one Move.
    Build([](MInputSettings& s) { s.UseSmoothAnchorMovement = false; });
    const vec2 press{W() * 0.2f, H() * 0.5f};
    Down(press);
    EXPECT_EQ(input->DynamicJoystickInputStartPoint.Value(), press);
    const vec2 near = press + vec2(S(100.0f), 0.0f) + vec2(12.0f, 0.0f);
    Move(near);  // within the anchor's reach: it stays
    EXPECT_TRUE(input->DynamicJoystickInputActive.Value());
    EXPECT_EQ(input->DynamicJoystickInputStartPoint.Value(), press);
    const vec2 far = press + vec2(S(400.0f), 0.0f);
    Move(far);
    // At 400 configured pixels the pointer is past the reach of 180, so the anchor is set 90
    // behind it. The output then follows the usual ramp: (90 - 10) / 140, about 0.571.
    EXPECT_NEAR(input->DynamicJoystickInputStartPoint.Value().x, far.x - S(90.0f), 1e-3f);
    EXPECT_NEAR(input->CurrentDynamicJoystickInput.Value().x, 80.0f / 140.0f, 1e-3f);
    Up(far);
    EXPECT_FALSE(input->DynamicJoystickInputActive.Value());
    // Unlike the joystick with a preset anchor, the floating one returns to zero on release.
    EXPECT_EQ(input->CurrentDynamicJoystickInput.Value(), vec2(0.0f));
}

TEST_P(MInputTest, TheSmoothFloatingAnchorTrailsAtItsSpeedUntilWithinReach) {
    Build();
    const vec2 press{W() * 0.2f, H() * 0.5f};
    const vec2 far = press + vec2(S(300.0f), 0.0f);
    Down(press);
    Move(far);
    std::vector<float> distances;
    for (int i = 0; i < 25; ++i) {
        // Sampled before the frame is stepped, so the first entry shows the anchor as the drag
        // frame left it, already one step closer.
        distances.push_back(far.x - input->DynamicJoystickInputStartPoint.Value().x);
        Frame();
    }
    // One step of 7 scaled pixels a frame, from the frame of the drag on, while beyond 180.
    EXPECT_NEAR(distances[0], S(300.0f - 7.0f), 1e-2f);
    EXPECT_NEAR(distances[1], S(300.0f - 14.0f), 1e-2f);
    // After 17 steps the distance is 181, still beyond 180, so an 18th is taken and leaves 174.
    // The remaining frames of the loop change nothing.
    EXPECT_NEAR(distances.back(), S(300.0f - 18 * 7.0f), 1e-2f);
    // The output is recomputed only by drag events.
    EXPECT_NEAR(input->CurrentDynamicJoystickInput.Value().x, 1.0f, 1e-4f);
}

TEST_P(MInputTest, PointerMovementIsPerDragEventAndRestsToZero) {
    Build();
    std::vector<vec2> atRelease;
    // Reads the movement inside the release handler, because a check after Up could not tell
    // whether it was zeroed before or after the event.
    Subscription up = input->OnPointerUp().Subscribe(
        [&](vec2) { atRelease.push_back(input->CurrentPointerMovement.Value()); });
    const vec2 p{300.0f, 200.0f};
    Down(p);
    Move(p + vec2(20.0f, 5.0f));
    // Measured from the press for the first drag event and from the previous event afterwards, so
    // the second move gives (10, 0) and not (30, 5).
    EXPECT_EQ(input->CurrentPointerMovement.Value(), vec2(20.0f, 5.0f));
    Move(p + vec2(30.0f, 5.0f));
    EXPECT_EQ(input->CurrentPointerMovement.Value(), vec2(10.0f, 0.0f));
    Frame();  // 1/60 s without a drag event: past the 10 ms rest
    EXPECT_EQ(input->CurrentPointerMovement.Value(), vec2(0.0f));
    Move(p + vec2(40.0f, 5.0f));
    Up(p + vec2(40.0f, 5.0f));
    EXPECT_EQ(atRelease, std::vector<vec2>{vec2(0.0f)});  // zeroed before the raw release
}

TEST_P(MInputTest, RawEventsCarryPositionsAndDragMovement) {
    Build();
    std::vector<std::string> events;
    // Writes the position into the tag, cut to whole pixels, so that order and values can be
    // compared as one list.
    auto note = [&](const Observable<vec2>& s, std::string tag) {
        return s.Subscribe([&events, tag](vec2 p) {
            events.push_back(tag + "(" + std::to_string(static_cast<int>(p.x)) + "," +
                             std::to_string(static_cast<int>(p.y)) + ")");
        });
    };
    std::vector<Subscription> subs;
    subs.push_back(note(input->OnPointerDown(), "down"));
    subs.push_back(note(input->OnDragBegin(), "begin"));
    subs.push_back(note(input->OnDrag(), "drag"));
    subs.push_back(note(input->DragMovement(), "moved"));
    subs.push_back(note(input->OnDragEnd(), "end"));
    subs.push_back(note(input->OnPointerUp(), "up"));
    Down({100.0f, 100.0f});
    Move({130.0f, 100.0f});
    Move({150.0f, 90.0f});
    Up({150.0f, 90.0f});
    // The first move sends begin and drag together with a movement of zero, because there is no
    // earlier drag event to measure from. On release the pointer event comes before the end of the
    // drag, so handlers of `up` run while the drag is not yet ended.
    EXPECT_EQ(events, (std::vector<std::string>{"down(100,100)", "begin(130,100)", "drag(130,100)",
                                                "moved(0,0)", "drag(150,90)", "moved(20,-10)",
                                                "up(150,90)", "end(150,90)"}));
}

TEST_P(MInputTest, PressesOnUIAboveTheInputImageAreNotInput) {
    // Added to the same parent after the input image, so it lies above it. With anchors and pivot
    // at zero it covers the corner from (0, 0) to (100, 100), which contains the first press but
    // not the second.
    GameObject& panel = GameObject::Create("panel", image->GetGameObject().Parent());
    auto& rt = panel.AddComponent<RectTransform>();
    rt.AnchorMin = rt.AnchorMax = {0.0f, 0.0f};
    rt.Pivot = {0.0f, 0.0f};
    rt.SizeDelta = {100.0f, 100.0f};
    panel.AddComponent<UIImage>();
    Build();
    Subscription sub = Note(input->OnHoldStarted(), "hold");
    Down({50.0f, 50.0f});
    Up({50.0f, 50.0f});
    EXPECT_TRUE(journal.empty());
    Down({W() - 50.0f, 50.0f});
    EXPECT_EQ(journal, std::vector<std::string>{"hold"});
}

TEST_P(MInputTest, DisablingEndsTheBindingsAndEnablingBindsOnce) {
    Build();
    Subscription sub = Note(input->OnTap(), "tap");
    const vec2 p{W() * 0.5f, H() * 0.5f};
    input->SetEnabled(false);
    // Disabling also takes the component out of the manager registry, so code that resolves it
    // must cope with null until it is enabled again.
    EXPECT_EQ(Managers::Resolve<MInput>(), nullptr);
    Down(p);
    Up(p);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(input->IsPressed.Value());
    input->SetEnabled(true);
    Down(p);
    Up(p);
    // Exactly one entry: the press while disabled was not kept for later, and enabling again did
    // not leave a second set of bindings that would report the tap twice.
    EXPECT_EQ(journal, std::vector<std::string>{"tap"});
}

TEST_P(MInputTest, WithoutAnInputImageItSaysSoAndStaysUnregistered) {
    // Capturing starts before the object is activated, because the error is logged during
    // activation.
    LogCapture log;
    GameObject& go = GameObject::Create("input");
    go.SetActive(false);
    // Built by hand because Build supplies an image. The order is the same: configure while
    // inactive, then activate.
    go.AddComponent<MInput>().Configure({});
    go.SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "<b>[MInput]:</b> No input image is set; touch input stays off."));
    EXPECT_EQ(Managers::Resolve<MInput>(), nullptr);
}

}  // namespace
