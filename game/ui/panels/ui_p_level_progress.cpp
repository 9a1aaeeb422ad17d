// Level progress panel: level texts written once per showing, the bar by SetProgress.
#include "game/ui/panels/ui_p_level_progress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"

namespace Veltra::UI {

Engine::Task<> UIPLevelProgress::OnCreation() {
    if (_progressText != nullptr) {
        _progressText->GetGameObject().SetActive(_withText);
    }
    _mData = co_await Brimlet::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MData>();
    _mMeta = co_await Brimlet::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MMeta>();
}

void UIPLevelProgress::OnShowBegin() {
    if (_mData == nullptr) {
        return;
    }
    const int level = _mData->CSD.Level.Value();
    if (_currentLevelText != nullptr) {
        _currentLevelText->Text = std::to_string(level + 1);
    }
    if (_nextLevelText != nullptr) {
        _nextLevelText->Text = std::to_string(level + 2);
    }
    // The bar shows the experience gathered towards the next level.
    if (_mMeta != nullptr) {
        ShowtimeDisposables.Add(_mData->CSD.Experience.Subscribe([this](const double& experience) {
            const double progress = experience / _mMeta->ExpToNextLvl;
            SetProgress(std::isfinite(progress) ? static_cast<float>(progress) : 0.0f);
        }));
    }
}

void UIPLevelProgress::SetProgress(float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (_fillImage != nullptr) {
        _fillImage->FillAmount = progress;
    }
    if (_withText && _progressText != nullptr) {
        _progressText->Text = std::to_string(static_cast<int>(progress * 100.0f)) + "%";
    }
}

}  // namespace Veltra::UI
