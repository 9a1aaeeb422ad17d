// UIElementSettingsButton: the HUD's gear. A press closes the map popups, which would sit above
// the window, and opens the settings window.
#pragma once

#include "engine/reactive/subscription_bag.h"
#include "framework/utilities/mb_with_log.h"

namespace Veltra::UI {

class UIElementSettingsButton final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIElementSettingsButton, Brimlet::Utilities::MBWithLog)
public:
    static void OpenSettings();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::SubscriptionBag _click;
};

}  // namespace Veltra::UI
