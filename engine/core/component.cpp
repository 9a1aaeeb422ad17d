// Component and Behaviour: enabled state and destruction requests.
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace Engine {

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return _gameObject->Name();
}

void Component::RequestDestroy() {
    if (this == &_gameObject->GetTransform()) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its GameObject instead.",
                   _gameObject);
        return;
    }
    MarkDestroyRequested();
    GetTransform().MarkRestructured();  // look-ups pass it by from now on
    Runtime::Current().QueueDestroy(*this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // The flag is kept even while the object is inactive or not yet awake; the refresh then
    // changes nothing and no hook runs.
    _enabled = enabled;
    RefreshEnabledState();
}

void Behaviour::RefreshEnabledState() {
    const bool wanted = _enabled && _awakened && !_dying && _objectActive;
    if (wanted == _enabledState) {
        return;
    }
    // Stored before the hooks run, so that a SetEnabled call from inside one compares against the
    // new state instead of firing the same hook again.
    _enabledState = wanted;
    if (wanted) {
        if (!_started) {
            Runtime::Current().QueueStart(*this);
        }
        OnEnable();
    } else {
        OnDisable();
        // Ended after OnDisable, so the hook still runs with its links in place.
        detail::EndLinks(_disableLinks);
    }
}

}  // namespace Engine
