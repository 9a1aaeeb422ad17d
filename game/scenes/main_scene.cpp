// The main scene's objects in creation order: switches, managers, pool, camera, map.
#include "game/scenes/main_scene.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template_pool.h"
#include "engine/input/event_system.h"
#include "engine/physics/physics_2d_raycaster.h"
#include "engine/render/camera.h"
#include "engine/storage/assets.h"
#include "framework/core/ecs/base_system.h"
#include "framework/modules/network/m_network.h"
#include "game/app_core/app_parameters.h"
#include "game/app_core/debug_options.h"
#include "game/app_managers/m_analytics.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_offline_income.h"
#include "game/app_managers/m_pool.h"
#include "game/app_managers/m_road_builder.h"
#include "game/app_managers/m_sounds.h"
#include "game/app_managers/m_vibrations.h"
#include "game/app_managers/m_world.h"
#include "game/components/map_components.h"
#include "game/scenes/game_templates.h"
#include "game/scenes/loader_scene.h"
#include "game/scenes/main_scene_camera.h"
#include "game/scenes/main_scene_flow.h"
#include "game/scenes/main_scene_schemes.h"
#include "game/scenes/main_scene_ui.h"
#include "game/scenes/map_borders.h"
#include "game/scenes/map_builder.h"
#include "game/scenes/map_systems.h"
#include "game/scenes/road_and_city_systems.h"
#include "game/scenes/scene_content.h"
#include "game/utilities/animation_curves/curves.h"
#include "game/world/map_file.h"
#include "game/world/map_validation.h"

namespace Veltra::Scenes {
namespace {

// A content folder may bring its own sounds; otherwise the ones this build synthesised.
std::filesystem::path SoundsFolder(const std::filesystem::path& assets) {
    // With an error code the check does not throw: a folder that is missing or cannot be read
    // counts as absent, and the built-in sounds are used.
    std::error_code ec;
    if (std::filesystem::is_directory(assets / "sounds", ec)) {
        return assets / "sounds";
    }
    return VELTRA_SOUNDS_DIR;
}

}  // namespace

// Managers, UI, flow and systems are added first and the map last, so MConfig has no start
// continent, region or area while the other managers are being added. Code that runs in that
// stretch must not count on them.
void BuildMainScene(Engine::Scene& scene, const std::filesystem::path& assets) {
    using namespace AppManagers;
    Configs::ConfigSet configs = LoadSceneContent(assets);

    scene.CreateGameObject("AppParameters").AddComponent<AppCore::AppParameters>(false, false);

    Engine::GameObject& poolObject = scene.CreateGameObject("Pool");
    auto& pool = poolObject.AddComponent<Engine::TemplatePool>();

    Engine::GameObject& managers = scene.CreateGameObject("Managers");
    // The reference is kept so that the pieces of the map can be filled in at the end, once they
    // are built.
    auto& config = managers.AddComponent<MConfig>(configs);
    managers.AddComponent<MData>();
    managers.AddComponent<MMeta>();
    managers.AddComponent<MOfflineIncome>();
    managers.AddComponent<MPool>(&pool, std::vector<const Engine::Template*>{});
    managers.AddComponent<MRoadBuilder>();
    managers.AddComponent<MWorld>();
    managers.AddComponent<Brimlet::Modules::Network::MNetwork>();
    managers.AddComponent<MAnalytics>();
    managers.AddComponent<MVibrations>(configs.Vibrations);
    // The sounds may come from either folder, but their config path always points into the content
    // folder.
    managers.AddComponent<MSounds>(configs.Sounds, SoundsFolder(assets),
                                   (assets / "configs" / "SoundsConfig.json").string());
    AddMainSceneUI(assets, configs.Core.get());
    AddAppFlow(scene, managers, configs);

    Engine::GameObject& systems = scene.CreateGameObject("Systems");
    // Takes both the managers and the systems object, so it can only run once the two exist.
    AddColorSchemes(scene, managers, systems, assets, configs.Core.get());
    AddMapSystems(systems);

    const std::filesystem::path mapFile = assets / "maps" / "start_continent.json";
    // An AssetError skips the rest of the block: if the map file cannot be loaded, the managers,
    // UI and systems stay, but no map, camera or event system is added. The player is told and the
    // run is marked as failed.
    try {
        auto map = World::LoadMapFile(mapFile);
        // The camera fades the borders the map is drawn with.
        std::shared_ptr<Engine::Material> borders = MakeBorderMaterial();
        // Without a core config the map is built with default rules instead of being given up.
        const World::MapRules rules =
            configs.Core ? World::MapRulesFor(*configs.Core) : World::MapRules{};
        const BuiltMap built = BuildMap(*map, mapFile.string(), rules, nullptr, borders);
        // BuildMap can come back without a continent. That fails the run but does not stop the
        // scene: the camera and event system are still made, and AddMapCamera accepts null and
        // then starts at the origin, 20 back along z.
        if (built.Continent != nullptr) {
            DressBuildings(*built.Continent);
        } else {
            Engine::Application::FailRun();
        }
        // Copied even when the build failed, so readers of these three have to allow for null.
        config.StartContinent = built.Continent;
        config.StartRegion = built.StartRegion;
        config.StartArea = built.StartArea;
        Engine::GameObject& cameraObject = scene.CreateGameObject("Main Camera");
        auto& camera = cameraObject.AddComponent<Engine::Camera>();
        // Pointer events reach map objects through the camera's colliders.
        cameraObject.AddComponent<Engine::Physics2DRaycaster>();
        scene.CreateGameObject("EventSystem").AddComponent<Engine::EventSystem>();
        // The map was built with this same material, so what the camera changes on it shows on the
        // borders. This is its last use here, hence the move.
        AddMapCamera(camera, built.Continent, std::move(borders));
    } catch (const Engine::AssetError& e) {
        Engine::Log::ForPlayer(e.what());
        Engine::Application::FailRun();
    }
}

// Registers what the main scene leans on before the scene itself. The loader is included because
// FirstSceneFor answers with it when the main scene is asked for, and the templates have to be
// known before a scene that uses them is built.
void RegisterMainScene(const std::filesystem::path& assetsFolder) {
    RegisterLoaderScene();
    AppCore::DebugOptions::OnStartup();
    Brimlet::Core::ECS::BaseSystem::RegisterAutomaticallyOnFirstSceneLoad();
    RegisterGameTemplates();
    // The folder is captured by copy, since the builder runs on a later load, after this call has
    // returned.
    Engine::SceneManager::RegisterScene(kMainSceneName, [assetsFolder](Engine::Scene& scene) {
        BuildMainScene(scene, assetsFolder);
    });
}

}  // namespace Veltra::Scenes
