// The arena's objects in creation order: switches, managers, pool, UI and touch input, the
// world, the characters, the systems.
#include "game/scenes/kit/kit_arena_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template_pool.h"
#include "engine/input/event_system.h"
#include "engine/render/camera.h"
#include "engine/storage/assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/core/operations/operations.h"
#include "framework/modules/input/m_input.h"
#include "game/app_core/app_core.h"
#include "game/app_core/app_parameters.h"
#include "game/app_core/scene_names.h"
#include "game/app_managers/m_camera.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_game.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_pool.h"
#include "game/app_managers/m_world.h"
#include "game/app_operations/flow_operations.h"
#include "game/app_operations/preload_operation.h"
#include "game/components/map_components.h"
#include "game/configs/config_set.h"
#include "game/scenes/kit/arena_follow_camera.h"
#include "game/scenes/kit/kit_arena_characters.h"
#include "game/scenes/kit/kit_arena_crowd.h"
#include "game/scenes/kit/kit_arena_layout.h"
#include "game/scenes/kit/kit_arena_world.h"
#include "game/scenes/main_scene_ui.h"
#include "game/scenes/scene_content.h"
#include "game/systems/es_region_behaviour.h"
#include "game/systems/kit/es_bot_behaviour.h"
#include "game/systems/kit/es_distance_to_player.h"
#include "game/systems/kit/es_finish_zone.h"
#include "game/systems/kit/es_nma_movement.h"
#include "game/systems/kit/es_pick_up_item.h"
#include "game/ui/elements/ui_element_joystick.h"
#include "game/ui/elements/ui_joystick_follower.h"
#include "game/ui/ui_canvas_fit.h"
#include "game/ui/ui_kit.h"
#include "game/utilities/animation_curves/curves.h"
#include "game/world/map_file.h"

namespace Veltra::Scenes {
namespace {

using Engine::GameObject;

// The progress record belongs to the map: the arena reads and saves the same one, checked
// against the map's start region, which it only needs to know by number.
bool AddStartRegion(const std::filesystem::path& assets, AppManagers::MConfig& config) {
    // An AssetError from the map file ends here: the player is told, the run is marked as failed,
    // and false makes BuildKitArenaScene stop before it adds the managers that need the region.
    try {
        const auto map = World::LoadMapFile(assets / "maps" / "start_continent.json");
        GameObject& holder = GameObject::Create("StartRegion");
        // The holder is never switched on in this function; its region carries nothing but the
        // number copied from the map.
        holder.SetActive(false);
        auto& region = holder.AddComponent<Components::CRegion>();
        region.UniqueID = map->Continent.StartRegion;
        config.StartRegion = &region;
        return true;
    } catch (const Engine::AssetError& e) {
        Engine::Log::ForPlayer(e.what());
        Engine::Application::FailRun();
        return false;
    }
}

// The operations object stays inactive until all its components are on it, so ShowStartWindow and
// ReturnToScene are already set when it becomes active. ReturnToScene is what leads from the arena
// back to the map. MGame and AppCore are added only after that.
void AddFlow(Engine::Scene& scene, GameObject& managers) {
    using namespace AppOperations;
    GameObject& operations = scene.CreateGameObject("Operations");
    operations.SetActive(false);
    operations.AddComponent<PreloadOperation>().ShowStartWindow = true;
    operations.AddComponent<OnLevelLoadedOperation>();
    operations.AddComponent<OpenMainMenuOperation>().ReturnToScene = AppCore::kMapSceneName;
    operations.AddComponent<OnGameplayStartOperation>();
    operations.AddComponent<OnGameplayFinishOperation>();
    operations.AddComponent<ShowRateUsOperation>();
    operations.AddComponent<Brimlet::Core::OperationsCore::Operations>();
    operations.SetActive(true);
    managers.AddComponent<AppManagers::MGame>();
    scene.CreateGameObject("AppCore").AddComponent<AppCore::AppCore>();
}

// A full-screen transparent image under the windows that the touch input reads, and the
// floating joystick over it.
void AddTouchInput(Engine::Scene& scene) {
    GameObject& canvasObject = scene.CreateGameObject("TouchInput");
    // Kept inactive until the joystick below has all its parts, since its pointers are filled in
    // one by one after the component is added.
    canvasObject.SetActive(false);
    canvasObject.AddComponent<Engine::RectTransform>().Stretch();
    canvasObject.AddComponent<Engine::Canvas>().SortingOrder = -10;
    canvasObject.AddComponent<Engine::CanvasRaycaster>();
    canvasObject.AddComponent<Engine::CanvasScaler>();
    canvasObject.AddComponent<UI::UICanvasFit>();
    Engine::Transform& root = canvasObject.GetTransform();
    GameObject& imageObject = UI::Kit::Fill(root, "InputImage");
    auto& image = imageObject.AddComponent<Engine::UIImage>();
    // Zero alpha hides the image, but unlike the ring and the knob it is not taken out of
    // raycasts: this is the image MInput is given to read touches from.
    image.Tint = Engine::Color(0.0f, 0.0f, 0.0f, 0.0f);

    GameObject& area = UI::Kit::Fill(root, "JoystickArea");
    GameObject& whole = GameObject::Create("Joystick", &area.GetTransform());
    auto& wholeRT = whole.AddComponent<Engine::RectTransform>();
    // Both anchors sit on the area's bottom left corner, so the joystick's position is measured
    // from there and its size stays 300 by 300 whatever the screen's shape.
    wholeRT.AnchorMin = wholeRT.AnchorMax = {0.0f, 0.0f};
    wholeRT.SizeDelta = {300.0f, 300.0f};
    auto& ring = whole.AddComponent<Engine::UIImage>();
    ring.Tint = Engine::Color(1.0f, 1.0f, 1.0f, 0.25f);
    // Half of the 300 side, which rounds the square into a circle; the knob does the same with 65
    // for its 130. Change a size and its radius together.
    ring.CornerRadius = 150.0f;
    // The ring and the knob are only drawn; a touch on them must pass through to what lies below.
    ring.RaycastTarget = false;
    GameObject& zone = GameObject::Create("HandleZone", &whole.GetTransform());
    auto& zoneRT = zone.AddComponent<Engine::RectTransform>();
    zoneRT.SizeDelta = {300.0f, 300.0f};
    GameObject& handle = GameObject::Create("Handle", &zone.GetTransform());
    auto& handleRT = handle.AddComponent<Engine::RectTransform>();
    handleRT.SizeDelta = {130.0f, 130.0f};
    auto& knob = handle.AddComponent<Engine::UIImage>();
    knob.Tint = Engine::Color(1.0f, 1.0f, 1.0f, 0.8f);
    knob.CornerRadius = 65.0f;
    knob.RaycastTarget = false;
    // The joystick component sits on the full-screen area, not on the ring, and reaches the ring,
    // zone and handle through these pointers. They all live under the same canvas object, so they
    // go away together.
    auto& joystick = area.AddComponent<UI::UIElementJoystick>();
    joystick._joystickObject = &whole;
    joystick._wholeJoystickRT = &wholeRT;
    joystick._joystickHandleRT = &handleRT;
    joystick._handleZone = &zoneRT;
    area.AddComponent<UI::UIJoystickFollower>().Joystick = &joystick;
    canvasObject.SetActive(true);

    GameObject& inputObject = scene.CreateGameObject("TouchInputManager");
    inputObject.SetActive(false);
    Brimlet::Modules::Input::MInputSettings settings;
    // The image has to exist first, which is why the input manager is built after the canvas.
    // Configure then runs while its object is still inactive, so MInput has its settings by the
    // time it is switched on.
    settings.InputImage = Engine::Ref<Engine::UIImage>(&image);
    inputObject.AddComponent<Brimlet::Modules::Input::MInput>().Configure(std::move(settings));
    inputObject.SetActive(true);
}

void AddCamera(Engine::Camera& camera, GameObject* player) {
    auto& follow = camera.GetGameObject().AddComponent<KitArena::ArenaFollowCamera>();
    follow.Target = Engine::Ref<GameObject>(player);
    // Comes after Target is set, because the snap needs the player to work from.
    follow.Snap();
    GameObject& manager = GameObject::Create("CameraManager");
    manager.SetActive(false);
    AppManagers::MCameraSettings settings;
    settings.MainCamera = Engine::Ref<Engine::Camera>(&camera);
    // The arena gives MConfig a start region that is only a number and sets no start area, so
    // there is nothing to fly to.
    settings.FlyToStartArea = false;
    manager.AddComponent<AppManagers::MCamera>(std::move(settings));
    manager.SetActive(true);
}

// Goes last in the build: the systems share one object, and the character systems added to it at
// the end need the finished camera.
void AddSystems(Engine::Scene& scene, Engine::Camera& camera) {
    GameObject& systems = scene.CreateGameObject("Systems");
    systems.AddComponent<Systems::ESDistanceToPlayer>();
    systems.AddComponent<Systems::ESNMAMovement>();
    systems.AddComponent<Systems::ESBotBehaviour>();
    systems.AddComponent<Systems::ESPickUpItem>();
    systems.AddComponent<Systems::ESFinishZone>();
    // The map's own rule for a level-up: one more region to buy (and the record saved).
    systems.AddComponent<Systems::ESRegionBehaviour>();
    KitArena::AddCharacterSystems(systems, camera);
}

// The order of the steps carries the dependencies: content feeds the managers and the UI, the
// start region must be in MConfig before MData is added, the world must stand before the
// characters, and the player must exist before the camera that follows it.
void BuildKitArenaScene(Engine::Scene& scene, const std::filesystem::path& assets,
                        const std::filesystem::path& models, int bots) {
    using namespace AppManagers;
    Configs::ConfigSet configs = LoadSceneContent(assets);
    // Called for its effect, not its result: it registers the coin template before anything in the
    // scene can ask for a coin. A second visit to the arena finds it already registered.
    KitArena::CoinTemplate();

    // The level is the scene itself: a round starts on it without loading anything.
    scene.CreateGameObject("AppParameters").AddComponent<AppCore::AppParameters>(true, false);
    GameObject& poolObject = scene.CreateGameObject("Pool");
    auto& pool = poolObject.AddComponent<Engine::TemplatePool>();
    GameObject& managers = scene.CreateGameObject("Managers");
    auto& config = managers.AddComponent<MConfig>(configs);
    // On failure the scene is left with only its parameters, the pool and MConfig; no UI, world or
    // characters are built.
    if (!AddStartRegion(assets, config)) {
        return;
    }
    // The progress record is checked against the start region's number, so this must stay below
    // AddStartRegion.
    managers.AddComponent<MData>();
    managers.AddComponent<MMeta>();
    managers.AddComponent<MPool>(&pool, std::vector<const Engine::Template*>{});
    // The reference is kept because BuildCharacters takes the world manager along with the arena.
    auto& world = managers.AddComponent<MWorld>();
    AddMainSceneUI(assets, configs.Core.get());
    AddFlow(scene, managers);
    scene.CreateGameObject("EventSystem").AddComponent<Engine::EventSystem>();
    AddTouchInput(scene);

    // The navigation mesh is built inside this call, so the characters created below can be given
    // a surface that has already been through its build.
    const KitArena::World arena = KitArena::BuildWorld();
    KitArena::BuildSpectators(models);
    const KitArena::Characters characters = KitArena::BuildCharacters(arena, world, models, bots);
    AddCamera(*arena.Camera, characters.Player);
    AddSystems(scene, *arena.Camera);
}

}  // namespace

void RegisterKitArenaScene(const std::filesystem::path& assets, const std::filesystem::path& models,
                           int bots) {
    // The builder runs later, when the scene is loaded, so it holds its own copies of both paths
    // and the bot count; references to the arguments could be dangling by then.
    Engine::SceneManager::RegisterScene(AppCore::kKitArenaSceneName,
                                        [assets, models, bots](Engine::Scene& scene) {
                                            BuildKitArenaScene(scene, assets, models, bots);
                                        });
}

}  // namespace Veltra::Scenes
