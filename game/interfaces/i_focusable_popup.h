// IFocusablePopup: a popup pinned to a map point that the camera can move into view.
#pragma once

namespace Engine {
class RectTransform;
}

namespace Veltra::Interfaces {

class IFocusablePopup {
public:
    virtual ~IFocusablePopup() = default;
    // Moved to the anchor point on screen; its parent is the area the popup is placed in.
    virtual Engine::RectTransform* PivotParent() const = 0;
    // Its size is the popup's visible extent.
    virtual Engine::RectTransform* SizeRect() const = 0;
    // Stretched over the placement area; its offsets are the margins kept from the screen edges.
    virtual Engine::RectTransform* LimitZone() const = 0;
};

}  // namespace Veltra::Interfaces
