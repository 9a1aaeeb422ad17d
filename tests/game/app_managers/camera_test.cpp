// MCamera: the start flight, pan, pinch and wheel zoom, bounds, smooth moves, the border fade,
// closing the map popups, and fitting a popup on screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

#include "tests/game/app_managers/camera_fixture.h"

namespace CameraTest {
namespace {

using ::testing::FloatNear;

// Drives a camera manager with fed input and counted frames, then compares the camera's position
// and size with worked numbers. A test that needs free control calls Start() and then
// FinishStartFlight(), because the manager refuses pans and zooms while the flight runs. Gestures
// are fed inside the callback handed to Frame(), so one frame sees everything fed there, and the
// camera is read back afterwards. Positions that come out of a movement are compared with a
// tolerance, while exact equality is used for values that must be set outright or left untouched.
void ExpectAt(const glm::vec3& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-3f);
    EXPECT_NEAR(p.y, y, 1e-3f);
}

TEST_F(CameraFixture, TheStartFlightEndsOnTheStartAreaAtTheDefaultZoomAndOnlyThenTakesTheLimits) {
    Start();
    // The flight is still under way after 100 frames, so the size lies strictly between its end
    // value 4 and 6, and the bounds and zoom limits are still those of the continent selection.
    runtime.RunFrames(100);
    EXPECT_TRUE(mCamera->CameraIsControlled);
    EXPECT_GT(Size(), 4.0f);
    EXPECT_LT(Size(), 6.0f);
    EXPECT_EQ(mCamera->CameraBoundsRect(), settings.ContinentSelectCameraBoundsRect);
    EXPECT_EQ(mCamera->MinMaxZoomSize(), settings.MinMaxContinentSelectZoomSize);

    FinishStartFlight();
    EXPECT_FALSE(mCamera->CameraIsControlled);
    ExpectAt(CameraPosition(), kStartTarget.x, kStartTarget.y);
    EXPECT_EQ(CameraPosition().z, -20.0f);
    EXPECT_EQ(Size(), 4.0f);
    // The continent's own limits take over only at the end. Applied earlier, they could clamp the
    // camera in the middle of the flight.
    EXPECT_EQ(mCamera->CameraBoundsRect(), continent->CameraBoundsRect);
    EXPECT_EQ(mCamera->MinMaxZoomSize(), continent->MinMaxZoomSize);
}

TEST_F(CameraFixture, DragsPinchesAndTheWheelDoNothingWhileTheStartFlightRuns) {
    Start();
    runtime.RunFrames(30);
    ASSERT_TRUE(mCamera->CameraIsControlled);
    const glm::vec3 before = CameraPosition();
    const float size = Size();
    // These calls go straight to the manager and skip gesture detection, so the refusal has to
    // come from Pan and ZoomByRatio themselves.
    mCamera->Pan({200.0f, 100.0f});
    mCamera->ZoomByRatio(1.5f);
    EXPECT_EQ(CameraPosition(), before);
    EXPECT_EQ(Size(), size);

    // A finger dragging over the empty map is not a pan yet: an open popup stays open (a pan
    // would close it) until the finger is lifted.
    auto* cost = Popup<Veltra::UI::UIPCostPopup>();
    ASSERT_NE(cost, nullptr);
    cost->SetPopup({0.0f, 0.0f, 0.0f}, 5.0, ResourceType::Food);
    Frame([] { Input::FeedTouchDown(1, {60.0f, 60.0f}); });
    for (int i = 1; i <= 6; ++i) {
        Frame([i] { Input::FeedTouchMove(1, {60.0f + 30.0f * i, 60.0f + 10.0f * i}); });
    }
    // Without this check the next line would prove little: the popup has to survive a drag that
    // happens during the flight, not after it.
    ASSERT_TRUE(mCamera->CameraIsControlled);
    EXPECT_TRUE(Shown<Veltra::UI::UIPCostPopup>());
    Frame([] { Input::FeedTouchUp(1, {240.0f, 120.0f}); });
    runtime.RunFrames(2);
    EXPECT_FALSE(Shown<Veltra::UI::UIPCostPopup>());
}

TEST_F(CameraFixture, ADragOnTheEmptyMapKeepsTheWorldPointUnderTheFinger) {
    Start();
    FinishStartFlight();
    const glm::vec2 from{200.0f, 400.0f};
    const glm::vec2 to{300.0f, 520.0f};
    // The camera stands at z -20, so a depth of 20 gives the point on the map plane z = 0. The
    // same depth is used after the drag, which makes the two points comparable.
    const glm::vec3 grabbed = camera->ScreenToWorldPoint({from.x, from.y, 20.0f});
    Drag(from, to);
    const glm::vec3 under = camera->ScreenToWorldPoint({to.x, to.y, 20.0f});
    EXPECT_NEAR(under.x, grabbed.x, 0.02f);
    EXPECT_NEAR(under.y, grabbed.y, 0.02f);
}

TEST_F(CameraFixture, ClampingKeepsTheViewInsideTheBoundsAndTheRightAndTopEdgesWinWhenItIsWider) {
    Start();
    FinishStartFlight();
    // Size 4 at aspect 540/960: half width 2.25, half height 4, bounds -10..10 both ways.
    struct Case {
        glm::vec2 In;
        glm::vec2 Out;
    };
    // The centre may come no nearer to an edge than half the view: 10 - 2.25 = 7.75 across and 10
    // - 4 = 6 up or down. A point already inside comes back as it was, and the last case clamps
    // both axes in one call.
    const Case cases[] = {
        {{9.0f, 0.0f}, {7.75f, 0.0f}}, {{-9.5f, 0.0f}, {-7.75f, 0.0f}},
        {{0.0f, 9.0f}, {0.0f, 6.0f}},  {{0.0f, -9.0f}, {0.0f, -6.0f}},
        {{1.0f, 1.0f}, {1.0f, 1.0f}},  {{20.0f, -20.0f}, {7.75f, -6.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec3 out = mCamera->ClampIntoBounds({c.In.x, c.In.y, -20.0f});
        EXPECT_NEAR(out.x, c.Out.x, 1e-4f) << c.In.x << "," << c.In.y;
        EXPECT_NEAR(out.y, c.Out.y, 1e-4f) << c.In.x << "," << c.In.y;
        EXPECT_EQ(out.z, -20.0f);
    }
    // Half width 12 against a half bounds width of 10: the right edge is put on the right edge.
    camera->SetAspect(3.0f);
    // At aspect 3 the half width is 4 * 3 = 12, so the view cannot fit and x becomes -2 for either
    // input. The left edge then lies at -14, outside the bounds.
    EXPECT_NEAR(mCamera->ClampIntoBounds({0.0f, 0.0f, -20.0f}).x, 10.0f - 12.0f, 1e-4f);
    EXPECT_NEAR(mCamera->ClampIntoBounds({0.5f, 0.0f, -20.0f}).x, 10.0f - 12.0f, 1e-4f);
}

TEST_F(CameraFixture, APinchFrom200To220PixelsShrinksTheSizeByATenthWithinTheLimits) {
    Start();
    FinishStartFlight();
    // Both fingers land in one frame, 200 px apart. That frame only records the distance, so the
    // size must still be 4 after it.
    Frame([] {
        Input::FeedTouchDown(1, {170.0f, 480.0f});
        Input::FeedTouchDown(2, {370.0f, 480.0f});
    });
    EXPECT_EQ(Size(), 4.0f);
    Frame([] { Input::FeedTouchMove(2, {390.0f, 480.0f}); });
    // The size drops by the distance ratio less one: 220 / 200 = 1.1, so 4 - 0.1 = 3.9. It is a
    // subtraction; dividing 4 by 1.1 would give about 3.64.
    EXPECT_THAT(Size(), FloatNear(3.9f, 1e-4f));

    // Spreading far past the limit stops at the smallest size.
    Frame([] { Input::FeedTouchMove(2, {1400.0f, 480.0f}); });
    EXPECT_EQ(Size(), continent->MinMaxZoomSize.x);
}

TEST_F(CameraFixture, LiftingAFingerResetsThePinchSoTheNextOneStartsWithoutAJump) {
    Start();
    FinishStartFlight();
    Frame([] {
        Input::FeedTouchDown(1, {170.0f, 480.0f});
        Input::FeedTouchDown(2, {370.0f, 480.0f});
    });
    Frame([] { Input::FeedTouchMove(2, {390.0f, 480.0f}); });
    ASSERT_THAT(Size(), FloatNear(3.9f, 1e-4f));
    // Finger 1 stays down at x 170, so the finger that lands next starts a second pinch with it.
    Frame([] { Input::FeedTouchUp(2, {390.0f, 480.0f}); });
    Frame();
    // Down again 300 px apart: a remembered 220 would zoom by 300/220 at once.
    Frame([] { Input::FeedTouchDown(3, {470.0f, 480.0f}); });
    EXPECT_THAT(Size(), FloatNear(3.9f, 1e-4f));
    // From 300 to 330 px is again a ratio of 1.1, so the size goes from 3.9 to 3.8.
    Frame([] { Input::FeedTouchMove(3, {500.0f, 480.0f}); });
    EXPECT_THAT(Size(), FloatNear(3.8f, 1e-4f));
}

TEST_F(CameraFixture, OneWheelNotchIsASmallZoomStepAndManyStopAtTheLimits) {
    Start();
    FinishStartFlight();
    Frame([] { Input::FeedMouseScroll({0.0f, 1.0f}); });
    EXPECT_THAT(Size(), FloatNear(4.0f - settings.WheelNotchRatio, 1e-4f));
    // Two notches back from one notch in: 4 - r + 2r = 4 + r, where r is WheelNotchRatio. Steps
    // add up linearly, so the order of notches does not matter inside the limits.
    Frame([] { Input::FeedMouseScroll({0.0f, -2.0f}); });
    EXPECT_THAT(Size(), FloatNear(4.0f + settings.WheelNotchRatio, 1e-4f));
    Frame([] { Input::FeedMouseScroll({0.0f, -500.0f}); });
    EXPECT_EQ(Size(), continent->MinMaxZoomSize.y);
    // Zoomed out, the view is pushed back inside the bounds.
    const glm::vec3 p = CameraPosition();
    // Size is half the view's height, so y plus or minus Size gives the top and bottom edges.
    EXPECT_LE(p.y + Size(), 10.0f + 1e-4f);
    EXPECT_GE(p.y - Size(), -10.0f - 1e-4f);
}

TEST_F(CameraFixture, AMouseDragOnTheEmptyMapPansLikeAFinger) {
    Start();
    FinishStartFlight();
    const glm::vec3 before = CameraPosition();
    Frame([] {
        Input::FeedMouseMove({200.0f, 400.0f});
        Input::FeedMouseButton(MouseButton::Left, true, {200.0f, 400.0f});
    });
    for (int i = 1; i <= 5; ++i) {
        Frame([i] { Input::FeedMouseMove({200.0f + 20.0f * i, 400.0f}); });
    }
    Frame([] { Input::FeedMouseButton(MouseButton::Left, false, {300.0f, 400.0f}); });
    // 100 px of a 540 px wide view of 4.5 units: the camera goes the other way.
    EXPECT_NEAR(CameraPosition().x, before.x - 100.0f / 540.0f * 4.5f, 0.02f);
    EXPECT_NEAR(CameraPosition().y, before.y, 1e-4f);
}

TEST_F(CameraFixture, MoveSmoothlyToIsRefusedWhileAMoveRunsAndAZoomTakesOver) {
    Start();
    FinishStartFlight();
    mCamera->MoveSmoothlyTo({0.0f, 0.0f, -20.0f}, 1.0f, false);
    runtime.RunFrames(10);
    mCamera->MoveSmoothlyTo({5.0f, 5.0f, -20.0f}, 1.0f, false);
    // With the 10 frames before, this makes 70, enough for a one-second move of 60 frames. The
    // camera ends at the first target, so the second call was dropped and not queued.
    runtime.RunFrames(60);
    ExpectAt(CameraPosition(), 0.0f, 0.0f);
    EXPECT_FALSE(mCamera->CameraIsControlled);

    mCamera->MoveSmoothlyTo({-5.0f, 0.0f, -20.0f}, 1.0f, false);
    runtime.RunFrames(10);
    const float x = CameraPosition().x;
    mCamera->ZoomSmoothlyTo(7.0f, 0.5f, false);
    // The zoom needs 30 of these 40 frames. At size 7 the half width is about 3.94, so an x
    // between -5 and 0 needs no clamping and has to stay exactly where the cancelled move left it.
    runtime.RunFrames(40);
    EXPECT_EQ(CameraPosition().x, x);  // the move was cancelled
    EXPECT_EQ(Size(), 7.0f);
    EXPECT_FALSE(mCamera->CameraIsControlled);
}

TEST_F(CameraFixture, TheBorderFactorIsResetThenFadesOutOverOneSecondAndInOnSelection) {
    const int id = Material::PropertyToID("_FadeOutFactor");
    // The material starts with a value that is neither end of the fade, so reaching 0 and later 1
    // must come from the manager.
    border->SetFloat(id, 0.7f);
    Start();
    runtime.RunFrames(27);
    const float midway = border->GetFloat(id);
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    // 27 + 40 = 67 frames pass the one-second fade, and the end value must then be exactly 0.
    runtime.RunFrames(40);
    EXPECT_EQ(border->GetFloat(id), 0.0f);
    FinishStartFlight();
    mCamera->SetMaterialsToSelection(true);
    runtime.RunFrames(61);
    EXPECT_EQ(border->GetFloat(id), 1.0f);
}

TEST_F(CameraFixture, WithoutACameraTheManagerSaysSoAndNeverRegisters) {
    // Cleared before Start(), so the manager meets the missing camera while it starts.
    settings.MainCamera = nullptr;
    Start();
    runtime.RunFrames(10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[CameraManager]: Main camera is not assigned"));
    EXPECT_EQ(MCamera::Resolve(), nullptr);
}

TEST_F(CameraFixture, AReleaseOnTheEmptyMapClosesTheCostAndCityPopups) {
    Start();
    FinishStartFlight();
    auto* cost = Popup<Veltra::UI::UIPCostPopup>();
    auto* city = Popup<Veltra::UI::UIPCityUpgradePopup>();
    ASSERT_NE(cost, nullptr);
    ASSERT_NE(city, nullptr);
    GameObject& house = GameObject::Create("City");
    house.GetTransform().SetPosition({3.0f, 2.0f, 0.0f});
    auto& building = house.AddComponent<CBuilding>();
    city->SetPopup(&building, 10.0, 1, nullptr, nullptr);
    cost->SetPopup({2.0f, 0.0f, 0.0f}, 25.0, ResourceType::Water);
    // One frame passes so that both popups are really shown before the tap; otherwise the checks
    // for closing could pass on popups that never opened.
    Frame();
    ASSERT_TRUE(Shown<Veltra::UI::UIPCostPopup>());
    ASSERT_TRUE(Shown<Veltra::UI::UIPCityUpgradePopup>());

    Tap({40.0f, 40.0f});
    runtime.RunFrames(2);
    EXPECT_FALSE(Shown<Veltra::UI::UIPCostPopup>());
    EXPECT_FALSE(Shown<Veltra::UI::UIPCityUpgradePopup>());
    // Closing the popup must not leave its building selected.
    EXPECT_FALSE(building.Selected.Value());
}

// One building position for the popup test. Anchor is both where the building stands and the point
// passed to the camera; Moves tells whether the camera has to leave its place.
struct FocusCase {
    const char* Name;
    glm::vec3 Anchor;
    bool Moves;
};
// In failure messages, the case by name in place of its bytes.
void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << c.Name;
}

class PopupFocusTest : public CameraFixture, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(PopupFocusTest, TheCameraMovesJustEnoughForThePopupToFitInsideItsMargins) {
    Start();
    FinishStartFlight();
    auto* popup = Popup<Veltra::UI::UIPCityUpgradePopup>();
    ASSERT_NE(popup, nullptr);
    GameObject& house = GameObject::Create("City");
    house.GetTransform().SetPosition(GetParam().Anchor);
    auto& building = house.AddComponent<CBuilding>();
    popup->SetPopup(&building, 10.0, 1, nullptr, nullptr);
    const glm::vec3 before = CameraPosition();
    mCamera->MoveSmoothlyToInGamePopup(*popup, GetParam().Anchor);
    runtime.RunFrames(40);
    EXPECT_FALSE(mCamera->CameraIsControlled);
    if (!GetParam().Moves) {
        // Exact equality: a popup that already fits must not cause even a tiny correction.
        EXPECT_EQ(CameraPosition(), before);
    } else {
        EXPECT_NE(CameraPosition(), before);
    }
    // The popup's extent, in pixels, is inside the screen less the limit zone's margins.
    const UIRect r = popup->SizeRect()->ScreenRect();
    const UIRect zone = popup->LimitZone()->ScreenRect();
    // One pixel of slack on each side absorbs rounding between world and screen units.
    EXPECT_GE(r.Min.x, zone.Min.x - 1.0f);
    EXPECT_LE(r.Max.x, zone.Max.x + 1.0f);
    EXPECT_GE(r.Min.y, zone.Min.y - 1.0f);
    EXPECT_LE(r.Max.y, zone.Max.y + 1.0f);
}

// GoogleTest builds each test's name from the last argument, so the case names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Anchors, PopupFocusTest,
                         ::testing::Values(FocusCase{"AlreadyFits", {3.0f, 2.0f, 0.0f}, false},
                                           FocusCase{"NearTheTopRight", {5.0f, 4.5f, 0.0f}, true},
                                           FocusCase{
                                               "NearTheBottomLeft", {1.0f, -1.9f, 0.0f}, true}),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace CameraTest
