// Managers: the static facade over the registry that the rest of the program calls.
#pragma once

#include "framework/core/managers/manager.h"
#include "framework/core/managers/managers_container.h"
#include "framework/core/managers/resolve_all.h"

namespace Brimlet::Core::ManagersCore {

struct Managers {
    // Null when the registry is gone (the application is quitting).
    template <class T>
    static T* Resolve() {
        ManagersContainer* container = ManagersContainer::Instance();
        return container != nullptr ? container->Resolve<T>() : nullptr;
    }
    template <class T>
    static Engine::Task<T*> ResolveAsync() {
        ManagersContainer* container = ManagersContainer::Instance();
        if (container == nullptr) {
            co_return nullptr;
        }
        co_return co_await container->ResolveAsync<T>(ManagersContainer::DEFAULT_TIMEOUT);
    }
    // Several managers into the caller's fields; true when none is missing (resolve_all.h).
    template <class... T>
    static Engine::Task<bool> ResolveAllAsync(T*&... managers) {
        return ManagersCore::ResolveAllAsync(managers...);
    }
    static Engine::Task<> AllManagersRegistration() {
        if (ManagersContainer* container = ManagersContainer::Instance()) {
            co_await container->AllManagersRegistrationAwaiter();
        }
    }
};

}  // namespace Brimlet::Core::ManagersCore
