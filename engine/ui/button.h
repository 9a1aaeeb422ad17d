// Button: a UI element that reports clicks while it, and every canvas group above it, allows.
#pragma once

#include "engine/core/component.h"
#include "engine/reactive/observable.h"
#include "engine/reactive/signal.h"

namespace Engine {

// Clicks arrive through a pointer-event dispatcher on the same object (added when needed).
class Button final : public Behaviour {
    ENGINE_TYPE(Engine::Button, Behaviour)
public:
    bool Interactable = true;

    // Every click, as it happens.
    Observable<Unit> OnClickAsObservable() const { return _onClick.AsObservable(); }
    // Interactable here and in every canvas group above, and active and enabled.
    bool IsInteractable() const;
    // A click as the pointer would make it: nothing happens when not interactable.
    void Click();

    Button() = default;

protected:
    void Awake() override;

private:
    Signal<> _onClick;
};

}  // namespace Engine
