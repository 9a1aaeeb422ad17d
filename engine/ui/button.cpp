// Button: clicks and visual state from the pointer events.
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/ui/canvas_group.h"

namespace Engine {

// Turns pointer events into clicks and one visual state. The callbacks that Awake registers set
// the inside and down flags or fire a click; Evaluate folds the flags and interactability into a
// state, and Refresh passes it to DoStateTransition only when it differs from the last one
// reported. Update repeats that check, because a change to Interactable or to a canvas group above
// arrives without an event.
const char* ToString(SelectionState state) {
    switch (state) {
        case SelectionState::Normal:
            return "Normal";
        case SelectionState::Highlighted:
            return "Highlighted";
        case SelectionState::Pressed:
            return "Pressed";
        case SelectionState::Selected:
            return "Selected";
        case SelectionState::Disabled:
            return "Disabled";
    }
    return "?";
}

void Button::Awake() {
    PointerEventDispatcher* dispatcher = GetGameObject().GetComponent<PointerEventDispatcher>();
    if (dispatcher == nullptr) {
        dispatcher = &GetGameObject().AddComponent<PointerEventDispatcher>();
    }
    const auto on = [&](PointerEventKind kind, void (*act)(Button&)) {
        // The entry keeps a Ref, not a raw pointer, so an event that comes when the button no
        // longer resolves does nothing.
        dispatcher->AddEntry(kind, [ref = Ref<Button>(this), act](BaseEventData&) {
            if (Button* self = ref.Get()) {
                act(*self);
            }
        });
    };
    on(PointerEventKind::PointerClick, [](Button& b) { b.Click(); });
    on(PointerEventKind::PointerEnter, [](Button& b) { b.PointerEntered(true); });
    on(PointerEventKind::PointerExit, [](Button& b) { b.PointerEntered(false); });
    on(PointerEventKind::PointerDown, [](Button& b) { b.PointerPressed(true); });
    on(PointerEventKind::PointerUp, [](Button& b) { b.PointerPressed(false); });
    OnButtonAwake();
}

// Reports the state even when it has not changed, and as instant, so a subclass starts from the
// right look.
void Button::OnEnable() {
    _reported = Evaluate();
    DoStateTransition(_reported, true);
    OnButtonEnable();
}

// The subclass hook runs while the old state is still readable. Clearing the flags keeps a button
// disabled in mid-press from coming back pressed.
void Button::OnDisable() {
    OnButtonDisable();
    _inside = false;
    _down = false;
    _reported = SelectionState::Normal;
}

void Button::Update() {
    Refresh(false);
}

bool Button::IsInteractable() const {
    return Interactable && IsActiveAndEnabled() && _groups.EffectiveInteractable(GetGameObject());
}

void Button::Click() {
    if (IsInteractable()) {
        _onClick.Execute();
    }
}

void Button::PointerEntered(bool inside) {
    _inside = inside;
    Refresh(false);
}

void Button::PointerPressed(bool down) {
    _down = down;
    Refresh(false);
}

// The order is the priority: Disabled, then Pressed, then Highlighted. A pointer dragged off while
// held still gives Pressed, since leaving clears only _inside.
SelectionState Button::Evaluate() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (_down) {
        return SelectionState::Pressed;
    }
    return _inside ? SelectionState::Highlighted : SelectionState::Normal;
}

void Button::Refresh(bool instant) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    const SelectionState state = Evaluate();
    if (state != _reported) {
        // Stored before the call, so a transition that asks for the current state, or refreshes
        // again, sees the new one.
        _reported = state;
        DoStateTransition(state, instant);
    }
}

}  // namespace Engine
