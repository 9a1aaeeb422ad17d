// UIWGameplay: the HUD over the map while a round runs - level, experience towards the next
// level, money.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "framework/core/ui/ui_window.h"

namespace Engine {
class Button;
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
        // What the roads earn a minute, under the money.
        Engine::Ref<Engine::UIText> IncomeLabel;
        // Shown for a moment after a level-up: the new level and what it brings.
        Engine::Ref<Engine::GameObject> LevelUpBanner;
        Engine::Ref<Engine::UIText> LevelUpTitle;
        Engine::Ref<Engine::UIText> LevelUpDetail;
        // One line over the map: the tutorial's step, or why a tap did nothing.
        Engine::Ref<Engine::GameObject> HintPlate;
        Engine::Ref<Engine::UIText> HintLabel;
        // On the map, from kRoundFromLevel on: opens the arena, where a round is played.
        Engine::Ref<Engine::Button> RoundButton;
    };
    static constexpr int kRoundFromLevel = 2;
    // Set by the window's template.
    void SetParts(Parts parts) { _parts = std::move(parts); }
    const Parts& GetParts() const { return _parts; }

    static constexpr double kBannerSeconds = 2.5;
    // The income the HUD shows, a minute's worth of MMeta::NetworkIncomePerSecond.
    double IncomePerMinute() const { return _incomePerMinute; }
    bool LevelUpBannerShown() const;
    int LevelUpBannerLevel() const { return _bannerLevel; }
    // The line shown over the map, or empty.
    std::string HintShown() const;

protected:
    Engine::Task<> OnCreation() override;
    void OnShowBegin() override;

private:
    // `gained` is wide: a level set from the developer page may jump across the whole range.
    void ShowLevelUp(int level, int64_t gained);
    void EveryFrame();
    // The tutorial's line while its finger shows, else nothing.
    const char* TutorialLine();

    Engine::Task<> OpenRound();
    Parts _parts;
    int _shownLevel = 0;
    double _incomePerMinute = -1.0;
    double _bannerUntil = -1.0;
    int _bannerLevel = 0;
    AppManagers::MData* _mData = nullptr;
    AppManagers::MMeta* _mMeta = nullptr;
};

}  // namespace Veltra::UI
