// Button: a UI element that reports clicks while it, and every canvas group above it, allows,
// and tells subclasses its visual state (for press feedback and colours).
#pragma once

#include "engine/core/component.h"
#include "engine/reactive/observable.h"
#include "engine/reactive/signal.h"
#include "engine/ui/canvas_group.h"

namespace Engine {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

const char* ToString(SelectionState state);

// Clicks and the pointer's enter, exit, press and release arrive through a pointer-event
// dispatcher on the same object (added when needed).
class Button : public Behaviour {
    ENGINE_TYPE(Engine::Button, Behaviour)
public:
    bool Interactable = true;

    // Every click, as it happens.
    Observable<Unit> OnClickAsObservable() const { return _onClick.AsObservable(); }
    // Interactable here and in every canvas group above, and active and enabled.
    bool IsInteractable() const;
    // A click as the pointer would make it: nothing happens when not interactable.
    void Click();

    // The state last reported to DoStateTransition.
    SelectionState CurrentSelectionState() const { return _reported; }
    // Pointer input as the dispatcher delivers it; public so that tests and scripts can press.
    void PointerEntered(bool inside);
    void PointerPressed(bool down);

    Button() = default;

protected:
    // Called whenever the visual state changes: the pointer enters, leaves, presses or releases,
    // or interactability changes (noticed at the latest on the next frame). The base draws
    // nothing.
    virtual void DoStateTransition(SelectionState state, bool instant) {
        (void)state;
        (void)instant;
    }
    // Hooks for subclasses, after the button's own bookkeeping on creation and enabling, and
    // before it on disabling.
    virtual void OnButtonAwake() {}
    virtual void OnButtonEnable() {}
    virtual void OnButtonDisable() {}

    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    void Update() final;

private:
    SelectionState Evaluate() const;
    void Refresh(bool instant);

    Signal<> _onClick;
    mutable CanvasGroupChain _groups;  // asked every frame
    bool _inside = false;
    bool _down = false;
    SelectionState _reported = SelectionState::Normal;
};

}  // namespace Engine
