// What follows a running character on the screen (its health bar, the follow camera) keeps to the
// character as drawn, between its physics steps, not to the physics pose a step ahead.
#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/components/kit/shooting_components.h"
#include "game/scenes/kit/arena_follow_camera.h"
#include "game/scenes/kit/health_bar_view.h"
#include "game/systems/kit/es_health_bar.h"

namespace {
using namespace Engine;
using Veltra::Components::CHealth;
using Veltra::Scenes::KitArena::ArenaFollowCamera;

TEST(DrawnPoseFollowers, BarAndCameraKeepTheirOffsetFromTheDrawnCharacterBetweenSteps) {
    Screen::Set(540, 960);
    Runtime runtime;
    LogCapture log;
    runtime.GetTime().FixedDeltaTime = 1.0 / 30.0;  // a step every other frame

    GameObject& systems = GameObject::Create("Systems");
    systems.SetActive(false);
    auto& bars = systems.AddComponent<Veltra::Systems::ESHealthBar>();

    GameObject& runner = GameObject::Create("runner");
    auto& body = runner.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetDrag(0.0f);
    body.SetInterpolation(RigidbodyInterpolation::Interpolate);
    runner.AddComponent<SphereCollider>().SetRadius(0.4f);
    CHealth& health = runner.AddComponent<CHealth>();
    Veltra::Scenes::KitArena::AttachHealthBar(
        health, Veltra::Scenes::KitArena::CreateHealthBarCanvas(0), "runner", Color::Hex(0xff5a4a));

    GameObject& eye = GameObject::Create("camera");
    auto& camera = eye.AddComponent<Camera>();
    camera.SetOrthographic(false);
    auto& follow = eye.AddComponent<ArenaFollowCamera>();
    follow.Target = Ref<GameObject>(&runner);
    follow.Sharpness = 1e5f;  // no easing: wherever it follows, it is there at once
    follow.Snap();
    bars.SetCamera(&camera);
    systems.SetActive(true);
    runtime.RunFrames(2);
    health.CurrentHealthAmount.SetValue(50.0f);  // the bar shows
    const glm::vec3 speed(3.0f, 0.0f, 1.0f);
    ASSERT_TRUE(body.SetVelocity(speed));
    runtime.RunFrames(4);

    auto* bar = health.ProgressBarObject->GetComponent<RectTransform>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(health.ProgressBarObject->ActiveSelf());
    std::vector<glm::vec3> cameraOffsets;
    std::vector<glm::vec2> barOffsets;
    for (int frame = 0; frame < 8; ++frame) {
        runtime.RunFrames(1);
        const glm::vec3 drawn = body.InterpolatedPosition();
        cameraOffsets.push_back(eye.GetTransform().Position() - drawn);
        const glm::vec3 over = camera.WorldToScreenPoint(drawn + health.ProgressBarWorldOffset);
        barOffsets.push_back(bar->ScreenRect().Center() - glm::vec2(over));
    }
    // Half a step at this speed is 5 cm in the world and a few pixels on the screen.
    for (size_t i = 1; i < cameraOffsets.size(); ++i) {
        EXPECT_LT(glm::distance(cameraOffsets[i], cameraOffsets[0]), 2e-3f)
            << "camera, frame " << i;
        EXPECT_LT(glm::distance(barOffsets[i], barOffsets[0]), 0.25f) << "bar, frame " << i;
    }
    // The character did run: the camera went along with it.
    EXPECT_GT(glm::distance(eye.GetTransform().Position(), follow.Offset), 0.3f);
}

}  // namespace
