// CanvasRaycaster: hit tests in drawing order.
#include "engine/ui/canvas_raycaster.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tree.h"

namespace Engine {

// Collects the visible graphics, keeps those that belong to this raycaster's own canvas and lie
// under the pointer, and appends one hit for each. Without a canvas beside it, or with a hidden
// one, it adds nothing.
void CanvasRaycaster::Raycast(glm::vec2 screenPosition, std::vector<RaycastResult>& results) const {
    const Canvas* canvas = GetGameObject().GetComponent<Canvas>();
    if (canvas == nullptr || !canvas->IsVisibleInHierarchy()) {
        return;
    }
    std::vector<VisibleGraphic> graphics;
    CollectVisibleGraphics(graphics);
    for (size_t i = 0; i < graphics.size(); ++i) {
        const VisibleGraphic& g = graphics[i];
        // The collected list can include graphics of other canvases, which are left out here.
        if (g.OwnCanvas != canvas || !g.Element->RaycastTarget) {
            continue;
        }
        const GameObject& object = g.Element->GetGameObject();
        const RectTransform* rt = object.GetComponent<RectTransform>();
        if (rt == nullptr || !rt->ScreenRect().Contains(screenPosition) ||
            !CanvasGroup::EffectiveBlocksRaycasts(object)) {
            continue;
        }
        RaycastResult hit;
        hit.Object = Ref<GameObject>(const_cast<GameObject&>(object));
        hit.WorldPosition = {screenPosition, 0.0f};
        // Nested canvases use their root's order, so hits within one root share a layer.
        hit.SortingLayer = canvas->RootCanvas()->SortingOrder;
        // The index counts all collected graphics, not just hits: if entries 1 and 3 are hit,
        // their orders are 1 and 3, which keeps drawing order comparable between nested canvases.
        hit.SortingOrder = static_cast<int>(i);
        results.push_back(hit);
    }
}

}  // namespace Engine
