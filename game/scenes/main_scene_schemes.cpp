// The map's shared materials, the sea sky, the scheme manager and the picture systems.
#include "game/scenes/main_scene_schemes.h"

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/storage/assets.h"
#include "game/app_managers/m_color_schemes.h"
#include "game/configs/color_schemes_config.h"
#include "game/systems/cs_color_scheme_pictures.h"
#include "game/utilities/map_materials.h"

namespace Veltra::Scenes {
namespace {

using Utilities::MapMaterials;

// Makes the sea material the sky while the map exists, so that schemes can swap it; the sky
// goes with the scene, leaving other scenes their cameras' own backgrounds.
class SeaSky final : public Engine::Behaviour {
    ENGINE_TYPE(Veltra::Scenes::SeaSky, Engine::Behaviour)
public:
    void Awake() override {
        Engine::RenderSettings::SetSkybox(MapMaterials::Find(MapMaterials::kSea));
    }
    void OnDestroy() override { Engine::RenderSettings::SetSkybox(nullptr); }
};

}  // namespace

void AddColorSchemes(Engine::Scene& scene, Engine::GameObject& managers,
                     Engine::GameObject& systems, const std::filesystem::path& assets,
                     const Configs::CoreConfig* core) {
    // Each run of the scene starts from the configured colours.
    MapMaterials::Clear();
    if (core != nullptr) {
        MapMaterials::Prepare(*core);
    }
    scene.CreateGameObject("Sky").AddComponent<SeaSky>();
    // A config that does not load leaves the manager without one: it reports that and stays out,
    // and the run stops, as for every other configuration.
    std::shared_ptr<const Configs::ColorSchemesConfig> schemes;
    try {
        schemes = Configs::LoadColorSchemesConfig(assets / "configs" / "ColorSchemesConfig.json");
    } catch (const Engine::AssetError& e) {
        Engine::Log::ForPlayer(e.what());
        Engine::Application::FailRun();
    }
    managers.AddComponent<AppManagers::MColorSchemes>(std::move(schemes));
    systems.AddComponent<Systems::CSColorSchemePictureColor>();
    systems.AddComponent<Systems::CSColorSchemePictureSprite>();
}

}  // namespace Veltra::Scenes
