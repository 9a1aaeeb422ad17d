// Button: clicks from the pointer events.
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/ui/canvas_group.h"

namespace Engine {

void Button::Awake() {
    PointerEventDispatcher* dispatcher = GetGameObject().GetComponent<PointerEventDispatcher>();
    if (dispatcher == nullptr) {
        dispatcher = &GetGameObject().AddComponent<PointerEventDispatcher>();
    }
    dispatcher->AddEntry(PointerEventKind::PointerClick, [ref = Ref<Button>(this)](BaseEventData&) {
        if (Button* self = ref.Get()) {
            self->Click();
        }
    });
}

bool Button::IsInteractable() const {
    return Interactable && IsActiveAndEnabled() &&
           CanvasGroup::EffectiveInteractable(GetGameObject());
}

void Button::Click() {
    if (IsInteractable()) {
        _onClick.Execute();
    }
}

}  // namespace Engine
