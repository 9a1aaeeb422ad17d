// Preload: the gameplay window first, before anything else is ready.
#include "game/app_operations/preload_operation.h"

#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/ui/windows/ui_w_gameplay.h"
#include "game/ui/windows/ui_w_main.h"

namespace Veltra::AppOperations {

// Waits for the UI manager, then shows the start or the gameplay window as ShowStartWindow says,
// and finishes once that call completes. Without a manager it logs an error and ends normally,
// with no window shown.
Engine::Task<> PreloadOperation::Run() {
    using Brimlet::Core::UI::Manager::UIManager;
    UIManager* ui = co_await Brimlet::Core::ManagersCore::Managers::ResolveAsync<UIManager>();
    if (ui == nullptr) {
        LogError("No UI manager: the gameplay window cannot be shown");
        co_return;
    }
    if (ShowStartWindow) {
        co_await ui->ShowWindow<UI::UIWMain>(true);
    } else {
        co_await ui->ShowWindow<UI::UIWGameplay>(true);
    }
}

}  // namespace Veltra::AppOperations
