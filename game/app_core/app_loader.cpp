// The loader's sequence and its text animation.
#include "game/app_core/app_loader.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/tasks/observable_waits.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/waits.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_group_tween.h"
#include "engine/ui/ui_text.h"
#include "game/app_core/app_core.h"
#include "game/scenes/main_scene.h"

namespace Veltra::AppCore {

void AppLoader::OnEnable() {
    // The object survives the scene switch and is enabled only once.
    if (_started) {
        return;
    }
    _started = true;
    Engine::RunParallel(Sequence(), this);
}

Engine::Task<> AppLoader::Sequence() {
    Engine::StartRoutine(*this, LoadingTextAnimation());
    _cg = GetGameObject().GetComponent<Engine::CanvasGroup>();
    // A tick of game time: over at the first frame after this one.
    co_await Engine::Delay(1e-7);
    const std::string target = _targetScene.empty() ? Scenes::kMainSceneName : _targetScene;
    if (Engine::SceneManager::LoadScene(target)) {
        // The condition holds a pointer: a temporary owning a string in an awaited expression
        // is destroyed wrongly by the compiler we build with.
        const std::string* name = &target;
        co_await Engine::WaitUntil(
            [name] { return Engine::SceneManager::ActiveScene().Name() == *name; });
    }
    co_await Engine::Delay(1e-7);
    // At once when the main scene was quicker.
    co_await Engine::FirstValue(AppCore::AppInitialized(), [](bool ready) { return ready; });
    if (Engine::CanvasGroup* cg = _cg.Get()) {
        Engine::TweenAlpha(*cg, 0.0f, kFadeSeconds);
    }
    co_await Engine::Delay(kFadeSeconds);
    Engine::Object::Destroy(&GetGameObject());
}

Engine::Routine AppLoader::LoadingTextAnimation() {
    for (int i = 0;; ++i) {
        co_await Engine::Delay(kDotSeconds);
        if (Engine::UIText* text = _loadingText.Get()) {
            static constexpr const char* kTexts[] = {"Loading.", "Loading..", "Loading..."};
            text->Text = kTexts[i % 3];
        }
    }
}

}  // namespace Veltra::AppCore
