// The registry's bookkeeping and its time-limited waits.
#include "framework/core/managers/managers_container.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/observable_waits.h"
#include "framework/core/managers/manager.h"

namespace Brimlet::Core::ManagersCore {

void ManagersContainer::OnSingletonAwake() {
    Engine::SceneManager::KeepUntilLast(GetGameObject());
}

Manager<>* ManagersContainer::Find(const Engine::TypeInfo& managerType) const {
    auto it = _registeredManagers.find(&managerType);
    return it != _registeredManagers.end() ? it->second.Get() : nullptr;
}

void ManagersContainer::RegisterManager(const Engine::TypeInfo& managerType, Manager<>* manager) {
    if (manager == nullptr) {
        throw std::invalid_argument("manager");
    }
    if (Find(managerType) != nullptr) {
        Engine::Log::Error("[ManagersContainer]: Couldn't register manager " +
                           std::string(managerType.FullName) + " -> " +
                           manager->GetGameObject().Name() +
                           "! Another instance of this manager is already registered.");
        return;
    }
    _registeredManagers[&managerType] = Engine::Ref<Manager<>>(manager);
    _newRegisteredManager.SetValue(Engine::Ref<Manager<>>(manager));
}

void ManagersContainer::UnregisterManager(const Engine::TypeInfo& managerType, Manager<>* manager) {
    if (manager == nullptr) {
        throw std::invalid_argument("manager");
    }
    _registeredManagers.erase(&managerType);
}

void ManagersContainer::AddManagerToCatalog(const Engine::TypeInfo& managerType) {
    if (std::find(_catalogedManagersTypes.begin(), _catalogedManagersTypes.end(), &managerType) !=
        _catalogedManagersTypes.end()) {
        Engine::Log::Error("[ManagersContainer]: Couldn't add " +
                           std::string(managerType.FullName) +
                           " manager to catalog Another instance of this manager is already "
                           "added.");
        return;
    }
    _catalogedManagersTypes.push_back(&managerType);
}

void ManagersContainer::RemoveManagerFromCatalog(const Engine::TypeInfo& managerType) {
    std::erase(_catalogedManagersTypes, &managerType);
}

Engine::Task<Manager<>*> ManagersContainer::ResolveAsync(const Engine::TypeInfo& managerType,
                                                         float timeOut) {
    if (Manager<>* registered = Find(managerType)) {
        co_return registered;
    }
    Engine::CancellationTokenSource timeout;
    timeout.CancelAfter(timeOut);
    try {
        // The current value comes first: the most recently registered manager is tested too.
        // A registration made inside another's notification replaces the value before every
        // waiter has seen it, so each notification also asks the registry itself.
        Engine::Ref<Manager<>> found = co_await Engine::FirstValue(
            _newRegisteredManager,
            [this, &managerType](const Engine::Ref<Manager<>>& candidate) {
                const Manager<>* m = candidate.Get();
                if (m != nullptr && managerType.IsExactClassOf(*m)) {
                    return true;
                }
                const Manager<>* registered = Find(managerType);
                return registered != nullptr && managerType.IsExactClassOf(*registered);
            },
            timeout.Token());
        Manager<>* m = found.Get();
        if (m == nullptr || !managerType.IsExactClassOf(*m)) {
            m = Find(managerType);
        }
        co_return m;
    } catch (const Engine::OperationCanceledError&) {
        // Touches nothing of the container: it may be gone by now.
        Engine::Log::Error("[ManagersContainer]: Awaiting for " +
                           std::string(managerType.FullName) + " Manager timed out!");
    }
    co_return nullptr;
}

Engine::Task<> ManagersContainer::AllManagersRegistrationAwaiter() {
    Engine::Ref<ManagersContainer> self(this);
    // The catalog changes while a class is awaited: a position in it would skip the class after
    // one that left. Each turn takes the first class in catalog order not awaited yet, so classes
    // cataloged during the walk are awaited as well and those that left are not.
    std::vector<const Engine::TypeInfo*> awaited;
    while (self) {
        auto next =
            std::find_if(_catalogedManagersTypes.begin(), _catalogedManagersTypes.end(),
                         [&awaited](const Engine::TypeInfo* t) {
                             return std::find(awaited.begin(), awaited.end(), t) == awaited.end();
                         });
        if (next == _catalogedManagersTypes.end()) {
            break;
        }
        awaited.push_back(*next);
        co_await ResolveAsync(**next, DEFAULT_TIMEOUT);
    }
}

}  // namespace Brimlet::Core::ManagersCore
