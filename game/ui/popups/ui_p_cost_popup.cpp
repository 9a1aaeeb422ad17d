// The cost popup: placement, the resource label of the road and the money-driven status look.
#include "game/ui/popups/ui_p_cost_popup.h"

#include <algorithm>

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

// Puts a price bubble on a map point and keeps its colours and icon in step with the player's
// money. SetPopup drives it all: it places the pivot, lets KeepClearOfTheHud choose the side of
// the point and the sideways shift, picks the resource label, subscribes to money and starts the
// show. Placement happens once per call, so following a moving point takes repeated calls. The
// template's layout is saved at the first placement and serves as the base for both ways of
// hanging.
Engine::Task<> UIPCostPopup::OnCreation() {
    using Brimlet::Core::ManagersCore::Managers;
    AppManagers::MCamera* camera = nullptr;
    co_await Managers::ResolveAllAsync(camera, _mMeta, _mData);
    if (camera != nullptr) {
        _mainCam = camera->MainCamera();
    }
}

void UIPCostPopup::SetPopup(glm::vec3 position, double cost, Components::ResourceType type) {
    // The old handler holds the previous cost and would go on writing it into the label.
    _costUpdateDisposable.Clear();
    if (PivotParent != nullptr) {
        PlaceOnWorldPoint(*PivotParent, PlacementAreaSize(*PivotParent), _mainCam, position);
        // Has to follow the placing, because it reads the pivot's new anchored position.
        KeepClearOfTheHud();
    }
    for (const auto& [key, label] : LabelDictionary) {
        if (label != nullptr) {
            // A type without an entry in the dictionary matches no key and leaves all the labels
            // off.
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
    // The pointers are not checked here; KeepClearOfTheHud tests Bubble and Tail first, and
    // SetPopup tests PivotParent. Giving a part the same anchor and pivot ties its edge to the
    // matching edge of its parent.
    PivotParent->Pivot = hang.PivotPivot;
    Bubble->AnchorMin = Bubble->AnchorMax = Bubble->Pivot = hang.BubbleAnchor;
    Tail->AnchorMin = Tail->AnchorMax = Tail->Pivot = hang.TailAnchor;
    Tail->AnchoredPosition = hang.TailPosition;
    if (TailImage != nullptr) {
        TailImage->SpriteImage = hang.TailSprite;
    }
}

float UIPCostPopup::SideShift(float pointX, float areaWidth) const {
    const float half = Bubble->SizeDelta.x / 2.0f;
    const float margin = 16.0f;
    // Also keeps the clamp below valid, as its lower bound must not exceed its upper one. A card
    // 400 wide needs an area of at least 2 * (200 + 16) = 432.
    if (areaWidth < 2.0f * (half + margin)) {
        return 0.0f;
    }
    const float centre = std::clamp(pointX, margin + half, areaWidth - margin - half);
    // The pointer stays on the point and on the card's straight edge, clear of its corners.
    const auto* card = Bubble->GetGameObject().GetComponent<Engine::UIImage>();
    const float corner = card != nullptr ? card->CornerRadius : 0.0f;
    // For a card 400 wide with corners of 58 and a tail of 60, reach is 200 - 58 - 30 = 112. A
    // point at x = 150 wants its centre at 216 and gets a shift of 66; a point at 50 wants 166 but
    // gets 112, so the card passes the area's edge rather than lose its tail.
    const float reach = std::max(0.0f, half - corner - Tail->SizeDelta.x / 2.0f);
    return std::clamp(centre - pointX, -reach, reach);
}

void UIPCostPopup::KeepClearOfTheHud() {
    if (Bubble == nullptr || Tail == nullptr) {
        return;
    }
    // Read once, before ApplyHang has changed anything; a later reading could take the turned-down
    // layout for the original.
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
    const float shift = SideShift(point.x, area->ScreenRect().Size().x / scale);
    Bubble->AnchoredPosition.x = shift;
    // The card's screen rectangle with its lower edge at `y` (canvas units).
    const auto cardFrom = [&](float y) {
        Engine::UIRect card;
        card.Min = origin + glm::vec2(point.x + shift - size.x / 2.0f, y) * scale;
        card.Max = origin + glm::vec2(point.x + shift + size.x / 2.0f, y + size.y) * scale;
        return card;
    };
    // The two places mirror each other about the point. With a pivot 192 high and a card 116 high,
    // the upper card starts 76 above the point and the lower one ends 76 below it.
    const Engine::UIRect above = cardFrom(point.y + PivotParent->SizeDelta.y - size.y);
    const float bottom = point.y - PivotParent->SizeDelta.y;
    const Engine::UIRect under = cardFrom(bottom);
    // Under the HUD the price could not be read; hanging under the point it can, unless that is
    // under the HUD as well or off the screen (a point behind the level panel at the bottom).
    _below = UIMapCover::Covers(above) && !UIMapCover::Covers(under) && bottom >= 0.0f;
    if (!_below) {
        // Applied even when nothing was turned, since an earlier call may have left the popup
        // hanging down.
        ApplyHang(_above);
        return;
    }
    Hang below;
    // The pivot's top edge now sits on the point, with the card at its bottom and the tail
    // measured from the top. The tail's offset changes sign to match: 46 up becomes 46 down.
    below.PivotPivot = {0.5f, 1.0f};
    below.BubbleAnchor = {0.5f, 0.0f};
    below.TailAnchor = {0.5f, 1.0f};
    below.TailPosition = {_above.TailPosition.x, -_above.TailPosition.y};
    below.TailSprite = TailUpSprite != nullptr ? TailUpSprite : _above.TailSprite;
    ApplyHang(below);
}

void UIPCostPopup::OnHideBegin() {
    // Stops at the start of the hide, so the price look stays as it was while the popup goes away.
    _costUpdateDisposable.Clear();
}

}  // namespace Veltra::UI
