// The flow operations that do something.
#include "game/app_operations/flow_operations.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/services/browser.h"
#include "engine/tasks/waits.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/uim.h"
#include "game/app_managers/m_data.h"
#include "game/ui/windows/ui_w_gameplay.h"

namespace Veltra::AppOperations {

Engine::Task<> OpenMainMenuOperation::Run() {
    if (!ReturnToScene.empty()) {
        // What the round's end window paid is kept before the scene goes; the screen goes
        // dark first, and the scene is replaced at the end of the frame.
        if (auto* data = Brimlet::Core::ManagersCore::Managers::Resolve<AppManagers::MData>()) {
            data->SaveCSD();
        }
        co_await Brimlet::Core::UI::Manager::UIM::Fade(0.3f);
        Engine::SceneManager::LoadScene(ReturnToScene);
        co_return;
    }
    co_await Brimlet::Core::UI::Manager::UIM::ShowWindowWithTransition<UI::UIWGameplay>(
        "CrossFade");
}

Engine::Task<> OnGameplayFinishOperation::Run(bool) {
    co_await Engine::Delay(0.5);
}

std::string ShowRateUsOperation::StoreAddress() {
    // Encrypted, though the store answers plain addresses too: nothing gains from sending the
    // player through an unencrypted hop.
    return std::string("https://play.google.com/store/apps/details?id=") + kPackageId;
}

Engine::Task<> ShowRateUsOperation::Run() {
    std::string error;
    if (!Engine::Browser::OpenUrl(StoreAddress(), &error)) {
        LogError("Cannot open the store page: " + error);
    }
    co_return;
}

}  // namespace Veltra::AppOperations
