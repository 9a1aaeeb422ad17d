// UIWGameplay: the HUD over the map while a round runs - level, experience towards the next
// level, money.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "framework/core/ui/ui_window.h"

namespace Engine {
class Slider;
class UIText;
}  // namespace Engine

namespace Veltra::AppManagers {
class MData;
class MMeta;
}  // namespace Veltra::AppManagers

namespace Veltra::UI {

class UIPunch;

class UIWGameplay final : public Brimlet::Core::UI::UIWindow {
    ENGINE_TYPE(Veltra::UI::UIWGameplay, Brimlet::Core::UI::UIWindow)
public:
    struct Parts {
        Engine::Ref<Engine::UIText> LevelLabel;
        Engine::Ref<Engine::Slider> LevelSlider;
        Engine::Ref<Engine::UIText> MoneyLabel;
        // Shown while the saved game cannot be written.
        Engine::Ref<Engine::GameObject> NotSavingNotice;
        // Pops when the level rises.
        Engine::Ref<UIPunch> LevelBadge;
        // The coin on the money pill, where spent coins leave from.
        Engine::Ref<Engine::GameObject> MoneyCoin;
    };
    // Set by the window's template.
    void SetParts(Parts parts) { _parts = std::move(parts); }
    const Parts& GetParts() const { return _parts; }

protected:
    Engine::Task<> OnCreation() override;
    void OnShowBegin() override;

private:
    Parts _parts;
    int _shownLevel = 0;
    AppManagers::MData* _mData = nullptr;
    AppManagers::MMeta* _mMeta = nullptr;
};

}  // namespace Veltra::UI
