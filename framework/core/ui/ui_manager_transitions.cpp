// UIManager: window changes under a transition, and the full-screen fade.
#include <algorithm>

#include "engine/core/time.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/waits.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_image.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/core/ui/ui_panel.h"
#include "framework/core/ui/ui_window.h"

namespace Brimlet::Core::UI::Manager {

// Changes windows under a transition found by key and drives the full-screen fade. The transition
// decides the timing: its two signals trigger the hide of the old window and the opening of the
// next, through subscriptions that last for one play. The fades share the image, its canvas group
// and _fadeDisposable, so starting one stops the lerp of the one before.
UITransition* UIManager::FindTransition(const std::string& key) const {
    auto it = _availableTransitions.find(key);
    return it != _availableTransitions.end() ? it->second.Get() : nullptr;
}

Engine::Task<> UIManager::ShowWindowWithTransition(UIWindow* windowToOpen,
                                                   std::string transitionKey,
                                                   TaskFactory taskToAwait) {
    UITransition* transition = FindTransition(transitionKey);
    if (transition == nullptr) {
        LogError("Transition with key=\"" + transitionKey + "\" not found in UIConfig!");
        co_await ShowWindow(windowToOpen, true);
        co_return;
    }
    // The old window and its dropped panels are captured before the play, because _currentWindow
    // already names the next window once OpenNextWindow has been handled.
    Engine::Ref<UIWindow> current = _currentWindow.Value();
    std::vector<UIPanel*> dropped = DroppedPanels(*windowToOpen);
    Engine::SubscriptionBag bag;
    // First() limits the handler to one firing. HideWindowBase keeps the old window on the stack,
    // so hiding the next window returns to it.
    bag +=
        transition->CloseCurrentWindow.AsObservable().First().Subscribe([this, current, dropped] {
            if (UIWindow* window = current.Get()) {
                Engine::RunParallel(HideWindowBase(window, false), this);
            }
            for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
                Engine::RunParallel(HidePanel(*it, false), this);
            }
        });
    bag += transition->OpenNextWindow.AsObservable().First().Subscribe(
        [this, next = Engine::Ref<UIWindow>(windowToOpen)] {
            if (UIWindow* window = next.Get()) {
                Engine::RunParallel(OpenWindowBase(window, true), this);
            }
        });
    co_await transition->PlayTransition(current.Get(), windowToOpen, std::move(taskToAwait));
    // Drops a subscription whose signal did not fire during the play, so a later play of the same
    // transition cannot trigger it.
    bag.Dispose();
}

Engine::Task<> UIManager::ShowTransition(std::string transitionKey, TaskFactory taskToAwait) {
    UITransition* transition = FindTransition(transitionKey);
    if (transition == nullptr) {
        LogError("Transition with key=\"" + transitionKey + "\" not found in UIConfig!");
        co_return;
    }
    // The same window is passed as both old and next, and the signals are not subscribed to here,
    // so the window stack stays as it is.
    UIWindow* current = _currentWindow.Value().Get();
    co_await transition->PlayTransition(current, current, std::move(taskToAwait));
}

void UIManager::SetFadeColor(Engine::Color newColor) {
    if (_fadeImage != nullptr) {
        // The tint stays opaque because the visible strength of the fade comes from the canvas
        // group's alpha.
        _fadeImage->Tint = newColor.WithAlpha(1.0f);
    }
}

Engine::Task<> UIManager::Fade(float duration) {
    co_await FadeTo(1.0f, duration);
}

Engine::Task<> UIManager::FadeOut(float duration) {
    co_await FadeTo(0.0f, duration);
}

Engine::Task<> UIManager::FadeTo(float targetAlpha, float duration) {
    _fadeDisposable.Clear();
    if (_fadeImage == nullptr || _fadeCG == nullptr) {
        co_return;
    }
    // Raycasts are taken from the start of a fade in and released only when a fade out has
    // finished.
    if (targetAlpha > 0.0f && _settings.RaycastFadeImg) {
        _fadeImage->RaycastTarget = true;
    }
    // Applied at once; FadeLerp divides by the duration and cannot take zero.
    if (duration == 0.0f) {
        _fadeCG->Alpha = targetAlpha;
        if (targetAlpha == 0.0f) {
            _fadeImage->RaycastTarget = false;
        }
        co_return;
    }
    Engine::RoutineHandle lerp = Engine::StartRoutine(*this, FadeLerp(targetAlpha, duration));
    _fadeDisposable.Add([lerp]() mutable { lerp.Stop(); });
    // The lerp ends only on a frame where t is above 1, hence the extra frame. If a newer fade
    // stops the lerp, this wait still runs its full length.
    co_await Engine::Delay(duration);
    co_await Engine::NextFrame();
}

Engine::Routine UIManager::FadeLerp(float to, float duration) {
    // Starts from the present alpha, so an interrupted fade goes on without a jump. From 0.25 to 1
    // over 2 seconds, after 1 second t is 0.5 and alpha is 0.625.
    const float from = _fadeCG->Alpha;
    const double start = Engine::Time::TimeSinceStart();
    while (true) {
        co_await Engine::NextFrame();
        const double t = (Engine::Time::TimeSinceStart() - start) / duration;
        _fadeCG->Alpha = from + (to - from) * std::clamp(static_cast<float>(t), 0.0f, 1.0f);
        if (t > 1.0) {
            break;
        }
    }
    // Not reached when a newer fade stops this routine, so a fade in that interrupts a fade out
    // keeps its raycasts.
    if (to == 0.0f) {
        _fadeImage->RaycastTarget = false;
    }
}

}  // namespace Brimlet::Core::UI::Manager
