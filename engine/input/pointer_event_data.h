// Event records handed to pointer-event handlers: the base record and the pointer's.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Engine {

class PointerRaycaster;

// Selection events carry only this; pointer events carry a PointerEventData.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool Used() const { return _used; }
    void Use() { _used = true; }
    void Reset() { _used = false; }

private:
    bool _used = false;
};

// What a raycaster found under a pointer.
struct RaycastResult {
    Ref<GameObject> Object;
    const PointerRaycaster* Module = nullptr;
    glm::vec3 WorldPosition{0.0f};
    float Distance = 0.0f;  // from the camera plane
    int SortingLayer = 0;
    int SortingOrder = 0;
    bool IsValid() const { return Object.IsAlive(); }
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData final : public BaseEventData {
public:
    // -1, -2, -3 for the mouse's left, right and middle buttons; the finger id for touches.
    int PointerId = -1;
    PointerButton Button = PointerButton::Left;
    glm::vec2 Position{0.0f};       // screen pixels, origin lower left
    glm::vec2 Delta{0.0f};          // movement since the previous event of this pointer
    glm::vec2 PressPosition{0.0f};  // where the current (or last) press began
    int ClickCount = 0;
    bool Dragging = false;
    bool EligibleForClick = false;

    Ref<GameObject> PointerEnter;     // the object under the pointer
    Ref<GameObject> PointerPress;     // the handler the press went to
    Ref<GameObject> RawPointerPress;  // the object hit by the press
    Ref<GameObject> PointerDrag;      // the handler of the drag
    RaycastResult PointerCurrentRaycast;
    RaycastResult PointerPressRaycast;

    bool IsPointerMoving() const { return Delta.x != 0.0f || Delta.y != 0.0f; }
};

}  // namespace Engine
