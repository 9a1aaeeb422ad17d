// RectTransform layout.
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"

namespace Engine {
namespace {

// Computes a UI element's screen rectangle and converts between corner offsets and the stored
// position and size. LayoutOf recurses up to a root, then applies anchors, offsets and scale at
// each level on the way back down. The pixel scale is looked up once per query and passed through
// the whole recursion.
RectTransform* ParentRect(const GameObject& object) {
    Transform* parent = object.Parent();
    return parent != nullptr ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

struct Layout {
    UIRect Rect;
    glm::vec2 Scale{1.0f};  // accumulated scale of the ancestors and the object
};

Layout LayoutOf(const RectTransform& rt, float scaleFactor) {
    const GameObject& object = rt.GetGameObject();
    const RectTransform* parent = ParentRect(object);
    const Canvas* canvas = object.GetComponent<Canvas>();
    // An object whose parent has no RectTransform is laid out against the full screen; a root
    // canvas is too, even when its parent has one.
    const bool root = parent == nullptr || (canvas != nullptr && canvas->IsRootCanvas());
    Layout base;
    if (root) {
        base.Rect = {{0.0f, 0.0f},
                     {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}};
        if (canvas != nullptr && canvas->IsRootCanvas()) {
            // A root canvas covers the screen whatever its own numbers say.
            const glm::vec3 s = object.GetTransform().LocalScale();
            // The canvas's own scale leaves its rectangle alone and only passes down to the
            // offsets of its children.
            base.Scale = {s.x, s.y};
            return base;
        }
    } else {
        base = LayoutOf(*parent, scaleFactor);
    }
    const glm::vec2 size = base.Rect.Size();
    const glm::vec2 k = base.Scale * scaleFactor;
    Layout out;
    // Anchors need no scaling, since the parent's rectangle is already in pixels; offsets do. In a
    // parent from 0 to 1000 with anchors at 0.5, offsets of -50 and 50 at k = 2 give 400 to 600.
    out.Rect.Min = base.Rect.Min + size * rt.AnchorMin + rt.OffsetMin() * k;
    out.Rect.Max = base.Rect.Min + size * rt.AnchorMax + rt.OffsetMax() * k;
    const glm::vec3 own = object.GetTransform().LocalScale();
    const glm::vec2 pivot = out.Rect.Min + out.Rect.Size() * rt.Pivot;
    const glm::vec2 s{own.x, own.y};
    // Scales both corners about the pivot, which stays put: 400 to 600 with pivot 500 and scale
    // 0.5 becomes 450 to 550.
    out.Rect.Min = pivot + (out.Rect.Min - pivot) * s;
    out.Rect.Max = pivot + (out.Rect.Max - pivot) * s;
    out.Scale = base.Scale * s;
    return out;
}

}  // namespace

// Moves the lower-left corner and keeps the upper-right one. From the defaults (corners -50 and
// 50), setting -30 gives offset 20, size 80 and position 10, so the corners are -30 and 50.
void RectTransform::SetOffsetMin(glm::vec2 value) {
    const glm::vec2 offset = value - OffsetMin();
    SizeDelta -= offset;
    AnchoredPosition += offset * (glm::vec2(1.0f) - Pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 offset = value - OffsetMax();
    SizeDelta += offset;
    // Shifting by the pivot's share of the growth keeps the lower-left corner in place.
    AnchoredPosition += offset * Pivot;
}

void RectTransform::Stretch() {
    AnchorMin = {0.0f, 0.0f};
    AnchorMax = {1.0f, 1.0f};
    SetOffsetMin({0.0f, 0.0f});
    SetOffsetMax({0.0f, 0.0f});
}

float RectTransform::ScaleFactor() const {
    // Only a scaler on the root canvas counts; one on a nested canvas is ignored.
    const Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>();
    const Canvas* root = canvas != nullptr ? canvas->RootCanvas() : nullptr;
    const CanvasScaler* scaler =
        root != nullptr ? root->GetGameObject().GetComponent<CanvasScaler>() : nullptr;
    return scaler != nullptr ? scaler->ScaleFactor() : 1.0f;
}

UIRect RectTransform::ScreenRect() const {
    return LayoutOf(*this, ScaleFactor()).Rect;
}

}  // namespace Engine
