// Level progress panel: the level and the next either side of the bar, the bar by SetProgress.
#include "game/ui/panels/ui_p_level_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/ui/ui_bar_fill.h"

namespace Veltra::UI {

Engine::Task<> UIPLevelProgress::OnCreation() {
    if (_progressText != nullptr) {
        _progressText->GetGameObject().SetActive(_withText);
    }
    co_await Brimlet::Core::ManagersCore::Managers::ResolveAllAsync(_mData, _mMeta);
}

void UIPLevelProgress::OnShowBegin() {
    if (_mData == nullptr) {
        return;
    }
    // The same number as the HUD's star: the stored level is the one the player has reached
    // (a new game starts at 1). The panel stays up while levels are gained, so it follows them.
    ShowtimeDisposables.Add(_mData->CSD.Level.Subscribe([this](const int& level) {
        if (_currentLevelText != nullptr) {
            _currentLevelText->Text = std::to_string(level);
        }
        if (_nextLevelText != nullptr) {
            // Wide: the last level an int holds still has a next one to show.
            _nextLevelText->Text = std::to_string(static_cast<int64_t>(level) + 1);
        }
    }));
    // The bar shows the experience gathered towards the next level.
    if (_mMeta != nullptr) {
        auto showProgress = [this](double experience) {
            const double progress = experience / _mMeta->ExpToNextLvl;
            SetProgress(std::isfinite(progress) ? static_cast<float>(progress) : 0.0f);
        };
        ShowtimeDisposables.Add(_mData->CSD.Experience.Subscribe(showProgress));
        ShowtimeDisposables.Add(_mMeta->ExpToNextLvlChanged.Subscribe(
            [this, showProgress] { showProgress(_mData->CSD.Experience.Value()); }));
    }
}

void UIPLevelProgress::SetProgress(float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    const int percent = static_cast<int>(progress * 100.0f);
    if (_fillImage != nullptr) {
        const auto* rect = _fillImage->GetGameObject().GetComponent<Engine::RectTransform>();
        // The smallest fill is a round dot as wide as the bar is high; it waits until the
        // text says more than 0%, so the two never disagree.
        const float shown = percent > 0 ? progress : 0.0f;
        _fillImage->FillAmount =
            RoundedBarFill(shown, rect != nullptr ? rect->ScreenRect().Size() : glm::vec2(0));
    }
    if (_withText && _progressText != nullptr) {
        _progressText->Text = std::to_string(percent) + "%";
    }
}

}  // namespace Veltra::UI
