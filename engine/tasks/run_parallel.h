// Fire-and-forget tasks and the handler that hears about failures nobody awaited.
#pragma once

#include <exception>
#include <functional>

#include "engine/core/object.h"
#include "engine/tasks/task.h"

namespace Engine {

namespace detail {
void DetachFrame(PromiseBase& promise, std::coroutine_handle<> frame, Object* owner);
}

// Replaces the handler of unobserved task failures; null restores the default, which logs the
// failure as an error.
void SetUnobservedFailureHandler(std::function<void(std::exception_ptr)> handler);

// Lets `task` run on without anyone awaiting it. Its failure goes to the unobserved-failure
// handler. With an owner, the task ends when the owner is destroyed; without one, it ends at
// shutdown at the latest.
template <class T>
void RunParallel(Task<T> task, Object* owner = nullptr) {
    auto handle = task.Release();
    if (!handle) {
        return;
    }
    if (handle.done()) {
        handle.promise().ReportIfUnobserved();
        handle.destroy();
        return;
    }
    detail::DetachFrame(handle.promise(), handle, owner);
}

template <class T>
void RunParallel(Task<T> task, Object& owner) {
    RunParallel(std::move(task), &owner);
}

}  // namespace Engine
