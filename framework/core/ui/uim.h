// UIM: the static facade over the UI manager for code that holds no reference to it.
#pragma once

#include <string>
#include <vector>

#include "engine/render/color.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/task.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"

namespace Brimlet::Core::UI::Manager {

// Each call but SetFadeColor first waits for the manager's registration.
struct UIM {
    // The timeout covers only the entity lookup; the wait for the manager comes before it and is
    // not counted. Without a manager the result is null.
    template <class T>
    static Engine::Task<T*> ResolveUIEntityAsync(float timeOut = UIManager::DEFAULT_TIMEOUT) {
        UIManager* manager = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
        if (manager == nullptr) {
            co_return nullptr;
        }
        co_return co_await manager->ResolveUIEntityAsync<T>(timeOut);
    }
    // The key and the task are taken by value because the coroutine can suspend before using them,
    // when a caller's temporaries may be gone. Without a manager the window is not shown and the
    // task is not run.
    template <class T>
    static Engine::Task<> ShowWindowWithTransition(std::string transitionKey,
                                                   TaskFactory taskToAwait = nullptr) {
        UIManager* manager = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
        if (manager != nullptr) {
            co_await manager->ShowWindowWithTransition<T>(std::move(transitionKey),
                                                          std::move(taskToAwait));
        }
    }
    // Returns without waiting for the hides, so panels may still be shown afterwards if the
    // manager is not registered yet.
    template <class T>
    static void HideAllPanelsOfType(std::vector<UIPanel*> exceptions = {}) {
        Engine::RunParallel(HideAllPanelsOfTypeLater<T>(std::move(exceptions)));
    }
    static void SetFadeColor(Engine::Color newColor);
    static Engine::Task<> Fade(float duration);
    static Engine::Task<> FadeOut(float duration);

private:
    // Holds the awaiting part, since the public call returns void and cannot await. The exceptions
    // are moved into this task so that they outlive that call.
    template <class T>
    static Engine::Task<> HideAllPanelsOfTypeLater(std::vector<UIPanel*> exceptions) {
        UIManager* manager = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
        if (manager != nullptr) {
            manager->HideAllPanelsOfType<T>(std::move(exceptions));
        }
    }
};

}  // namespace Brimlet::Core::UI::Manager
