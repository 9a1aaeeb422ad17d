// Walking the canvases in drawing order.
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace Engine {
namespace {

// Kept between frames so a walk allocates nothing once warm. `graphics` is used up at each
// object before its children are walked.
struct Scratch {
    std::vector<const Canvas*> Roots;
    std::vector<Graphic*> Graphics;
};
Scratch& Shared() {
    static Scratch scratch;
    return scratch;
}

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
    std::vector<Graphic*>& graphics = Shared().Graphics;
    graphics.clear();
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
    std::vector<const Canvas*>& roots = Shared().Roots;
    roots.clear();
    for (const Canvas* c : Canvas::All()) {
        if (c->IsRootCanvas() && c->IsActiveAndEnabled()) {
            roots.push_back(c);
        }
    }
    // Stable, and without the buffer std::stable_sort takes: there are few roots.
    for (size_t i = 1; i < roots.size(); ++i) {
        const Canvas* c = roots[i];
        size_t j = i;
        for (; j > 0 && roots[j - 1]->SortingOrder > c->SortingOrder; --j) {
            roots[j] = roots[j - 1];
        }
        roots[j] = c;
    }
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
