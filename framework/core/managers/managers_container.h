// ManagersContainer: the registry of managers by class, with waiting for registrations.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/reactive/observable_value.h"
#include "engine/tasks/task.h"
#include "framework/utilities/singleton.h"

namespace Brimlet::Core::ManagersCore {

template <class T = void>
class Manager;

class ManagersContainer final : public Utilities::Singleton<ManagersContainer> {
    ENGINE_TYPE(Brimlet::Core::ManagersCore::ManagersContainer,
                Utilities::Singleton<ManagersContainer>)
public:
    static constexpr float DEFAULT_TIMEOUT = 30.0f;

    template <class T>
    void RegisterManager(T* manager) {
        RegisterManager(Engine::TypeOf<T>(), manager);
    }
    template <class T>
    void UnregisterManager(T* manager) {
        UnregisterManager(Engine::TypeOf<T>(), manager);
    }

    // The registered instance of T, or null.
    template <class T>
    T* Resolve() const {
        return dynamic_cast<T*>(Find(Engine::TypeOf<T>()));
    }

    // Waits up to `timeOut` seconds of real time for T to be registered; null on time-out.
    template <class T>
    Engine::Task<T*> ResolveAsync(float timeOut) {
        Manager<>* manager = co_await ResolveAsync(Engine::TypeOf<T>(), timeOut);
        co_return dynamic_cast<T*>(manager);
    }

    void AddManagerToCatalog(const Engine::TypeInfo& managerType);
    void RemoveManagerFromCatalog(const Engine::TypeInfo& managerType);
    // Completes when every cataloged class has registered or timed out, one after another.
    Engine::Task<> AllManagersRegistrationAwaiter();

    // The registered instance under `managerType`, or null.
    Manager<>* Find(const Engine::TypeInfo& managerType) const;
    const std::vector<const Engine::TypeInfo*>& Catalog() const { return _catalogedManagersTypes; }

    void RegisterManager(const Engine::TypeInfo& managerType, Manager<>* manager);
    void UnregisterManager(const Engine::TypeInfo& managerType, Manager<>* manager);

protected:
    // Managers leave the registry when they are disabled and destroyed, quitting included: it
    // goes after every other object, so none of them finds it gone.
    void OnSingletonAwake() override;

private:
    Engine::Task<Manager<>*> ResolveAsync(const Engine::TypeInfo& managerType, float timeOut);

    std::unordered_map<const Engine::TypeInfo*, Engine::Ref<Manager<>>> _registeredManagers;
    Engine::ObservableValue<Engine::Ref<Manager<>>> _newRegisteredManager;
    std::vector<const Engine::TypeInfo*> _catalogedManagersTypes;  // a set, in insertion order
};

}  // namespace Brimlet::Core::ManagersCore
