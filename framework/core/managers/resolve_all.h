// ResolveAllAsync: waiting for the few managers a manager or system needs before it can work.
#pragma once

#include <vector>

#include "engine/tasks/task.h"
#include "framework/core/managers/managers_container.h"

namespace Brimlet::Core::ManagersCore {

namespace detail {
// A caller's field and the wait that fills it. The pack is turned into a list of these because
// coroutines taking a pack of references are miscompiled by the compiler we use.
struct ManagerField {
    void* Field;
    Engine::Task<bool> (*Resolve)(void* field);
};

template <class T>
Engine::Task<bool> ResolveInto(void* field) {
    T*& manager = *static_cast<T**>(field);
    manager = nullptr;
    if (ManagersContainer* container = ManagersContainer::Instance()) {
        manager = co_await container->ResolveAsync<T>(ManagersContainer::DEFAULT_TIMEOUT);
    }
    co_return manager != nullptr;
}

Engine::Task<bool> ResolveFields(std::vector<ManagerField> fields);
}  // namespace detail

// Waits for each manager in the order given, each with its own time-out, and stores what it
// gets (null when it is missing). True when none is missing: the one check a caller makes.
// The references are the caller's fields, which outlive the wait.
template <class... T>
Engine::Task<bool> ResolveAllAsync(T*&... managers) {
    return detail::ResolveFields({detail::ManagerField{&managers, &detail::ResolveInto<T>}...});
}

}  // namespace Brimlet::Core::ManagersCore
