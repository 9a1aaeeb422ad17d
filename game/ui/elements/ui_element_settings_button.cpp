// Opening the settings window from the HUD.
#include "game/ui/elements/ui_element_settings_button.h"

#include "engine/core/game_object.h"
#include "engine/tasks/run_parallel.h"
#include "engine/ui/button.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/interfaces/i_in_game_popup.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "game/ui/windows/ui_w_settings.h"

namespace Veltra::UI {

// Resolves the UI manager on each call and does nothing if there is none. It is static and uses no
// button state, so other code can open the settings the same way.
void UIElementSettingsButton::OpenSettings() {
    using Brimlet::Core::UI::Manager::UIManager;
    auto* ui = Brimlet::Core::ManagersCore::Managers::Resolve<UIManager>();
    if (ui == nullptr) {
        return;
    }
    ui->HideAllPanelsOfType<UIPCityUpgradePopup>();
    ui->HideAllPanelsOfType<Interfaces::IInGamePopup>();
    Engine::RunParallel(ui->ShowWindow<UIWSettings>(), ui);
}

void UIElementSettingsButton::OnEnable() {
    if (auto* button = GetGameObject().GetComponent<Engine::Button>()) {
        // Subscribed on enabling and cleared in OnDisable, so a button switched off and on again
        // still answers a press once.
        _click.Add(button->OnClickAsObservable().Subscribe([] { OpenSettings(); }));
    }
}

void UIElementSettingsButton::OnDisable() {
    _click.Clear();
}

}  // namespace Veltra::UI
