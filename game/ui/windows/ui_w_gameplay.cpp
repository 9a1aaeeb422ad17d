// The HUD's bindings to the progress record.
#include "game/ui/windows/ui_w_gameplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/reactive/timers.h"
#include "engine/storage/settings_store.h"
#include "engine/tasks/run_parallel.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/uim.h"
#include "game/app_core/scene_names.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_sounds.h"
#include "game/app_managers/m_tutor.h"
#include "game/ui/hud/map_hint.h"
#include "game/ui/tutor/ui_p_tutor_finger.h"
#include "game/ui/ui_punch.h"
#include "game/utilities/utility_calculations.h"

namespace Veltra::UI {

using Brimlet::Core::ManagersCore::Managers;

// Keeps the HUD in step with the player's progress while it is shown. OnCreation resolves the data
// and economy managers, which OnShowBegin needs before it can bind anything. OnShowBegin
// subscribes the labels and the bar to level, experience and money, and passes a rise in level to
// ShowLevelUp. Income, the saving notice, the banner's time and the hint line are polled by
// EveryFrame instead. ShowLevelUp and EveryFrame share _bannerUntil: one sets the deadline, the
// other hides the banner once it has passed.
Engine::Task<> UIWGameplay::OnCreation() {
    co_await Managers::ResolveAllAsync(_mData, _mMeta);
}

void UIWGameplay::OnShowBegin() {
    // OnCreation does not look at the result of resolving, so a missing manager is caught here,
    // before the bindings below dereference it.
    if (_mData == nullptr || _mMeta == nullptr) {
        LogError("Cannot bind the HUD: data or economy manager is missing");
        return;
    }
    auto& csd = _mData->CSD;
    // A cell notifies only on change, so writing the same level again leaves the label alone.
    // The level the HUD opens with is no news; a rise after that is, and the badge pops.
    _shownLevel = csd.Level.Value();
    ShowtimeDisposables.Add(csd.Level.Subscribe([this](const int& level) {
        if (Engine::UIText* label = _parts.LevelLabel.Get()) {
            label->Text = std::to_string(level);
        }
        if (level > _shownLevel) {
            if (UIPunch* pop = _parts.LevelBadge.Get()) {
                pop->Play();
            }
            // Wide: a level set from outside may rise across the whole int range.
            const int64_t gained = int64_t{level} - int64_t{_shownLevel};
            // A rise from -1 to 2147483647 is 2147483648 levels, one more than an int holds, so it
            // is capped before the cast.
            ShowLevelUp(level, static_cast<int>(
                                   std::min<int64_t>(gained, std::numeric_limits<int>::max())));
        }
        // Falls are followed too: after a drop from 5 to 3, reaching 4 counts as a rise of one.
        _shownLevel = level;
    }));
    auto showProgress = [this](double experience) {
        if (Engine::Slider* slider = _parts.LevelSlider.Get()) {
            const double progress = experience / _mMeta->ExpToNextLvl;
            // 0 / 0 before the first threshold is known shows an empty bar.
            slider->SetValue(std::isnan(progress) ? 0.0f : static_cast<float>(progress));
        }
    };
    ShowtimeDisposables.Add(csd.Experience.Subscribe(showProgress));
    // A level set from outside keeps the experience, so the bar follows the new threshold too.
    ShowtimeDisposables.Add(_mMeta->ExpToNextLvlChanged.Subscribe(
        [this, showProgress] { showProgress(_mData->CSD.Experience.Value()); }));
    ShowtimeDisposables.Add(csd.Money.Subscribe([this](const double& money) {
        if (Engine::UIText* label = _parts.MoneyLabel.Get()) {
            label->Text = Utilities::UtilityCalculations::FormatDoubleLong(money);
        }
    }));
    // The way from the map into a round: shown on the map once a level is reached.
    if (Engine::Button* round = _parts.RoundButton.Get()) {
        // Worked out once per showing; after that only the level decides whether the button
        // appears. Without the arena scene there is nothing to open, so the button stays hidden at
        // every level.
        const bool onMap = Engine::SceneManager::ActiveScene().Name() == AppCore::kMapSceneName &&
                           Engine::SceneManager::HasScene(AppCore::kKitArenaSceneName);
        ShowtimeDisposables.Add(csd.Level.Subscribe([round, onMap](const int& level) {
            round->GetGameObject().SetActive(onMap && level >= kRoundFromLevel);
        }));
        // First lets a single click through per binding, so a double tap cannot start two fades
        // and two scene loads.
        ShowtimeDisposables.Add(round->OnClickAsObservable().First().Subscribe(
            [this] { Engine::RunParallel(OpenRound(), this); }));
    }
    ShowtimeDisposables.Add(
        Engine::EveryFrame().Subscribe([this](const int64_t&) { EveryFrame(); }));
    // Run once right away, so the polled parts are up to date as the HUD opens and do not wait for
    // the first tick.
    EveryFrame();
}

namespace {
void SetShown(Engine::GameObject* object, bool show) {
    // Called every frame for some objects, so it writes only on a change. ActiveSelf is the
    // object's own flag, whatever the state of its parents.
    if (object != nullptr && object->ActiveSelf() != show) {
        object->SetActive(show);
    }
}
}  // namespace

void UIWGameplay::ShowLevelUp(int level, int64_t gained) {
    _bannerLevel = level;
    // Real time, so the banner also runs out while the game is paused. Another rise before then
    // replaces the text and starts the time over.
    _bannerUntil = Engine::Time::RealtimeSinceStartup() + kBannerSeconds;
    if (Engine::UIText* title = _parts.LevelUpTitle.Get()) {
        title->Text = "Level " + std::to_string(level) + "!";
    }
    if (Engine::UIText* detail = _parts.LevelUpDetail.Get()) {
        detail->Text = gained == 1 ? std::string("+1 region to buy")
                                   : "+" + std::to_string(gained) + " regions to buy";
    }
    SetShown(_parts.LevelUpBanner.Get(), true);
    AppManagers::Sounds::Play(Configs::SoundTypes::LevelUp);
    if (Engine::GameObject* banner = _parts.LevelUpBanner.Get()) {
        if (auto* pop = banner->GetComponent<UIPunch>()) {
            pop->Play();
        }
    }
}

bool UIWGameplay::LevelUpBannerShown() const {
    const Engine::GameObject* banner = _parts.LevelUpBanner.Get();
    // Asks for the whole hierarchy: a banner switched on inside a hidden HUD does not count as
    // shown.
    return banner != nullptr && banner->ActiveInHierarchy();
}

std::string UIWGameplay::HintShown() const {
    const Engine::GameObject* plate = _parts.HintPlate.Get();
    const Engine::UIText* label = _parts.HintLabel.Get();
    // The label keeps its last text after the plate is hidden, so the text counts only while the
    // plate is visible.
    return plate != nullptr && label != nullptr && plate->ActiveInHierarchy() ? label->Text
                                                                              : std::string();
}

// Null when the tutor, the UI manager or the finger is missing or the finger is not open;
// EveryFrame then hides the plate unless a map hint is up.
const char* UIWGameplay::TutorialLine() {
    auto* tutor = Managers::Resolve<AppManagers::MTutor>();
    auto* ui = Managers::Resolve<Brimlet::Core::UI::Manager::UIManager>();
    const UIPTutorFinger* finger = ui != nullptr ? ui->ResolveUIEntity<UIPTutorFinger>() : nullptr;
    if (tutor == nullptr || finger == nullptr || !finger->IsOpen().Value()) {
        return nullptr;
    }
    return AppManagers::MTutor::StageLine(tutor->RunningStage());
}

void UIWGameplay::EveryFrame() {
    // The store retries at every save, so the notice goes as soon as saving works again.
    SetShown(_parts.NotSavingNotice.Get(), !Engine::SettingsStore::Get().Saving());
    // Formatted only when it changes: a still map allocates nothing.
    const double perMinute = _mMeta->NetworkIncomePerSecond() * 60.0;
    // An income of 2.5 a second is compared and shown as 150 a minute.
    if (perMinute != _incomePerMinute) {
        _incomePerMinute = perMinute;
        if (Engine::UIText* income = _parts.IncomeLabel.Get()) {
            income->Text =
                "+" + Utilities::UtilityCalculations::FormatDoubleShort(perMinute) + " / min";
        }
    }
    // A negative deadline means that no banner is being timed, so each one is hidden once and not
    // on every later frame.
    if (_bannerUntil >= 0.0 && Engine::Time::RealtimeSinceStartup() >= _bannerUntil) {
        _bannerUntil = -1.0;
        SetShown(_parts.LevelUpBanner.Get(), false);
    }
    const std::string& flashed = MapHint::Current();
    // A flashed map hint goes before the tutorial's line. The pointer borrows the hint's
    // characters, so it must not be kept beyond this call.
    const char* line = !flashed.empty() ? flashed.c_str() : TutorialLine();
    Engine::UIText* label = _parts.HintLabel.Get();
    if (label != nullptr && line != nullptr && label->Text != line) {
        label->Text = line;
    }
    // The null test has to come first, as the second half reads the line's first character; an
    // empty line hides the plate as well.
    SetShown(_parts.HintPlate.Get(), line != nullptr && *line != '\0');
}

Engine::Task<> UIWGameplay::OpenRound() {
    // The load waits for the fade to finish, so the scenes change behind it and not in view.
    co_await Brimlet::Core::UI::Manager::UIM::Fade(0.3f);
    Engine::SceneManager::LoadScene(AppCore::kKitArenaSceneName);
}

}  // namespace Veltra::UI
