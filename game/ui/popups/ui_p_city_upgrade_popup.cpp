// The city popup's binding to one city, its per-frame follow and its money-driven button look.
#include "game/ui/popups/ui_p_city_upgrade_popup.h"

#include <charconv>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/reactive/timers.h"
#include "engine/render/camera.h"
#include "engine/tasks/run_parallel.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_camera.h"
#include "game/app_managers/m_config.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/app_managers/m_vibrations.h"
#include "game/components/map_components.h"
#include "game/ui/popups/world_point_placement.h"
#include "game/utilities/utility_calculations.h"

namespace Veltra::UI {
namespace {

using Brimlet::Core::ManagersCore::Managers;

// One subscription that ends when either bag is cleared.
void AddToBoth(Engine::Subscription subscription, Engine::SubscriptionBag& a,
               Engine::SubscriptionBag& b) {
    // Both closures share one subscription object, which lives until the last of them is gone.
    // Dispose can therefore run on it twice, once from each bag.
    auto shared = std::make_shared<Engine::Subscription>(std::move(subscription));
    a.Add([shared] { shared->Dispose(); });
    b.Add([shared] { shared->Dispose(); });
}

void SetShown(Engine::Button* button, bool shown) {
    if (button != nullptr) {
        button->GetGameObject().SetActive(shown);
    }
}

}  // namespace

std::string UIPCityUpgradePopup::PowerText(float incomePerUpgrade, int power) {
    const float percent =
        AppManagers::MMeta::CityIncomeMultiplier(incomePerUpgrade, power) * 100.0f;
    char buffer[32];
    // Seven significant digits hide float noise, and the general form drops trailing zeros: a
    // factor of 1.125 gives "112.5%". to_chars writes no terminator, so the string is cut at
    // result.ptr.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::general, 7);
    return std::string(buffer, result.ptr) + "%";
}

Engine::Task<> UIPCityUpgradePopup::OnCreation() {
    AppManagers::MCamera* camera = nullptr;
    // The manager pointers are null until this completes, which is why SetPopup checks the config
    // and the data before using them.
    co_await Managers::ResolveAllAsync(camera, _mData, _mMeta, _mConfig);
    if (camera != nullptr) {
        _mainCam = camera->MainCamera();
    }
}

void UIPCityUpgradePopup::SetPopup(Components::CBuilding* building, double cost, int power,
                                   std::function<void()> onClicked,
                                   std::function<void()> onAdsWatched) {
    (void)onAdsWatched;
    if (building == nullptr) {
        return;
    }
    _anchor = building->GetTransform().Position();
    // A call for the city already shown skips the hide and show and only refreshes the contents.
    // For another city the old one is deselected here, and _currentBuilding is replaced only
    // further down, because OnHideBegin deselects whatever city that field holds.
    if (building != _currentBuilding) {
        if (_currentBuilding != nullptr) {
            _currentBuilding->Selected.SetValue(false);
        }
        Engine::RunParallel(Hide(false), this);
        Engine::RunParallel(Show(true), this);
    }
    // Ends the previous call's follow, click and money subscriptions. Without this a second call
    // for the same city would stack handlers, and one press would run the old callback as well.
    _updateDisposable.Clear();

    if (_pivotParent != nullptr) {
        // The area is measured once per call, and Follow reuses that size every frame. The direct
        // call places the popup at once instead of leaving it at the last city's point until the
        // next late update. The anchor is a copy of the position, so the popup follows camera
        // moves but not a building that moves.
        _areaSize = PlacementAreaSize(*_pivotParent);
        Follow();
        _updateDisposable.Add(
            Engine::EveryFrame(Engine::LoopTiming::LateUpdate).Subscribe([this](const int64_t&) {
                Follow();
            }));
    }

    _currentBuilding = building;
    building->Selected.SetValue(true);
    if (GradeLabel != nullptr) {
        GradeLabel->Text = std::to_string(power);
    }
    if (PowerLabel != nullptr) {
        const float income = _mConfig != nullptr ? _mConfig->Core().IncomePerUpgrade : 0.0f;
        PowerLabel->Text = PowerText(income, power);
    }

    // At level 30 and above the method leaves before subscribing to money, since that handler
    // would switch one of the buttons back on. The follow subscription made above stays active.
    if (power >= kMaxPowerLevel) {
        SetShown(UpgradeButtonEnough, false);
        SetShown(UpgradeButtonNotEnough, false);
        if (MaxGradeParent != nullptr) {
            MaxGradeParent->SetActive(true);
        }
        return;
    }
    if (MaxGradeParent != nullptr) {
        MaxGradeParent->SetActive(false);
    }
    if (UpgradeButtonEnough != nullptr) {
        // Only the affordable button gets a handler. Pressing it closes the popup even when no
        // callback was given.
        AddToBoth(UpgradeButtonEnough->OnClickAsObservable().Subscribe([this, onClicked = std::move(
                                                                                  onClicked)] {
            AppManagers::Vibrations::PlayVibration(Configs::VibrationsTypes::UIButtonClick);
            Engine::RunParallel(Hide(true), this);
            if (onClicked) {
                onClicked();
            }
        }),
                  ButtonsBindingsDisposables, _updateDisposable);
    }
    if (_mData != nullptr) {
        const std::string costText = Utilities::UtilityCalculations::FormatDoubleShort(cost);
        // The price is formatted once and captured; each money value rewrites both labels and
        // swaps the buttons. The comparison includes equality, so a cost of 100 with 100 in hand
        // shows the affordable look.
        AddToBoth(_mData->CSD.Money.Subscribe([this, cost, costText](const double& money) {
            if (UpgradeCostLabelEnough != nullptr) {
                UpgradeCostLabelEnough->Text = costText;
            }
            if (UpgradeCostLabelNotEnough != nullptr) {
                UpgradeCostLabelNotEnough->Text = costText;
            }
            SetShown(UpgradeButtonEnough, cost <= money);
            // Negating the same test keeps the two looks exclusive even for a cost that is not a
            // number, where "cost > money" would hide both.
            SetShown(UpgradeButtonNotEnough, !(cost <= money));
        }),
                  ButtonsBindingsDisposables, _updateDisposable);
    }
}

void UIPCityUpgradePopup::Follow() {
    if (_pivotParent != nullptr) {
        PlaceOnWorldPoint(*_pivotParent, _areaSize, _mainCam, _anchor);
    }
}

void UIPCityUpgradePopup::OnHideBegin() {
    // The first SetPopup hides before any city is bound, so null is normal here. Clearing the
    // field also makes the next SetPopup for the same city take the path that shows the popup
    // again.
    if (_currentBuilding != nullptr) {
        _currentBuilding->Selected.SetValue(false);
        _currentBuilding = nullptr;
    }
}

void UIPCityUpgradePopup::OnHideEnd() {
    // Cleared at the end of the hide rather than at its start, so the popup stays on its map point
    // while it is still disappearing.
    _updateDisposable.Clear();
}

}  // namespace Veltra::UI
