// The few objects most manager and system tests start from: a configuration (default-built or
// the shipped one), the data manager with a start region, and a UI manager that draws at once.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/ui/ui_config.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/components/map_components.h"
#include "game/configs/config_set.h"
#include "game/utilities/animation_curves/curves.h"

namespace TestSupport {

// Default-built assets: all that MConfig needs to register.
inline Veltra::Configs::ConfigSet DefaultConfigSet() {
    Veltra::Configs::ConfigSet set;
    set.Dev = std::make_shared<Veltra::Configs::DevConfig>();
    set.Core = std::make_shared<Veltra::Configs::CoreConfig>();
    set.Camera = std::make_shared<Veltra::Configs::CameraConfig>();
    set.Levels = std::make_shared<Veltra::Configs::LevelsConfig>();
    set.Upgrades = std::make_shared<Veltra::Configs::UpgradesConfig>();
    return set;
}

// The shipped configuration (assets/), registered as the game's assets, with the curve presets
// written: what the map and kit systems read.
inline Veltra::Configs::ConfigSet LoadShippedConfigs() {
    std::vector<std::string> errors;
    Veltra::Configs::ConfigSet configs = Veltra::Configs::LoadConfigSet(VELTRA_ASSETS_DIR, errors);
    EXPECT_TRUE(errors.empty());
    Veltra::Configs::RegisterAsAssets(configs);
    Veltra::Utilities::AnimationCurves::Curves::WriteStaticFields();
    return configs;
}

// The object "Managers", inactive, holding MConfig over `set` and MData, with a start region
// of its own: add the managers under test, then activate it.
struct DataManagers {
    Engine::GameObject* Object = nullptr;
    Veltra::Components::CRegion* StartRegion = nullptr;
    Veltra::AppManagers::MConfig* Config = nullptr;
    Veltra::AppManagers::MData* Data = nullptr;
};
inline DataManagers AddDataManagers(Veltra::Configs::ConfigSet set, int startRegionId,
                                    const char* regionName = "Region") {
    DataManagers m;
    m.StartRegion =
        &Engine::GameObject::Create(regionName).AddComponent<Veltra::Components::CRegion>();
    m.StartRegion->UniqueID = startRegionId;
    m.Object = &Engine::GameObject::Create("Managers");
    m.Object->SetActive(false);
    m.Config = &m.Object->AddComponent<Veltra::AppManagers::MConfig>(std::move(set));
    m.Config->StartRegion = m.StartRegion;
    m.Data = &m.Object->AddComponent<Veltra::AppManagers::MData>();
    return m;
}

// A UI manager on a full-screen canvas, with an empty UI configuration and no fade at start.
inline Brimlet::Core::UI::Manager::UIManager& AddPlainUIManager() {
    Engine::GameObject& root = Engine::GameObject::Create("UI");
    root.SetActive(false);
    root.AddComponent<Engine::RectTransform>().Stretch();
    root.AddComponent<Engine::Canvas>();
    root.AddComponent<Engine::CanvasScaler>();
    root.AddComponent<Engine::CanvasGroup>();
    auto& ui = root.AddComponent<Brimlet::Core::UI::Manager::UIManager>();
    Brimlet::Core::UI::Manager::UIManagerSettings s;
    s.Config = std::make_shared<Brimlet::Core::UI::UIConfig>();
    s.StartFaded = false;
    ui.Configure(std::move(s));
    root.SetActive(true);
    return ui;
}

}  // namespace TestSupport
