// UIWMain: the start window; the play button (or, configured so, the first touch) starts a round.
#pragma once

#include "engine/core/object.h"
#include "framework/core/ui/ui_window.h"

namespace Engine {
class Button;
}

namespace Brimlet::Modules::Input {
class MInput;
}

namespace Veltra::AppManagers {
class MGame;
}

namespace Veltra::UI {

class UIWMain final : public Brimlet::Core::UI::UIWindow {
    ENGINE_TYPE(Veltra::UI::UIWMain, Brimlet::Core::UI::UIWindow)
public:
    struct Parts {
        Engine::Ref<Engine::Button> PlayButton;
        bool StartByButton = true;
    };
    void SetParts(Parts parts) { _parts = std::move(parts); }
    const Parts& GetParts() const { return _parts; }

protected:
    Engine::Task<> OnCreation() override;
    void OnShowEnd() override;

private:
    void StartRound();

    Parts _parts;
    AppManagers::MGame* _mGame = nullptr;
    Brimlet::Modules::Input::MInput* _mInput = nullptr;
};

}  // namespace Veltra::UI
