// AppLoader: the loader scene's script - the animated "Loading" text, the switch to the main
// scene, and the loading screen's fade and removal once the game is up.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"

namespace Engine {
class CanvasGroup;
class UIText;
}  // namespace Engine

namespace Veltra::AppCore {

class AppLoader final : public Engine::Behaviour {
    ENGINE_TYPE(Veltra::AppCore::AppLoader, Engine::Behaviour)
public:
    static constexpr float kDotSeconds = 0.3f;
    static constexpr float kFadeSeconds = 0.5f;

    // Before the object is enabled.
    void SetLoadingText(Engine::UIText* text) { _loadingText = text; }
    // The scene to switch to; the main scene unless a test says otherwise.
    void SetTargetScene(std::string name) { _targetScene = std::move(name); }

protected:
    void OnEnable() override;

private:
    Engine::Task<> Sequence();
    Engine::Routine LoadingTextAnimation();

    Engine::Ref<Engine::UIText> _loadingText;
    Engine::Ref<Engine::CanvasGroup> _cg;
    std::string _targetScene;
    bool _started = false;
};

}  // namespace Veltra::AppCore
