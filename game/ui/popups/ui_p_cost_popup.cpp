// The cost popup: placement, the resource label of the road and the money-driven status look.
#include "game/ui/popups/ui_p_cost_popup.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/tasks/run_parallel.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "framework/core/managers/managers.h"
#include "game/app_managers/m_camera.h"
#include "game/app_managers/m_data.h"
#include "game/app_managers/m_meta.h"
#include "game/ui/popups/world_point_placement.h"
#include "game/utilities/utility_calculations.h"

namespace Veltra::UI {

Engine::Task<> UIPCostPopup::OnCreation() {
    using Brimlet::Core::ManagersCore::Managers;
    if (auto* camera = co_await Managers::ResolveAsync<AppManagers::MCamera>()) {
        _mainCam = camera->MainCamera();
    }
    _mMeta = co_await Managers::ResolveAsync<AppManagers::MMeta>();
    _mData = co_await Managers::ResolveAsync<AppManagers::MData>();
}

void UIPCostPopup::SetPopup(glm::vec3 position, double cost, Components::ResourceType type) {
    _costUpdateDisposable.Clear();
    if (PivotParent != nullptr) {
        PlaceOnWorldPoint(*PivotParent, PlacementAreaSize(*PivotParent), _mainCam, position);
    }
    for (const auto& [key, label] : LabelDictionary) {
        if (label != nullptr) {
            label->SetActive(key == type);
        }
    }
    if (_mData != nullptr) {
        const std::string costText = Utilities::UtilityCalculations::FormatDoubleShort(cost);
        _costUpdateDisposable.Add(
            _mData->CSD.Money.Subscribe([this, cost, costText](const double& money) {
                const bool enough = cost <= money;
                if (CostLabel != nullptr) {
                    CostLabel->Text = costText;
                    CostLabel->Tint = enough ? EnoughMoneyLabelColor : NotEnoughMoneyColor;
                }
                if (StatusIcon != nullptr) {
                    StatusIcon->SpriteImage = enough ? EnoughMoneySprite : NotEnoughMoneySprite;
                    StatusIcon->Tint = enough ? EnoughMoneySpriteColor : NotEnoughMoneyColor;
                }
                _prevEnoughMoney = enough;
            }));
    }
    Engine::RunParallel(Show(true), this);
}

void UIPCostPopup::OnHideBegin() {
    _costUpdateDisposable.Clear();
}

}  // namespace Veltra::UI
