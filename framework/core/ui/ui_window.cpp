// UIWindow: showing under a transition goes through the manager.
#include "framework/core/ui/ui_window.h"

#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"

namespace Brimlet::Core::UI {

// Passes a window's request to appear under a transition on to the manager, and ends at once,
// without showing the window or running the task, when no manager is registered.
Engine::Task<> UIWindow::ShowWithTransition(std::string transitionKey,
                                            std::function<Engine::Task<>()> taskToAwait) {
    if (auto* manager = ManagersCore::Managers::Resolve<Manager::UIManager>()) {
        co_await manager->ShowWindowWithTransition(this, std::move(transitionKey),
                                                   std::move(taskToAwait));
    }
}

}  // namespace Brimlet::Core::UI
