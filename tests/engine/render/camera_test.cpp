// Orthographic camera: conversions between screen, viewport and world.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"

namespace {
using namespace Engine;

// Compares each component on its own with a tolerance of 0.001, since the conversions go through
// float arithmetic; `what` names the failing case.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class CameraTest : public ::testing::Test {
protected:
    // The camera stands at z -20, so points at world z 0 lie 20 units in front of it. The size of
    // 5 is half the visible height.
    void SetUp() override {
        Screen::Set(540, 960);
        GameObject& go = GameObject::Create("camera");
        go.GetTransform().SetLocalPosition({3.0f, 4.0f, -20.0f});
        camera = &go.AddComponent<Camera>();
        camera->SetOrthographicSize(5.0f);
    }
    // The screen size is set through a static call and one test switches to landscape, so it is
    // put back for whatever runs next.
    void TearDown() override { Screen::Set(540, 960); }
    Runtime runtime;
    // Points at the component that its game object holds; the fixture does not own it.
    Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenViewportAndWorldAgreeOnAPortraitPhone) {
    // Visible: 10 units high, 5.625 wide, centred on (3, 4); 96 pixels per unit.
    EXPECT_FLOAT_EQ(camera->Aspect(), 540.0f / 960.0f);
    // Twice the size of 5 gives 10 visible units, and 960 pixels / 10 units = 96.
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 96.0f);
    // The z of a screen or viewport point is the distance in front of the camera: world z 5 gives
    // 25, and z -20 gives 0. For "camera plane", one unit right and up of the centre is 270 + 96 =
    // 366 and 480 + 96 = 576 pixels, and 576 / 960 = 0.6.
    const struct {
        glm::vec3 World;
        glm::vec3 Screen;
        glm::vec3 Viewport;
        const char* What;
    } cases[] = {
        {{3.0f, 4.0f, 0.0f}, {270.0f, 480.0f, 20.0f}, {0.5f, 0.5f, 20.0f}, "centre"},
        {{3.0f - 2.8125f, -1.0f, 0.0f}, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 20.0f}, "lower left"},
        {{3.0f + 2.8125f, 9.0f, 5.0f}, {540.0f, 960.0f, 25.0f}, {1.0f, 1.0f, 25.0f}, "upper right"},
        {{4.0f, 5.0f, -20.0f}, {366.0f, 576.0f, 0.0f}, {366.0f / 540, 0.6f, 0.0f}, "camera plane"},
    };
    // Each row is run through both directions of all three pairs, so a conversion and its inverse
    // cannot drift apart unnoticed.
    for (const auto& c : cases) {
        ExpectNear(camera->WorldToScreenPoint(c.World), c.Screen, c.What);
        ExpectNear(camera->ScreenToWorldPoint(c.Screen), c.World, c.What);
        ExpectNear(camera->WorldToViewportPoint(c.World), c.Viewport, c.What);
        ExpectNear(camera->ViewportToWorldPoint(c.Viewport), c.World, c.What);
        ExpectNear(camera->ScreenToViewportPoint(c.Screen), c.Viewport, c.What);
        ExpectNear(camera->ViewportToScreenPoint(c.Viewport), c.Screen, c.What);
    }
}

TEST_F(CameraTest, SizeAndScreenChangesRescaleTheView) {
    // Half the height is now 2.5 and half the width 2.5 * 0.5625 = 1.40625, which puts the upper
    // right corner at (4.40625, 6.5).
    camera->SetOrthographicSize(2.5f);
    ExpectNear(camera->ScreenToWorldPoint({540.0f, 960.0f, 20.0f}), {3.0f + 1.40625f, 6.5f, 0.0f},
               "zoomed in");
    // With no aspect set, the camera follows the new screen shape; the height stays 5 units and
    // only the width grows.
    Screen::Set(1280, 720);
    EXPECT_FLOAT_EQ(camera->Aspect(), 1280.0f / 720.0f);
    ExpectNear(camera->ScreenToWorldPoint({1280.0f, 0.0f, 20.0f}),
               {3.0f + 2.5f * 1280.0f / 720.0f, 1.5f, 0.0f}, "landscape");
    // A set aspect overrides the screen's: half the width becomes 2.5 * 2 = 5, so the right edge
    // is 3 + 5 = 8.
    camera->SetAspect(2.0f);
    ExpectNear(camera->ScreenToWorldPoint({1280.0f, 720.0f, 20.0f}), {8.0f, 6.5f, 0.0f},
               "fixed aspect");
}

TEST_F(CameraTest, ACameraRectangleConfinesTheViewport) {
    camera->SetRect({0.5f, 0.0f, 0.5f, 1.0f});  // the right half of the screen
    // The rectangle spans pixels 270 to 540, so its left edge is viewport x 0, and the camera's
    // centre falls at pixel 405.
    ExpectNear(camera->ScreenToViewportPoint({270.0f, 480.0f, 0.0f}), {0.0f, 0.5f, 0.0f}, "edge");
    ExpectNear(camera->WorldToScreenPoint({3.0f, 4.0f, 0.0f}), {405.0f, 480.0f, 20.0f}, "centre");
}

TEST_F(CameraTest, ARotatedCameraTurnsTheScreenAxes) {
    // A quarter turn about z: screen right is world +y.
    camera->GetTransform().SetLocalRotation(
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    // 96 pixels right of the centre is one unit, which the turn sends along y from 4 to 5.
    ExpectNear(camera->ScreenToWorldPoint({270.0f + 96.0f, 480.0f, 20.0f}), {3.0f, 5.0f, 0.0f},
               "right");
    // Turning about z leaves the viewing direction alone, so the ray still points along +z.
    const Ray ray = camera->ScreenPointToRay({270.0f, 480.0f});
    ExpectNear(ray.Direction, {0.0f, 0.0f, 1.0f}, "forward");
}

TEST_F(CameraTest, MainIsTheEnabledCameraOfLowestDepth) {
    GameObject& other = GameObject::Create("overlay camera");
    auto& overlay = other.AddComponent<Camera>();
    overlay.SetDepth(1.0f);
    EXPECT_EQ(Camera::Main(), camera);
    // Disabling the component takes it out of the choice, even though its depth is the lower one.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &overlay);
    // Here the overlay component itself stays enabled; its inactive object is what rules it out,
    // leaving no candidate and a null result.
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
