// Manager and Manager<T>: the bases of managers, which catalog, initialize and register
// themselves as their object lives.
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "framework/core/managers/managers_container.h"
#include "framework/core/managers/resolve_all.h"
#include "framework/utilities/mb_with_log.h"

namespace Brimlet::Core::ManagersCore {

// The plain base: a manager deriving from it directly registers itself (RegisterManager).
template <>
class Manager<void> : public Utilities::MBWithLog {
    ENGINE_TYPE(Brimlet::Core::ManagersCore::Manager<void>, Utilities::MBWithLog)
};

namespace detail {
// T declares a member of that name itself: a pointer to it names T (or an overload set), not the
// final handler of Manager<T>, which is not even reachable from outside.
#define BRIMLET_DECLARES_OWN(Name)                                      \
    template <class T, class Base>                                      \
    concept DeclaresOwn##Name = requires {                              \
        requires !std::is_same_v<decltype(&T::Name), void (Base::*)()>; \
    };
BRIMLET_DECLARES_OWN(Start)
BRIMLET_DECLARES_OWN(Awake)
BRIMLET_DECLARES_OWN(OnEnable)
BRIMLET_DECLARES_OWN(OnDisable)
BRIMLET_DECLARES_OWN(OnDestroy)
#undef BRIMLET_DECLARES_OWN
}  // namespace detail

template <class T>
class Manager : public Manager<> {
public:
    // A manager starts up in ManagerInitialization and cleans up in OnManagerDisable; the
    // engine's handlers are the base's. Overrides are refused by `final`, other declarations
    // of those names here.
    Manager() {
        static_assert(!detail::DeclaresOwnStart<T, Manager>,
                      "[Manager]: Prohibited method declared! methodName = Start");
        static_assert(!detail::DeclaresOwnAwake<T, Manager>,
                      "[Manager]: Prohibited method declared! methodName = Awake");
        static_assert(!detail::DeclaresOwnOnEnable<T, Manager>,
                      "[Manager]: Prohibited method declared! methodName = OnEnable");
        static_assert(!detail::DeclaresOwnOnDisable<T, Manager>,
                      "[Manager]: Prohibited method declared! methodName = OnDisable");
        static_assert(!detail::DeclaresOwnOnDestroy<T, Manager>,
                      "[Manager]: Prohibited method declared! methodName = OnDestroy");
    }

    // The registered instance of T, or null.
    static T* Resolve() {
        ManagersContainer* container = ManagersContainer::Instance();
        return container != nullptr ? container->Resolve<T>() : nullptr;
    }

protected:
    // The manager's own start-up; runs each time it is enabled. Completes at once by default.
    virtual Engine::Task<> ManagerInitialization() { co_return; }
    // The manager's own clean-up when disabled.
    virtual void OnManagerDisable() {}

    // Registers now, before the initialization has finished; waiters are released at once.
    void ForceRegistration() {
        _skipRegistrationOnEnable = true;
        if (Resolve() != nullptr) {
            Engine::Log::Info("[Manager]: Manager " + std::string(Engine::TypeOf<T>().FullName) +
                              " is already registered.");
            return;
        }
        if (ManagersContainer* container = ManagersContainer::Instance()) {
            container->RegisterManager(Engine::TypeOf<T>(), this);
        }
    }

    // Gives up: the manager is not registered and waiters run into their time-out.
    void AbortRegistration() {
        _skipRegistrationOnEnable = true;
        LifetimeDisposables.Clear();
        if (ManagersContainer* container = ManagersContainer::Instance()) {
            container->UnregisterManager(Engine::TypeOf<T>(), this);
        }
    }

    // The start of an initialization that needs other managers: waits for them into the given
    // fields; when one is missing, logs "Couldn't initialize: <missing> is missing", gives up
    // registration and yields false.
    template <class... M>
    Engine::Task<bool> ResolveOrAbort(std::string missing, M*&... managers) {
        return AbortIfMissing(ResolveAllAsync(managers...), std::move(missing));
    }

    Engine::SubscriptionBag LifetimeDisposables;

    void Awake() final {
        if (ManagersContainer* container = ManagersContainer::Instance()) {
            container->AddManagerToCatalog(Engine::TypeOf<T>());
        }
    }
    void Start() final {}
    // A routine ends when the manager is disabled: an initialization still waiting then never
    // registers a disabled manager, and the next enabling starts afresh.
    void OnEnable() final { Engine::StartRoutine(*this, EnableSequence()); }
    void OnDisable() final {
        if (ManagersContainer* container = ManagersContainer::Instance()) {
            container->UnregisterManager(Engine::TypeOf<T>(), this);
        }
        LifetimeDisposables.Clear();
        OnManagerDisable();
    }
    void OnDestroy() final {
        if (ManagersContainer* container = ManagersContainer::Instance()) {
            container->RemoveManagerFromCatalog(Engine::TypeOf<T>());
        }
    }

private:
    Engine::Task<bool> AbortIfMissing(Engine::Task<bool> resolving, std::string missing) {
        // Awaited outside the condition: GCC 12 ends a task awaited inside one too early.
        const bool found = co_await std::move(resolving);
        if (found) {
            co_return true;
        }
        LogError("Couldn't initialize: " + missing + " is missing");
        AbortRegistration();
        co_return false;
    }

    Engine::Routine EnableSequence() {
        _skipRegistrationOnEnable = false;
        co_await ManagerInitialization();
        if (!_skipRegistrationOnEnable) {
            if (ManagersContainer* container = ManagersContainer::Instance()) {
                container->RegisterManager(Engine::TypeOf<T>(), this);
            }
        }
    }

    bool _skipRegistrationOnEnable = false;
};

}  // namespace Brimlet::Core::ManagersCore
