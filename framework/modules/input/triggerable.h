// Triggerable: attaches, replaces and removes pointer-event handlers on its object at run time,
// through the object's PointerEventDispatcher.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/input/pointer_event_data.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/input/pointer_event_kind.h"
#include "engine/reactive/signal.h"

namespace Brimlet::Modules::Input {

// A handler is a plain callback or a signal that is fired with the event record; an empty
// callback or a null signal adds nothing. The signal must outlive the entries made for it.
// Every operation needs a PointerEventDispatcher on the same object and throws
// std::logic_error without one. An event record that is not a pointer event reaching a handler
// throws std::bad_cast.
class Triggerable : public Engine::Behaviour {
    ENGINE_TYPE(Brimlet::Modules::Input::Triggerable, Engine::Behaviour)
public:
    using EventType = Engine::PointerEventKind;
    using Handler = std::function<void(Engine::PointerEventData&)>;
    using PointerSignal = Engine::Signal<Engine::PointerEventData>;

    // Appends an entry; several entries of one kind run in the order they were set.
    void SetTrigger(EventType eventType, Handler handler);
    void SetTrigger(EventType eventType, PointerSignal* signal);
    // Removes the kind's entries, then sets this one.
    void ReplaceTrigger(EventType eventType, Handler handler);
    void ReplaceTrigger(EventType eventType, PointerSignal* signal);
    void RemoveTrigger(EventType eventType);
    // Removes every entry of every kind, including those the dispatcher was given elsewhere.
    void ResetTriggers();

protected:
    // Leaves the dispatcher with no entries at all.
    void OnDestroy() override;

private:
    // Found on first use and cached while it lives.
    Engine::PointerEventDispatcher& Trigger();

    Engine::Ref<Engine::PointerEventDispatcher> _trigger;
};

}  // namespace Brimlet::Modules::Input
