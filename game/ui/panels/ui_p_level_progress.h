// UIPLevelProgress: the current and the next level either side of a fill bar, with a percentage.
#pragma once

#include "framework/core/ui/ui_panel.h"

namespace Engine {
class UIImage;
class UIText;
}  // namespace Engine

namespace Veltra::AppManagers {
class MData;
class MMeta;
}  // namespace Veltra::AppManagers

namespace Veltra::UI {

class UIPLevelProgress final : public Brimlet::Core::UI::UIWindowDependentPanel {
    ENGINE_TYPE(Veltra::UI::UIPLevelProgress, Brimlet::Core::UI::UIWindowDependentPanel)
public:
    // Set by the template.
    bool _withText = true;
    Engine::UIImage* _fillImage = nullptr;
    Engine::UIText* _currentLevelText = nullptr;
    Engine::UIText* _nextLevelText = nullptr;
    Engine::UIText* _progressText = nullptr;

    // Clamped to 0..1; the text shows the whole percent, the fraction cut off.
    void SetProgress(float progress);

protected:
    Engine::Task<> OnCreation() override;
    void OnShowBegin() override;

private:
    AppManagers::MData* _mData = nullptr;
    AppManagers::MMeta* _mMeta = nullptr;
};

}  // namespace Veltra::UI
