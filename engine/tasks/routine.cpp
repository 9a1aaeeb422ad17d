// Starting routines on behaviours.
#include "engine/tasks/routine.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Engine {

namespace detail {
Routine RoutinePromise::get_return_object() noexcept {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}
}  // namespace detail

void RoutineHandle::Stop() {
    // The promise's destructor clears the shared flag, so a finished routine's dangling pointer is
    // never followed.
    if (IsRunning()) {
        _promise->Unlink();
        _promise->End();
    }
}

RoutineHandle StartRoutine(Behaviour& owner, Routine routine) {
    auto handle = routine.Release();
    if (!handle) {
        return {};
    }
    if (!owner.IsActiveAndEnabled()) {
        Log::Error(
            "Routine couldn't be started because '" + owner.Name() + "' is not active and enabled.",
            &owner);
        handle.destroy();
        return {};
    }
    detail::RoutinePromise& promise = handle.promise();
    auto alive = std::make_shared<bool>(true);
    promise.Alive = alive;
    // Set before resuming: a body that finishes without waiting destroys its own frame inside
    // resume().
    promise.Detached = true;
    owner.AddDisableLink(promise);
    RoutineHandle result(alive, &promise);
    // The initial suspension bypasses GuardedAwaiter, so the flag is set by hand; otherwise
    // stopping the routine from its own body would destroy a running frame.
    promise.Running = true;
    handle.resume();
    return result;
}

}  // namespace Engine
