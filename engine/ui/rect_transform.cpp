// RectTransform layout.
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"

namespace Engine {
namespace {

// Computes a rectangle in screen pixels from anchors, offsets, pivots and scales. ScreenRect takes
// the scale factor once and hands it to RectLayout::Of, which recurses up to a root canvas or an
// object without a parent rectangle, then lays out each level on the way back down. FindAbove
// caches the links this climb needs.
RectTransform* ParentRect(const GameObject& object) {
    Transform* parent = object.Parent();
    return parent != nullptr ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

}  // namespace

namespace detail {
struct RectLayout {
    struct Layout {
        UIRect Rect;
        glm::vec2 Scale{1.0f};  // accumulated scale of the ancestors and the object
    };
    static Layout Of(const RectTransform& rt, float scaleFactor);
};

RectLayout::Layout RectLayout::Of(const RectTransform& rt, float scaleFactor) {
    const GameObject& object = rt.GetGameObject();
    const RectTransform::Above& above = rt.FindAbove();
    Layout base;
    if (above.ParentRect == nullptr) {
        base.Rect = {{0.0f, 0.0f},
                     {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}};
        // The root's own scale does not change its rectangle, but it is passed on and so scales
        // the offsets of its children.
        if (above.RootCanvas) {
            // A root canvas covers the screen whatever its own numbers say.
            const glm::vec3 s = object.GetTransform().LocalScale();
            base.Scale = {s.x, s.y};
            return base;
        }
    } else {
        base = Of(*above.ParentRect, scaleFactor);
    }
    const glm::vec2 size = base.Rect.Size();
    // Only offsets need this factor; anchors are fractions of a parent rectangle that is already
    // in scaled pixels.
    const glm::vec2 k = base.Scale * scaleFactor;
    Layout out;
    out.Rect.Min = base.Rect.Min + size * rt.AnchorMin + rt.OffsetMin() * k;
    out.Rect.Max = base.Rect.Min + size * rt.AnchorMax + rt.OffsetMax() * k;
    const glm::vec3 own = object.GetTransform().LocalScale();
    // Own scale acts around the pivot. With a parent 0 to 1000 wide, centred anchors and pivot,
    // size 100 and factor 2, the edges are 400 and 600; an own scale of 0.5 pulls them to 450 and
    // 550.
    const glm::vec2 pivot = out.Rect.Min + out.Rect.Size() * rt.Pivot;
    const glm::vec2 s{own.x, own.y};
    out.Rect.Min = pivot + (out.Rect.Min - pivot) * s;
    out.Rect.Max = pivot + (out.Rect.Max - pivot) * s;
    out.Scale = base.Scale * s;
    return out;
}
}  // namespace detail

const RectTransform::Above& RectTransform::FindAbove() const {
    const uint32_t version = GetTransform().StructureVersion();
    if (!_aboveKnown || _aboveVersion != version) {
        const GameObject& object = GetGameObject();
        const Canvas* canvas = object.GetComponent<Canvas>();
        _above.RootCanvas = canvas != nullptr && canvas->IsRootCanvas();
        _above.ParentRect = _above.RootCanvas ? nullptr : ParentRect(object);
        const Canvas* inParent = object.GetComponentInParent<Canvas>();
        const Canvas* root = inParent != nullptr ? inParent->RootCanvas() : nullptr;
        _above.Scaler =
            root != nullptr ? root->GetGameObject().GetComponent<CanvasScaler>() : nullptr;
        _aboveVersion = version;
        _aboveKnown = true;
    }
    return _above;
}

// Moves the lower left corner and leaves the upper right where it is. With size 100, pivot 0.5 and
// position 0, setting -30 gives an offset of 20, size 80 and position 10: the corners are then -30
// and 50.
void RectTransform::SetOffsetMin(glm::vec2 value) {
    const glm::vec2 offset = value - OffsetMin();
    SizeDelta -= offset;
    AnchoredPosition += offset * (glm::vec2(1.0f) - Pivot);
}

// The mirror case: shifting the position by the pivot's share keeps the lower left corner fixed.
void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 offset = value - OffsetMax();
    SizeDelta += offset;
    AnchoredPosition += offset * Pivot;
}

void RectTransform::Stretch() {
    AnchorMin = {0.0f, 0.0f};
    AnchorMax = {1.0f, 1.0f};
    SetOffsetMin({0.0f, 0.0f});
    SetOffsetMax({0.0f, 0.0f});
}

float RectTransform::ScaleFactor() const {
    const CanvasScaler* scaler = FindAbove().Scaler;
    return scaler != nullptr ? scaler->ScaleFactor() : 1.0f;
}

UIRect RectTransform::ScreenRect() const {
    return detail::RectLayout::Of(*this, ScaleFactor()).Rect;
}

}  // namespace Engine
