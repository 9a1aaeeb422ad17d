// Triggerable.
#include "framework/modules/input/triggerable.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"

namespace Brimlet::Modules::Input {

// Edits the entries of the PointerEventDispatcher on the same object. Setting, replacing, removing
// and resetting go through Trigger(), which looks the dispatcher up again once the cached
// reference no longer resolves, and throws if there is none. OnDestroy does its own lookup, so a
// missing dispatcher passes quietly there.
Engine::PointerEventDispatcher& Triggerable::Trigger() {
    if (Engine::PointerEventDispatcher* cached = _trigger.Get()) {
        return *cached;
    }
    _trigger = GetComponent<Engine::PointerEventDispatcher>();
    if (!_trigger) {
        throw std::logic_error("Triggerable on '" + Name() +
                               "' has no PointerEventDispatcher on its object");
    }
    return *_trigger;
}

void Triggerable::SetTrigger(EventType eventType, Handler handler) {
    // Returns before the dispatcher lookup, so an empty handler does not throw even on an object
    // without a dispatcher.
    if (!handler) {
        return;
    }
    // The entry owns the handler, because the parameter ends with this call.
    Trigger().AddEntry(eventType, [handler = std::move(handler)](Engine::BaseEventData& data) {
        handler(dynamic_cast<Engine::PointerEventData&>(data));
    });
}

void Triggerable::SetTrigger(EventType eventType, PointerSignal* signal) {
    if (signal == nullptr) {
        return;
    }
    Trigger().AddEntry(eventType, [signal](Engine::BaseEventData& data) {
        signal->Execute(dynamic_cast<Engine::PointerEventData&>(data));
    });
}

// Removal comes first and is unconditional: an empty handler leaves the kind with no entries.
void Triggerable::ReplaceTrigger(EventType eventType, Handler handler) {
    RemoveTrigger(eventType);
    SetTrigger(eventType, std::move(handler));
}

void Triggerable::ReplaceTrigger(EventType eventType, PointerSignal* signal) {
    RemoveTrigger(eventType);
    SetTrigger(eventType, signal);
}

void Triggerable::RemoveTrigger(EventType eventType) {
    Trigger().RemoveEntries(eventType);
}

void Triggerable::ResetTriggers() {
    Trigger().ClearEntries();
}

void Triggerable::OnDestroy() {
    // When the whole object goes, its dispatcher may already be gone: nothing is left to clear.
    if (Engine::PointerEventDispatcher* dispatcher =
            GetComponent<Engine::PointerEventDispatcher>()) {
        dispatcher->ClearEntries();
    }
}

}  // namespace Brimlet::Modules::Input
