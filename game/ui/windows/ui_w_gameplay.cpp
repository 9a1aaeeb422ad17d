// The HUD's bindings to the progress record.
#include "game/ui/windows/ui_w_gameplay.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/reactive/timers.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/ui/ui_punch.h"
#include "game/utilities/utility_calculations.h"

namespace Veltra::UI {

using Brimlet::Core::ManagersCore::Managers;

Engine::Task<> UIWGameplay::OnCreation() {
    _mData = co_await Managers::ResolveAsync<AppManagers::MData>();
    _mMeta = co_await Managers::ResolveAsync<AppManagers::MMeta>();
}

void UIWGameplay::OnShowBegin() {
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
        }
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
    // The store retries at every save, so the notice goes as soon as saving works again.
    ShowtimeDisposables.Add(Engine::EveryFrame().Subscribe([this](const int64_t&) {
        if (Engine::GameObject* notice = _parts.NotSavingNotice.Get()) {
            const bool show = !Engine::SettingsStore::Get().Saving();
            if (notice->ActiveSelf() != show) {
                notice->SetActive(show);
            }
        }
    }));
}

}  // namespace Veltra::UI
