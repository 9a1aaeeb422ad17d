// SwipeDetector on its own: presses, drags and rests in, completed swipes out, on a
// 1000 x 500 screen where the default thresholds are 300 px (axes) and 400 px (free) for a
// first swipe and 450 px and 500 px for the next ones.
#include "framework/modules/input/swipe_detector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {
using Brimlet::Modules::Input::DetectedSwipes;
using Brimlet::Modules::Input::SwipeDetector;
using Brimlet::Modules::Input::SwipeDirection;
using Brimlet::Modules::Input::SwipeSensitivities;
using glm::vec2;

// Feeds scripted pointer gestures to a SwipeDetector and compares the swipes it reports, written
// as text, with an expected list. Play walks a case's steps in order: a press starts the detector,
// a rest runs its rest test, and a drag is tracked and then checked for swipes. The pointer
// position that Play carries from step to step supplies both the movement and the turning point,
// so the order of the steps is part of what is tested.
constexpr vec2 kScreen{1000.0f, 500.0f};
// A pointer that moved less than this since half a second ago restarts its axis at a rest; exactly
// 100 px is enough to go on. At 350, an earlier position of 300 restarts the swipe and one of 250
// keeps it.
constexpr float kResetDistance = 100.0f;
constexpr vec2 kMovementCoef{0.6f, 1.0f};

enum class Kind { Press, DragTo, Rest };
struct Step {
    Kind What;
    vec2 P;               // the press or drag position; for a rest, the position half a second ago
    vec2 Movement{0.0f};  // for a rest, the pointer's last movement
};

struct Case {
    const char* Name;
    std::function<void(SwipeSensitivities&)> Tune;
    std::vector<Step> Steps;
    std::vector<std::string> Expected;  // "<drag index>:<swipe>"
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.Name;
}

void NoAxes(SwipeSensitivities& s) {
    s.Horizontal = 0.0f;  // thresholds of the full width: never reached here
    s.Vertical = 0.0f;
}
// Needed because the axis cases travel far enough for a free swipe as well: 100 to 850 is 750 px,
// past the 400 px default, and would add a free entry to the expected list.
void NoFree(SwipeSensitivities& s) {
    s.Directional = 0.0f;
}

std::string Name(SwipeDirection d) {
    switch (d) {
        case SwipeDirection::Right:
            return "right";
        case SwipeDirection::Left:
            return "left";
        case SwipeDirection::Up:
            return "up";
        case SwipeDirection::Down:
            return "down";
        case SwipeDirection::None:
            break;
    }
    return "none";
}

// Driven as the input manager drives it: the turning point is the position before the event.
std::vector<std::string> Play(const Case& c) {
    SwipeSensitivities sensitivities;
    if (c.Tune) {
        c.Tune(sensitivities);
    }
    SwipeDetector detector;
    detector.Configure(sensitivities);
    std::vector<std::string> events;
    vec2 current{0.0f};
    // Counts drags alone, from 0, so the index in an expected text skips presses and rests.
    int drag = 0;
    for (const Step& step : c.Steps) {
        switch (step.What) {
            case Kind::Press:
                current = step.P;
                detector.Start(step.P);
                break;
            case Kind::Rest:
                detector.TestRest(current, step.P, step.Movement, kMovementCoef, kResetDistance);
                break;
            case Kind::DragTo: {
                // Track must see the old position, so current moves on afterwards; the other way
                // round the movement would be zero. Dragging from 350 back to 300 passes -50 with
                // 350 as the turning point, which is why the left swipe then fires at 50 (300 px)
                // and not at 51.
                detector.Track(step.P, step.P - current, current);
                current = step.P;
                const DetectedSwipes s = detector.Detect(step.P, kScreen);
                const std::string at = std::to_string(drag) + ":";
                if (s.Horizontal != SwipeDirection::None) {
                    events.push_back(at + Name(s.Horizontal));
                }
                if (s.Vertical != SwipeDirection::None) {
                    events.push_back(at + Name(s.Vertical));
                }
                if (s.Free) {
                    char text[48];
                    // Two decimals make the direction comparable as text: (240, 320) over its
                    // length of 400 gives free(0.60,0.80).
                    std::snprintf(text, sizeof text, "free(%.2f,%.2f)", s.Free->x, s.Free->y);
                    events.push_back(at + text);
                }
                ++drag;
                break;
            }
        }
    }
    return events;
}

Step Press(float x, float y) {
    return {Kind::Press, {x, y}};
}
Step DragTo(float x, float y) {
    return {Kind::DragTo, {x, y}};
}
Step Rest(vec2 timeAgo, vec2 movement = vec2(0.0f)) {
    return {Kind::Rest, timeAgo, movement};
}

class SwipeDetectorTest : public ::testing::TestWithParam<Case> {};

TEST_P(SwipeDetectorTest, FiresTheExpectedSwipes) {
    EXPECT_EQ(Play(GetParam()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SwipeDetectorTest,
    ::testing::Values(
        Case{"FirstThenSecondHorizontalThreshold",
             NoFree,
             {Press(100, 250), DragTo(399, 250), DragTo(400, 250), DragTo(849, 250),
              DragTo(850, 250)},
             {"1:right", "3:right"}},
        Case{
            "LeftSwipe", NoFree, {Press(900, 250), DragTo(601, 250), DragTo(600, 250)}, {"1:left"}},
        Case{
            "ATurnRestartsTheHorizontalSwipeFromTheTurningPoint",
            NoFree,
            {Press(100, 250), DragTo(350, 250), DragTo(300, 250), DragTo(51, 250), DragTo(50, 250)},
            {"3:left"}},
        // A third of the width, not of the height (150 px here).
        Case{"TheVerticalThresholdIsAShareOfTheWidth",
             NoFree,
             {Press(500, 100), DragTo(500, 250), DragTo(500, 399), DragTo(500, 400)},
             {"2:up"}},
        Case{"ASecondVerticalSensitivityOfZeroAsksForTheFullHeight",
             [](SwipeSensitivities& s) {
                 // The first swipe keeps its 300 px threshold (800 to 500) and the second needs
                 // 500: 500 to 1 is 499 and stays silent, 500 to 0 fires. The press starts above
                 // the screen to leave room for both.
                 NoFree(s);
                 s.SecondVertical = 0.0f;
             },
             {Press(500, 800), DragTo(500, 500), DragTo(500, 1), DragTo(500, 0)},
             {"0:down", "2:down"}},
        // (240, 320) is exactly 400 long and (300, 400) exactly 500: the limits count.
        Case{"AFreeSwipeHasItsUnitDirectionAndASecondThreshold",
             NoAxes,
             {Press(100, 100), DragTo(339, 420), DragTo(340, 420), DragTo(640, 820)},
             {"1:free(0.60,0.80)", "2:free(0.60,0.80)"}},
        Case{"ATurnRestartsTheFreeSwipeFromTheTurningPoint",
             NoAxes,
             {Press(100, 100), DragTo(400, 100), DragTo(350, 100), DragTo(1, 100), DragTo(0, 100)},
             {"3:free(-1.00,0.00)"}},
        Case{"AnAxisThatMovedTooLittleRestartsFromWhereThePointerIs",
             NoFree,
             {Press(100, 250), DragTo(350, 250), Rest({300, 250}), DragTo(649, 250),
              DragTo(650, 250)},
             {"2:right"}},
        Case{"AnAxisThatMovedTheResetDistanceGoesOn",
             NoFree,
             {Press(100, 250), DragTo(350, 250), Rest({250, 250}), DragTo(400, 250)},
             {"1:right"}},
        // The last movement is weighted per axis: 150 across counts as 90, 150 down as 150.
        Case{"ASlowWeightedMovementRestartsTheFreeSwipe",
             NoAxes,
             {Press(100, 100), DragTo(300, 100), Rest({300, 100}, {150, 0}), DragTo(699, 100),
              DragTo(700, 100)},
             {"2:free(1.00,0.00)"}},
        Case{"AFastWeightedMovementKeepsTheFreeSwipe",
             NoAxes,
             {Press(100, 100), DragTo(300, 100), Rest({300, 100}, {0, 150}), DragTo(699, 100)},
             {"1:free(1.00,0.00)"}}),
    [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.Name); });

}  // namespace
