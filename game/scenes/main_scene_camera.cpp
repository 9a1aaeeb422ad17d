// The map camera's tuning for the shipped continent.
#include "game/scenes/main_scene_camera.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/backdrop_raycaster.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/render/camera.h"
#include "framework/modules/input/triggerable.h"
#include "game/app_managers/m_camera.h"
#include "game/components/map_components.h"

namespace Veltra::Scenes {
namespace {

constexpr float kCameraZ = -20.0f;
// The map follows the finger exactly.
constexpr float kPanSpeed = -2.0f;
// A pinch that doubles the finger distance zooms in by about 3.5 units.
constexpr float kZoomSpeed = 5.0f;
// Before the continent applies its own limits the view may roam around it, further out.
constexpr float kSelectMargin = 0.5f;
constexpr float kSelectMaxZoom = 12.0f;

}  // namespace

void AddMapCamera(Engine::Camera& camera, Components::CContinent* continent,
                  std::shared_ptr<Engine::Material> borderMaterial) {
    AppManagers::MCameraSettings settings;
    settings.MainCamera = &camera;
    settings.PanSpeed = kPanSpeed;
    settings.ZoomSpeed = kZoomSpeed;
    settings.StartContinent = continent;
    settings.BorderSdfMaterial = std::move(borderMaterial);
    glm::vec3 start{0.0f, 0.0f, kCameraZ};
    if (continent != nullptr) {
        const glm::vec4 b = continent->CameraBoundsRect;
        settings.ContinentSelectCameraBoundsRect = {
            b.x - b.z * kSelectMargin, b.y - b.w * kSelectMargin,
            b.z * (1.0f + 2.0f * kSelectMargin), b.w * (1.0f + 2.0f * kSelectMargin)};
        settings.MinMaxContinentSelectZoomSize = {continent->MinMaxZoomSize.x, kSelectMaxZoom};
        start = {b.x + b.z / 2.0f, b.y + b.w / 2.0f, kCameraZ};
        camera.SetOrthographicSize(continent->MinMaxZoomSize.y);
    }
    camera.GetTransform().SetPosition(start);

    Engine::GameObject& catcher = Engine::GameObject::Create("InputCatcher");
    catcher.AddComponent<Engine::BackdropRaycaster>();
    catcher.AddComponent<Engine::PointerEventDispatcher>();
    settings.InputCatcher = &catcher.AddComponent<Brimlet::Modules::Input::Triggerable>();

    Engine::GameObject& manager = Engine::GameObject::Create("CameraManager");
    manager.SetActive(false);
    manager.AddComponent<AppManagers::MCamera>(std::move(settings));
    manager.SetActive(true);
}

}  // namespace Veltra::Scenes
