// UIM: the facade calls that are not templates.
#include "framework/core/ui/uim.h"

#include "engine/core/log.h"

namespace Brimlet::Core::UI::Manager {

// Forwards fade calls to the manager: setting the color needs it registered already and otherwise
// logs an error, while the two fades wait for it and end silently if none is returned.
void UIM::SetFadeColor(Engine::Color newColor) {
    UIManager* manager = ManagersCore::Managers::Resolve<UIManager>();
    if (manager == nullptr) {
        Engine::Log::Error("[MUI]: Action failed. UI Manager is not initialized yet.");
        return;
    }
    manager->SetFadeColor(newColor);
}

Engine::Task<> UIM::Fade(float duration) {
    // The duration starts counting only once the manager has been resolved.
    UIManager* manager = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
    if (manager != nullptr) {
        co_await manager->Fade(duration);
    }
}

Engine::Task<> UIM::FadeOut(float duration) {
    UIManager* manager = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
    if (manager != nullptr) {
        co_await manager->FadeOut(duration);
    }
}

}  // namespace Brimlet::Core::UI::Manager
