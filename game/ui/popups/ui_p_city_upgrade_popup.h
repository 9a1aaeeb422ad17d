// UIPCityUpgradePopup: the popup over a tapped city - its power level, the income that level
// gives, and the upgrade button in an affordable or unaffordable look, or the top-level mark.
#pragma once

#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/reactive/subscription_bag.h"
#include "framework/core/ui/ui_panel.h"
#include "game/interfaces/i_focusable_popup.h"

namespace Engine {
class Button;
class Camera;
class GameObject;
class RectTransform;
class UIText;
}  // namespace Engine

namespace Veltra::Components {
class CBuilding;
}

namespace Veltra::AppManagers {
class MConfig;
class MData;
class MMeta;
}  // namespace Veltra::AppManagers

namespace Veltra::UI {

class UIPCityUpgradePopup final : public Brimlet::Core::UI::UIPopUpPanel,
                                  public Interfaces::IFocusablePopup {
    ENGINE_TYPE(Veltra::UI::UIPCityUpgradePopup, Brimlet::Core::UI::UIPopUpPanel)
public:
    static constexpr int kMaxPowerLevel = 30;

    // The layout's parts, set by the popup's template.
    Engine::RectTransform* _pivotParent = nullptr;
    Engine::RectTransform* _sizeRect = nullptr;
    Engine::RectTransform* _limitZone = nullptr;
    Engine::GameObject* MaxGradeParent = nullptr;
    Engine::UIText* GradeLabel = nullptr;
    Engine::UIText* PowerLabel = nullptr;
    Engine::Button* UpgradeButtonEnough = nullptr;
    Engine::UIText* UpgradeCostLabelEnough = nullptr;
    Engine::Button* UpgradeButtonNotEnough = nullptr;
    Engine::UIText* UpgradeCostLabelNotEnough = nullptr;

    Engine::RectTransform* PivotParent() const override { return _pivotParent; }
    Engine::RectTransform* SizeRect() const override { return _sizeRect; }
    Engine::RectTransform* LimitZone() const override { return _limitZone; }

    Components::CBuilding* CurrentBuilding() const { return _currentBuilding; }

    // Binds the popup to a city and shows it. `onAdsWatched` is kept for a rewarded-video
    // upgrade that this game does not offer.
    void SetPopup(Components::CBuilding* building, double cost, int power,
                  std::function<void()> onClicked, std::function<void()> onAdsWatched);

    // "{0}%" of the income factor at `power`, in the shortest general form (135, 112.5).
    static std::string PowerText(float incomePerUpgrade, int power);

protected:
    Engine::Task<> OnCreation() override;
    void OnHideBegin() override;
    void OnHideEnd() override;

private:
    void Follow();

    Engine::SubscriptionBag _updateDisposable;
    Engine::Camera* _mainCam = nullptr;
    AppManagers::MData* _mData = nullptr;
    AppManagers::MMeta* _mMeta = nullptr;
    AppManagers::MConfig* _mConfig = nullptr;
    Components::CBuilding* _currentBuilding = nullptr;
    glm::vec3 _anchor{0.0f};
    glm::vec2 _areaSize{0.0f};
};

}  // namespace Veltra::UI
