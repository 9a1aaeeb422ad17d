// UIWSettings: the player's switches for sound, music and vibration, and the game's version, over
// the dimmed map. Each switch is saved as it is pressed; the close button or a tap outside the
// card closes the window, and the back key too (UIBackNavigation).
#pragma once

#include "engine/core/object.h"
#include "framework/core/ui/ui_window.h"

namespace Engine {
class Button;
class UIText;
}  // namespace Engine

namespace Brimlet::Core::UI {
class PIButton;
}

namespace Veltra::AppManagers {
class MData;
}

namespace Veltra::UI {

class UIWSettings final : public Brimlet::Core::UI::UIWindow {
    ENGINE_TYPE(Veltra::UI::UIWSettings, Brimlet::Core::UI::UIWindow)
public:
    struct Switch {
        Engine::Ref<Brimlet::Core::UI::PIButton> Button;
        Engine::Ref<Engine::UIText> State;  // "On" or "Off"
    };
    struct Parts {
        Switch Sound;
        Switch Music;
        Switch Vibration;
        Engine::Ref<Engine::Button> CloseButton;
        Engine::Ref<Engine::Button> Outside;  // the backdrop around the card
        Engine::Ref<Engine::UIText> VersionText;
    };
    void SetParts(Parts parts) { _parts = std::move(parts); }
    const Parts& GetParts() const { return _parts; }

    // Hides the window, once, whatever asked for it.
    void Close();

protected:
    Engine::Task<> OnCreation() override;
    void OnShowBegin() override;

private:
    Parts _parts;
    AppManagers::MData* _mData = nullptr;
};

}  // namespace Veltra::UI
