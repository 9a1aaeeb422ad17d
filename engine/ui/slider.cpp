// Slider: the value from the pointer's place across the rectangle.
#include "engine/ui/slider.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/pointer_event_data.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

// Turns pointer presses and drags into a value from 0 to 1. Awake registers one handler for both
// event kinds; it passes the pointer's x to FollowPointer, which maps it across the rectangle and
// stores it through SetValue, where it is clamped.
void Slider::SetValue(float value) {
    _value = std::clamp(value, 0.0f, 1.0f);
}

void Slider::Awake() {
    PointerEventDispatcher* dispatcher = GetGameObject().GetComponent<PointerEventDispatcher>();
    if (dispatcher == nullptr) {
        dispatcher = &GetGameObject().AddComponent<PointerEventDispatcher>();
    }
    // Holds a Ref, not a bare this, and does nothing once Get gives null.
    auto follow = [ref = Ref<Slider>(this)](BaseEventData& data) {
        auto* pointer = dynamic_cast<PointerEventData*>(&data);
        if (Slider* self = ref.Get(); self != nullptr && pointer != nullptr) {
            self->FollowPointer(pointer->Position.x);
        }
    };
    dispatcher->AddEntry(PointerEventKind::PointerDown, follow);
    dispatcher->AddEntry(PointerEventKind::Drag, follow);
}

void Slider::FollowPointer(float screenX) {
    if (!Interactable || !CanvasGroup::EffectiveInteractable(GetGameObject())) {
        return;
    }
    const RectTransform* rt = GetGameObject().GetComponent<RectTransform>();
    if (rt == nullptr) {
        return;
    }
    const UIRect rect = rt->ScreenRect();
    const float width = rect.Size().x;
    // A rectangle without width would divide by zero. From Min.x 100 and width 200, x 150 gives
    // 0.25.
    if (width > 0.0f) {
        SetValue((screenX - rect.Min.x) / width);
    }
}

}  // namespace Engine
