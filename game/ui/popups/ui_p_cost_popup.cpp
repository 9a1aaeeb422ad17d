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
#include "game/ui/hud/ui_map_cover.h"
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
        KeepClearOfTheHud();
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

void UIPCostPopup::ApplyHang(const Hang& hang) {
    PivotParent->Pivot = hang.PivotPivot;
    Bubble->AnchorMin = Bubble->AnchorMax = Bubble->Pivot = hang.BubbleAnchor;
    Tail->AnchorMin = Tail->AnchorMax = Tail->Pivot = hang.TailAnchor;
    Tail->AnchoredPosition = hang.TailPosition;
    if (TailImage != nullptr) {
        TailImage->SpriteImage = hang.TailSprite;
    }
}

void UIPCostPopup::KeepClearOfTheHud() {
    if (Bubble == nullptr || Tail == nullptr) {
        return;
    }
    if (!_aboveRead) {
        _above = {PivotParent->Pivot, Bubble->Pivot, Tail->Pivot, Tail->AnchoredPosition,
                  TailImage != nullptr ? TailImage->SpriteImage : nullptr};
        _aboveRead = true;
    }
    // Where the card would stand above the point, from the layout alone: the show animation may
    // still be scaling it.
    const auto* area = PivotParent->GetTransform().Parent() != nullptr
                           ? PivotParent->GetTransform()
                                 .Parent()
                                 ->GetGameObject()
                                 .GetComponent<Engine::RectTransform>()
                           : nullptr;
    if (area == nullptr) {
        return;
    }
    const float scale = area->ScaleFactor();
    const glm::vec2 origin = area->ScreenRect().Min;
    const glm::vec2 point = PivotParent->AnchoredPosition;
    const glm::vec2 size = Bubble->SizeDelta;
    const float top = point.y + PivotParent->SizeDelta.y;
    Engine::UIRect above;
    above.Min = origin + glm::vec2(point.x - size.x / 2.0f, top - size.y) * scale;
    above.Max = origin + glm::vec2(point.x + size.x / 2.0f, top) * scale;
    // Under the HUD the price could not be read; hanging under the point it can.
    _below = UIMapCover::Covers(above);
    if (!_below) {
        ApplyHang(_above);
        return;
    }
    Hang below;
    below.PivotPivot = {0.5f, 1.0f};
    below.BubbleAnchor = {0.5f, 0.0f};
    below.TailAnchor = {0.5f, 1.0f};
    below.TailPosition = {_above.TailPosition.x, -_above.TailPosition.y};
    below.TailSprite = TailUpSprite != nullptr ? TailUpSprite : _above.TailSprite;
    ApplyHang(below);
}

void UIPCostPopup::OnHideBegin() {
    _costUpdateDisposable.Clear();
}

}  // namespace Veltra::UI
