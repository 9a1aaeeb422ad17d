// AwaitManager: waits for a manager by polling the registry once per frame.
#pragma once

#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "engine/tasks/waits.h"
#include "framework/core/managers/managers.h"
#include "framework/core/managers/managers_container.h"

namespace Veltra::Systems {

// The registry's own wait can miss a registration when another manager registers inside the
// notification of the first (the outer notification stops there), leaving the waiter to its
// 30-second time-out. Polling once per frame cannot miss one.
template <class T>
Engine::Task<T*> AwaitManager() {
    using Brimlet::Core::ManagersCore::ManagersContainer;
    auto find = [] {
        ManagersContainer* container = ManagersContainer::Instance();
        return container != nullptr ? dynamic_cast<T*>(container->Find(Engine::TypeOf<T>()))
                                    : nullptr;
    };
    if (T* found = find()) {
        co_return found;
    }
    Engine::CancellationTokenSource timeout;
    timeout.CancelAfter(ManagersContainer::DEFAULT_TIMEOUT);
    try {
        co_await Engine::WaitUntil([&find] { return find() != nullptr; }, timeout.Token());
    } catch (const Engine::OperationCanceledError&) {
        Engine::Log::Error("[ManagersContainer]: Awaiting for " +
                           std::string(Engine::TypeNameOf<T>()) + " Manager timed out!");
        co_return nullptr;
    }
    co_return find();
}

}  // namespace Veltra::Systems
