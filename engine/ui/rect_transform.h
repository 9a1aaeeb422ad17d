// RectTransform: a UI element's rectangle laid out from its parent's by anchors, pivot and offsets.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace Engine {

class CanvasScaler;
namespace detail {
struct RectLayout;
}

// A rectangle in screen pixels, origin lower left.
struct UIRect {
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};

    glm::vec2 Size() const { return Max - Min; }
    glm::vec2 Center() const { return (Min + Max) * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y;
    }
    // Some area in common; rectangles that only touch do not overlap.
    bool Overlaps(const UIRect& o) const {
        return Min.x < o.Max.x && o.Min.x < Max.x && Min.y < o.Max.y && o.Min.y < Max.y;
    }
};

// Anchors are fractions of the parent's rectangle; offsets and sizes are canvas units (screen
// pixels divided by the root canvas's scale factor). The two corner offsets and the pair
// (anchored position, size delta) are two views of the same four numbers.
class RectTransform final : public Component {
    ENGINE_TYPE(Engine::RectTransform, Component)
public:
    glm::vec2 AnchorMin{0.5f, 0.5f};
    glm::vec2 AnchorMax{0.5f, 0.5f};
    glm::vec2 Pivot{0.5f, 0.5f};
    glm::vec2 AnchoredPosition{0.0f};
    glm::vec2 SizeDelta{100.0f, 100.0f};

    glm::vec2 OffsetMin() const { return AnchoredPosition - SizeDelta * Pivot; }
    glm::vec2 OffsetMax() const { return AnchoredPosition + SizeDelta * (glm::vec2(1.0f) - Pivot); }
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);

    // Anchors over the whole parent, zero offsets.
    void Stretch();

    // The laid-out rectangle in screen pixels, the scales of this object and its ancestors
    // applied around their pivots.
    UIRect ScreenRect() const;
    // Pixels per canvas unit, from the root canvas's scaler (1 without one).
    float ScaleFactor() const;

    RectTransform() = default;

private:
    friend struct detail::RectLayout;
    // What the layout needs from above, looked for again when the hierarchy above changes.
    struct Above {
        const RectTransform* ParentRect = nullptr;  // null: laid out on the screen
        bool RootCanvas = false;                    // a root canvas here: covers the screen
        const CanvasScaler* Scaler = nullptr;       // of the root canvas above, if any
    };
    const Above& FindAbove() const;
    mutable Above _above;
    mutable uint32_t _aboveVersion = 0;
    mutable bool _aboveKnown = false;
};

}  // namespace Engine
