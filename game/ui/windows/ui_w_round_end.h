// UIWRoundEnd: the round's result and reward; leaving it pays the reward of a victory, once.
#pragma once

#include "engine/core/object.h"
#include "framework/core/ui/ui_window.h"

namespace Engine {
// Holds the round-end window's state: references to its laid-out parts, which the template
// supplies through SetParts, and the round's outcome, which SetData stores. Neither setter touches
// a widget; the lifecycle hooks read both later. A SetData call after OnShowBegin therefore leaves
// the display as it was, while Leave would pay by the new values.
class Button;
class GameObject;
class UIText;
}  // namespace Engine

namespace Veltra::AppManagers {
class MData;
}

namespace Veltra::UI {

class UIWRoundEnd final : public Brimlet::Core::UI::UIWindow {
    ENGINE_TYPE(Veltra::UI::UIWRoundEnd, Brimlet::Core::UI::UIWindow)
public:
    struct Parts {
        Engine::Ref<Engine::GameObject> WinVariant;
        Engine::Ref<Engine::GameObject> WithAdsWinPart;  // always hidden
        Engine::Ref<Engine::GameObject> WithoutAdsWinPart;
        Engine::Ref<Engine::GameObject> LoseVariant;
        Engine::Ref<Engine::Button> ContinueButton;
        Engine::Ref<Engine::Button> RestartButton;
        Engine::Ref<Engine::Button> GetX3Button;  // laid out, nothing bound
        Engine::Ref<Engine::Button> NoThanksButton;
        Engine::Ref<Engine::UIText> RewardText;
        Engine::Ref<Engine::UIText> LevelText1;  // laid out, not written
        Engine::Ref<Engine::UIText> LevelText2;
        Engine::Ref<Engine::GameObject> WinParticles;
        // When off, OnCreation deactivates the particles and OnShowBegin doesn't restart them.
        bool ActivateParticlesOnWin = false;
        float NoThanksButtonDelay = 2.5f;  // nothing reads it
    };
    void SetParts(Parts parts) { _parts = std::move(parts); }
    const Parts& GetParts() const { return _parts; }

    void SetData(bool victory, int reward) {
        _victory = victory;
        _reward = reward;
    }
    bool Victory() const { return _victory; }
    int Reward() const { return _reward; }

protected:
    Engine::Task<> OnCreation() override;
    void OnShowBegin() override;
    void OnShowEnd() override;

private:
    void Leave();

    Parts _parts;
    // Null until the resolve in OnCreation has finished; Leave pays nothing while it is null.
    AppManagers::MData* _mData = nullptr;
    bool _victory = false;
    int _reward = 0;
};

}  // namespace Veltra::UI
