// The main scene's UI root.
#include "game/scenes/main_scene_ui.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/ui/ui_config.h"
#include "framework/core/ui/ui_manager.h"
#include "game/ui/hud/ui_locked_land_taps.h"
#include "game/ui/hud/ui_map_mark_clearance.h"
#include "game/ui/hud/ui_price_tag_clearance.h"
#include "game/ui/panels/panel_templates.h"
#include "game/ui/popups/popup_templates.h"
#include "game/ui/ui_back_navigation.h"
#include "game/ui/ui_canvas_fit.h"
#include "game/ui/windows/window_templates.h"

namespace Veltra::Scenes {

// Registers the popup, window and panel templates, loads the UI configuration, then assembles one
// "UI" root object holding the canvas, the UI manager and the map-related UI behaviours. Loading
// comes before any object is created, so a failed load leaves no half-built root behind.
void AddMainSceneUI(const std::filesystem::path& assetsFolder, const Configs::CoreConfig* core) {
    UI::RegisterPopupTemplates(core);
    UI::RegisterWindowTemplates();
    UI::RegisterPanelTemplates();
    Brimlet::Core::UI::Manager::UIManagerSettings settings;
    // Only an AssetError is handled here; any other exception passes on to the caller.
    try {
        settings.Config = Brimlet::Core::UI::LoadUIConfig(assetsFolder / "ui" / "UIConfig.json");
    } catch (const Engine::AssetError& e) {
        Engine::Log::ForPlayer(e.what());
        Engine::Application::FailRun();
        // The templates registered above stay registered, but no root, canvas or manager exists
        // after this return.
        return;
    }
    // Covered until start-up has brought everything up, then faded in.
    settings.StartFaded = true;
    Engine::GameObject& root = Engine::GameObject::Create("UI");
    // Kept inactive while components are added, so that none runs before its siblings are there
    // and the manager has its settings.
    root.SetActive(false);
    root.AddComponent<Engine::RectTransform>().Stretch();
    root.AddComponent<Engine::Canvas>();
    root.AddComponent<Engine::CanvasScaler>();
    root.AddComponent<UI::UICanvasFit>();
    root.AddComponent<Engine::CanvasGroup>();
    // The settings are moved from here, so any change to them belongs above this line.
    root.AddComponent<Brimlet::Core::UI::Manager::UIManager>().Configure(std::move(settings));
    root.AddComponent<UI::UIPriceTagClearance>();
    root.AddComponent<UI::UIMapMarkClearance>();
    root.AddComponent<UI::UILockedLandTaps>();
    root.AddComponent<UI::UIBackNavigation>();
    root.SetActive(true);
}

}  // namespace Veltra::Scenes
