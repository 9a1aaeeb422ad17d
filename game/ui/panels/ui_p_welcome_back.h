// UIPWelcomeBack: the card that greets a player back after time away - how long, what the roads
// earned meanwhile, and "Collect", which sends the coins to the money label.
#pragma once

#include <functional>
#include <string>

#include "framework/core/ui/ui_panel.h"

namespace Engine {
class RectTransform;
class UIText;
}  // namespace Engine

namespace Brimlet::Core::UI {
class PIButton;
}

namespace Veltra::UI {

class UIPWelcomeBack final : public Brimlet::Core::UI::UISelfDependentPanel {
    ENGINE_TYPE(Veltra::UI::UIPWelcomeBack, Brimlet::Core::UI::UISelfDependentPanel)
public:
    // Parts, set by the template.
    Engine::UIText* _awayText = nullptr;
    Engine::UIText* _amountText = nullptr;
    Brimlet::Core::UI::PIButton* _collectButton = nullptr;

    // What the card says; `onCollect` runs once, on the first press of "Collect".
    void SetData(double awaySeconds, double amount, std::function<void()> onCollect);
    // "2 h 5 min", "11 min", "45 s".
    static std::string FormatAway(double seconds);

protected:
    void OnShowBegin() override;

private:
    std::function<void()> _onCollect;
};

}  // namespace Veltra::UI
