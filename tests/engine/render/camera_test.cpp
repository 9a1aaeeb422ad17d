// Camera: conversions between screen, viewport and world, orthographic and perspective.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"

namespace {
using namespace Engine;

// Each axis is checked on its own, so a failure shows which component is off. The tolerance is
// absolute: a thousandth of a pixel for screen points, of a world unit for world points.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is set through a static call and outlives the test, so TearDown puts the
        // same size back after tests that change it.
        Screen::Set(540, 960);
        GameObject& go = GameObject::Create("camera");
        // With no rotation the camera looks along +z, so a point at world z = 0 lies at depth 20.
        go.GetTransform().SetLocalPosition({3.0f, 4.0f, -20.0f});
        camera = &go.AddComponent<Camera>();
        camera->SetOrthographicSize(5.0f);
    }
    void TearDown() override { Screen::Set(540, 960); }
    // A member of the fixture, so it is constructed before SetUp creates any object and destroyed
    // after TearDown.
    Runtime runtime;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenViewportAndWorldAgreeOnAPortraitPhone) {
    // Visible: 10 units high, 5.625 wide, centred on (3, 4); 96 pixels per unit.
    EXPECT_FLOAT_EQ(camera->Aspect(), 540.0f / 960.0f);
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 96.0f);
    // The z of a screen or viewport point is its depth in world units, not pixels: world z = 5
    // gives 5 + 20 = 25. In the last row one unit right and up of the centre gives 270 + 96 = 366
    // and 480 + 96 = 576, which is 0.6 of 960.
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
    for (const auto& c : cases) {
        // The six calls cover each pair of spaces in both directions, so an error in one direction
        // cannot be hidden by the same error in its inverse.
        ExpectNear(camera->WorldToScreenPoint(c.World), c.Screen, c.What);
        ExpectNear(camera->ScreenToWorldPoint(c.Screen), c.World, c.What);
        ExpectNear(camera->WorldToViewportPoint(c.World), c.Viewport, c.What);
        ExpectNear(camera->ViewportToWorldPoint(c.Viewport), c.World, c.What);
        ExpectNear(camera->ScreenToViewportPoint(c.Screen), c.Viewport, c.What);
        ExpectNear(camera->ViewportToScreenPoint(c.Viewport), c.Screen, c.What);
    }
}

TEST_F(CameraTest, SizeAndScreenChangesRescaleTheView) {
    // The size is half the visible height: the top edge is 4 + 2.5 = 6.5 and the right edge 3 +
    // 2.5 * 0.5625 = 4.40625.
    camera->SetOrthographicSize(2.5f);
    ExpectNear(camera->ScreenToWorldPoint({540.0f, 960.0f, 20.0f}), {3.0f + 1.40625f, 6.5f, 0.0f},
               "zoomed in");
    // Without a fixed aspect the camera follows the screen. The height in units stays at 5, so
    // only the width grows, and the bottom edge is 4 - 2.5 = 1.5.
    Screen::Set(1280, 720);
    EXPECT_FLOAT_EQ(camera->Aspect(), 1280.0f / 720.0f);
    ExpectNear(camera->ScreenToWorldPoint({1280.0f, 0.0f, 20.0f}),
               {3.0f + 2.5f * 1280.0f / 720.0f, 1.5f, 0.0f}, "landscape");
    // A set aspect replaces the screen's 16:9. Pixel 1280 is still the right edge, which now lies
    // at 3 + 2.5 * 2 = 8.
    camera->SetAspect(2.0f);
    ExpectNear(camera->ScreenToWorldPoint({1280.0f, 720.0f, 20.0f}), {8.0f, 6.5f, 0.0f},
               "fixed aspect");
}

TEST_F(CameraTest, ACameraRectangleConfinesTheViewport) {
    camera->SetRect({0.5f, 0.0f, 0.5f, 1.0f});  // the right half of the screen
    // The rectangle spans pixels 270 to 540 across, so pixel 270 is viewport x = 0, and the
    // camera's centre falls at 270 + 135 = 405.
    ExpectNear(camera->ScreenToViewportPoint({270.0f, 480.0f, 0.0f}), {0.0f, 0.5f, 0.0f}, "edge");
    ExpectNear(camera->WorldToScreenPoint({3.0f, 4.0f, 0.0f}), {405.0f, 480.0f, 20.0f}, "centre");
}

TEST_F(CameraTest, ARotatedCameraTurnsTheScreenAxes) {
    // A quarter turn about z: screen right is world +y.
    camera->GetTransform().SetLocalRotation(
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    // The point is 96 pixels, one unit, right of the centre, so y goes from 4 to 5 while x stays.
    ExpectNear(camera->ScreenToWorldPoint({270.0f + 96.0f, 480.0f, 20.0f}), {3.0f, 5.0f, 0.0f},
               "right");
    // Turning about z leaves the viewing direction alone.
    const Ray ray = camera->ScreenPointToRay({270.0f, 480.0f});
    ExpectNear(ray.Direction, {0.0f, 0.0f, 1.0f}, "forward");
}

TEST_F(CameraTest, MainIsTheEnabledCameraOfLowestDepth) {
    GameObject& other = GameObject::Create("overlay camera");
    auto& overlay = other.AddComponent<Camera>();
    // The fixture's camera keeps its default depth, so this test also relies on that default being
    // below 1.
    overlay.SetDepth(1.0f);
    EXPECT_EQ(Camera::Main(), camera);
    // A camera drops out of the choice in two ways, by disabling the component here and by
    // deactivating its object below. With none left the result is null.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &overlay);
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

// A perspective camera looking down at the origin from above and behind, as a game's follow
// camera does.
class PerspectiveCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Set(540, 960);
        GameObject& go = GameObject::Create("camera");
        go.GetTransform().SetLocalPosition({0.0f, 6.0f, -8.0f});
        // The direction runs from the camera to the origin and has length sqrt(36 + 64) = 10, the
        // depth the tests expect there. The left-handed variant fits a camera that looks along its
        // own +z.
        go.GetTransform().SetLocalRotation(
            glm::quatLookAtLH(glm::normalize(glm::vec3(0.0f, -6.0f, 8.0f)), {0.0f, 1.0f, 0.0f}));
        camera = &go.AddComponent<Camera>();
        camera->SetOrthographic(false);
        camera->SetFieldOfView(60.0f);
    }
    void TearDown() override { Screen::Set(540, 960); }
    Runtime runtime;
    Camera* camera = nullptr;
};

TEST_F(PerspectiveCameraTest, TheLookedAtPointIsTheScreenCentreAtItsDistance) {
    const glm::vec3 screen = camera->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
    ExpectNear(screen, {270.0f, 480.0f, 10.0f}, "origin");
    // The top edge of the view at distance 10 is 10 * tan(30 degrees) above the centre line.
    const glm::vec3 up = camera->GetTransform().TransformDirection({0.0f, 1.0f, 0.0f});
    const glm::vec3 top = glm::vec3(0.0f) + up * (10.0f * std::tan(glm::radians(30.0f)));
    // Reaching the top edge, pixel 960, shows that the 60 degrees are the vertical angle, half of
    // it on each side of the centre line.
    EXPECT_NEAR(camera->WorldToScreenPoint(top).y, 960.0f, 1e-2f);
    // Farther points of one offset come nearer the centre.
    const glm::vec3 forward = camera->GetTransform().TransformDirection({0.0f, 0.0f, 1.0f});
    // The camera is only pitched, so world x is also its right. One unit spans 480 / tan(30
    // degrees) / depth pixels: about 166 at depth 5 and 42 at depth 20, giving x near 436 and 312.
    const float nearX = camera
                            ->WorldToScreenPoint(forward * 5.0f + glm::vec3(1, 0, 0) +
                                                 camera->GetTransform().Position())
                            .x;
    const float farX = camera
                           ->WorldToScreenPoint(forward * 20.0f + glm::vec3(1, 0, 0) +
                                                camera->GetTransform().Position())
                           .x;
    EXPECT_GT(nearX, farX);
    EXPECT_GT(farX, 270.0f);
}

TEST_F(PerspectiveCameraTest, WorldToScreenAndScreenToRayRoundTrip) {
    const glm::vec3 points[] = {{0.0f, 0.0f, 0.0f},
                                {2.5f, 1.0f, 3.0f},
                                {-3.0f, 0.5f, 10.0f},
                                {1.0f, -2.0f, -2.0f},
                                {0.2f, 4.0f, 0.0f}};
    for (const glm::vec3& p : points) {
        const glm::vec3 screen = camera->WorldToScreenPoint(p);
        // Perspective divides by depth, so the round trip has meaning only for points in front of
        // the camera. The assertion ends the test before the later checks use a bad depth.
        ASSERT_GT(screen.z, 0.0f);
        ExpectNear(camera->ScreenToWorldPoint(screen), p, "screen to world");
        const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        // The ray starts on the near plane and passes through the point.
        EXPECT_NEAR(camera->WorldToScreenPoint(ray.Origin).z, camera->NearClipPlane(), 1e-4f);
        // Projecting onto the direction gives the distance to the ray's nearest point to p, which
        // equals p only if the ray passes through it. This needs a unit direction, checked below.
        const float along = glm::dot(p - ray.Origin, ray.Direction);
        ExpectNear(ray.GetPoint(along), p, "ray through the point");
        EXPECT_NEAR(glm::length(ray.Direction), 1.0f, 1e-5f);
    }
}

TEST_F(PerspectiveCameraTest, ProjectionMatrixAgreesWithTheViewportConversion) {
    const glm::mat4 clip = camera->ProjectionMatrix() * camera->ViewMatrix();
    const glm::vec3 points[] = {{0.0f, 0.0f, 0.0f}, {2.5f, 1.0f, 3.0f}, {-3.0f, 0.5f, 10.0f}};
    for (const glm::vec3& p : points) {
        const glm::vec4 c = clip * glm::vec4(p, 1.0f);
        const glm::vec3 viewport = camera->WorldToViewportPoint(p);
        // Dividing by w gives -1 to 1 across the view, and the scale and shift turn that into the
        // viewport's 0 to 1.
        EXPECT_NEAR(c.x / c.w * 0.5f + 0.5f, viewport.x, 1e-4f);
        EXPECT_NEAR(c.y / c.w * 0.5f + 0.5f, viewport.y, 1e-4f);
        EXPECT_NEAR(c.w, viewport.z, 1e-4f);  // the eye depth
    }
    // Orthographic cameras keep their conversions.
    camera->SetOrthographic(true);
    const glm::vec4 c =
        camera->ProjectionMatrix() * camera->ViewMatrix() * glm::vec4(2.5f, 1.0f, 3.0f, 1.0f);
    // No division here, because an orthographic projection leaves w at 1.
    EXPECT_NEAR(c.x * 0.5f + 0.5f, camera->WorldToViewportPoint({2.5f, 1.0f, 3.0f}).x, 1e-4f);
}

}  // namespace
