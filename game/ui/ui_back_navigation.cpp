// What the back key closes, top first.
#include "game/ui/ui_back_navigation.h"

#include "engine/input/input.h"
#include "engine/tasks/run_parallel.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/ui_panel.h"
#include "game/interfaces/i_in_game_popup.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "game/ui/windows/ui_w_settings.h"

namespace Veltra::UI {

// Closes at most one thing per press of the back key. Update polls the key and calls GoBack, which
// searches the shown panels from the last backwards for a map popup and turns to the settings
// window only if it finds none.
bool UIBackNavigation::GoBack() {
    using Brimlet::Core::UI::Manager::UIManager;
    auto* ui = Brimlet::Core::ManagersCore::Managers::Resolve<UIManager>();
    if (ui == nullptr) {
        return false;
    }
    const auto& shown = ui->ShowedPanels();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        Brimlet::Core::UI::UIPanel* panel = *it;
        if (dynamic_cast<UIPCityUpgradePopup*>(panel) != nullptr ||
            dynamic_cast<Interfaces::IInGamePopup*>(panel) != nullptr) {
            // The hide is started, not awaited, so true means that closing has begun.
            Engine::RunParallel(ui->HidePanel(panel, true), panel);
            return true;
        }
    }
    auto* settings = dynamic_cast<UIWSettings*>(ui->CurrentWindow().Value().Get());
    // A settings window that is current but not open is left alone, and the press reports false.
    if (settings != nullptr && settings->IsOpen().Value()) {
        settings->Close();
        return true;
    }
    return false;
}

void UIBackNavigation::Update() {
    if (Engine::Input::GetBackKeyDown()) {
        GoBack();
    }
}

}  // namespace Veltra::UI
