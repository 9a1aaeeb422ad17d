// Walking the canvases in drawing order.
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace Engine {
namespace {

void Walk(const GameObject& object, const Canvas* canvas, float groupAlpha,
          std::vector<VisibleGraphic>& out) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (const Canvas* own = object.GetComponent<Canvas>()) {
        if (!own->Enabled()) {
            return;
        }
        canvas = own;
    }
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>();
        group != nullptr && group->Enabled()) {
        groupAlpha *= std::clamp(group->Alpha, 0.0f, 1.0f);
    }
    std::vector<Graphic*> graphics;
    object.GetComponents(graphics);
    for (const Graphic* g : graphics) {
        if (g->IsActiveAndEnabled()) {
            out.push_back({g, canvas, g->Tint.a * groupAlpha});
        }
    }
    for (const auto& child : object.Children()) {
        Walk(*child, canvas, groupAlpha, out);
    }
}

}  // namespace

void CollectVisibleGraphics(std::vector<VisibleGraphic>& out) {
    out.clear();
    std::vector<const Canvas*> roots;
    for (const Canvas* c : Canvas::All()) {
        if (c->IsRootCanvas() && c->IsActiveAndEnabled()) {
            roots.push_back(c);
        }
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->SortingOrder < b->SortingOrder;
    });
    for (const Canvas* root : roots) {
        // Groups above a root canvas still count.
        const float above =
            root->GetGameObject().Parent() != nullptr
                ? CanvasGroup::EffectiveAlpha(root->GetGameObject().Parent()->GetGameObject())
                : 1.0f;
        Walk(root->GetGameObject(), root, above, out);
    }
}

}  // namespace Engine
