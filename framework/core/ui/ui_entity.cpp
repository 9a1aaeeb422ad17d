// UIEntity: creation step, show and hide sequences, and the animations they play.
#include "framework/core/ui/ui_entity.h"

#include "engine/core/game_object.h"
#include "engine/tasks/run_parallel.h"
#include "engine/tasks/waits.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_raycaster.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/detail/when_all.h"
#include "framework/core/ui/ui_manager.h"

namespace Brimlet::Core::UI {
namespace {

using Manager::UIManager;

// Walks the object tree depth first and gathers the buttons in one list, which relies on
// GetComponents adding to out. An inactive child is left out together with everything below it.
// The root flag exempts the starting object, so an entity that is itself inactive still has its
// buttons found.
void CollectButtons(Engine::GameObject& object, std::vector<Engine::Button*>& out, bool root) {
    if (!root && !object.ActiveSelf()) {
        return;
    }
    object.GetComponents(out);
    for (const auto& child : object.Children()) {
        CollectButtons(*child, out, false);
    }
}

}  // namespace

// The source exists from construction on, so RestartAnimations can cancel the previous one without
// a null check.
UIEntity::UIEntity() : _animationsCTS(std::make_unique<Engine::CancellationTokenSource>()) {}

UIEntity::~UIEntity() = default;

void UIEntity::Awake() {
    // The references are taken at once so that the manager, which may show the entity before
    // the registry has released this wait, always finds them.
    Engine::GameObject& object = GetGameObject();
    _canvas = object.GetComponent<Engine::Canvas>();
    _graphicRaycaster = object.GetComponent<Engine::CanvasRaycaster>();
    _canvasGroup = object.GetComponent<Engine::CanvasGroup>();
    std::vector<Engine::Button*> buttons;
    CollectButtons(object, buttons, true);
    for (Engine::Button* button : buttons) {
        // The manager is looked up at click time, not here, because it may not be registered yet
        // while Awake runs. A click that finds no manager is dropped.
        _buttonClicks += button->OnClickAsObservable().Subscribe([this] {
            if (UIManager* manager = UiManager()) {
                manager->UiButtonClicked.Execute();
            }
        });
    }
    // Awake is no coroutine and cannot await, so the wait runs on its own. Until it ends
    // _uiManager stays null and UiManager() asks the registry instead.
    Engine::RunParallel(WaitForManager(), this);
}

Engine::Task<> UIEntity::WaitForManager() {
    UIManager* manager = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
    _uiManager = manager;
}

UIManager* UIEntity::UiManager() const {
    if (_uiManager != nullptr) {
        return _uiManager;
    }
    return ManagersCore::Managers::Resolve<UIManager>();
}

// _buttonClicks is left out on purpose of lifetime: it is filled once in Awake, so clearing it
// here would silence the click reports after the object is enabled again.
void UIEntity::OnDisable() {
    ShowtimeDisposables.Clear();
    ButtonsBindingsDisposables.Clear();
    ShowAnimationDisposables.Clear();
    HideAnimationDisposables.Clear();
}

// Goes through the manager, not straight to ShowInternal. With no manager to be found the task
// completes without showing anything.
Engine::Task<> UIEntity::Show(bool withAnimation) {
    if (UIManager* manager = UiManager()) {
        co_await manager->ShowUIEntityInternal(this, withAnimation);
    }
}

Engine::Task<> UIEntity::Hide(bool withAnimation) {
    if (UIManager* manager = UiManager()) {
        co_await manager->HideUIEntityInternal(this, withAnimation);
    }
}

// The class's own OnCreation finishes first, then the animations are prepared one after another.
// With two open and one close animation that makes three awaited calls, the open ones first.
Engine::Task<> UIEntity::OnCreationInternal() {
    co_await OnCreation();
    // A copy: the lists may change while an animation's creation is awaited.
    std::vector<AnimationData> all = _openAnimations;
    all.insert(all.end(), _closeAnimations.begin(), _closeAnimations.end());
    for (const AnimationData& data : all) {
        if (UIAnimation* animation = data.Animation.Get()) {
            co_await animation->OnCreation();
        }
    }
}

Engine::Task<> UIEntity::ShowInternal(bool withAnimation) {
    Engine::Canvas* canvas = _canvas.Get();
    // Only a show that starts from a dark canvas resets the animations. When it interrupts a hide
    // the canvas is still on, and the animations carry on from where the hide left them.
    if (canvas != nullptr && !canvas->Enabled()) {
        ResetAnimationsDefaultState();
    }
    if (canvas != nullptr) {
        canvas->SetEnabled(true);
    }
    if (Engine::CanvasRaycaster* raycaster = _graphicRaycaster.Get()) {
        raycaster->SetEnabled(true);
    }
    // The hook runs before the signal, and both run before _isOpen changes, so on a first show
    // their handlers still read IsOpen as false.
    OnShowBegin();
    if (UIManager* manager = UiManager()) {
        manager->UiEntityShowBegin.Execute(this);
    }
    _isOpen = true;
    if (withAnimation) {
        // A cancelled show returns from the handler, so neither OnShowEnd nor UiEntityShowEnd
        // follows it. Code that pairs begin with end must allow for that.
        try {
            co_await PlayShowAnimations();
        } catch (const Engine::OperationCanceledError&) {
            // A newer show or hide took over; this show ends here.
            ShowAnimationDisposables.Clear();
            co_return;
        }
    }
    ShowAnimationDisposables.Clear();
    OnShowEnd();
    if (UIManager* manager = UiManager()) {
        manager->UiEntityShowEnd.Execute(this);
    }
}

Engine::Task<> UIEntity::HideInternal(bool withAnimation) {
    // Cleared before OnHideBegin, so subscriptions made for this showing no longer react while the
    // hide animations play.
    ShowtimeDisposables.Clear();
    ButtonsBindingsDisposables.Clear();
    OnHideBegin();
    if (UIManager* manager = UiManager()) {
        manager->UiEntityHideBegin.Execute(this);
    }
    _isOpen = false;
    if (withAnimation) {
        try {
            co_await PlayHideAnimations();
        } catch (const Engine::OperationCanceledError&) {
            // Cut short by a newer show or hide: the canvas stays on.
            HideAnimationDisposables.Clear();
            co_return;
        }
    }
    HideAnimationDisposables.Clear();
    // No co_await lies between this reset and the canvas going off, so the sequence does not pause
    // with the reset pose on screen.
    ResetAnimationsDefaultState();
    OnHideEnd();
    if (UIManager* manager = UiManager()) {
        manager->UiEntityHideEnd.Execute(this);
    }
    if (Engine::CanvasRaycaster* raycaster = _graphicRaycaster.Get()) {
        raycaster->SetEnabled(false);
    }
    if (Engine::Canvas* canvas = _canvas.Get()) {
        canvas->SetEnabled(false);
    }
}

// Show and hide share this one source, so starting either ends the other. The new source and its
// token are in place before Cancel, because code resumed by Cancel may come back here. In that
// case the nested call cancels the token this call is about to return, and the latest request
// wins.
Engine::CancellationToken UIEntity::RestartAnimations() {
    // The old source is kept until Cancel has resumed everyone who waits on it.
    std::unique_ptr<Engine::CancellationTokenSource> previous = std::move(_animationsCTS);
    _animationsCTS = std::make_unique<Engine::CancellationTokenSource>();
    Engine::CancellationToken token = _animationsCTS->Token();
    previous->Cancel();
    return token;
}

Engine::Task<> UIEntity::PlayShowAnimations() {
    // BeforeStart runs on the whole list before any animation plays, so even an animation with a
    // delay is prepared at the start.
    for (const AnimationData& data : _openAnimations) {
        if (UIAnimation* animation = data.Animation.Get()) {
            animation->BeforeStart();
        }
    }
    Engine::CancellationToken token = RestartAnimations();
    std::vector<Engine::Task<>> tasks;
    // Both tasks get the same token, so one cancel ends the configured animations and the class's
    // own together.
    tasks.push_back(PlayAnimations(_openAnimations, token));
    tasks.push_back(ShowAnimation(token));
    co_await detail::WhenAll(std::move(tasks));
}

Engine::Task<> UIEntity::PlayHideAnimations() {
    for (const AnimationData& data : _closeAnimations) {
        if (UIAnimation* animation = data.Animation.Get()) {
            animation->BeforeStart();
        }
    }
    Engine::CancellationToken token = RestartAnimations();
    std::vector<Engine::Task<>> tasks;
    tasks.push_back(PlayAnimations(_closeAnimations, token));
    tasks.push_back(HideAnimation(token));
    co_await detail::WhenAll(std::move(tasks));
}

// The list is taken by value: it then lives in the coroutine's frame and does not depend on the
// member staying unchanged during the waits.
Engine::Task<> UIEntity::PlayAnimations(std::vector<AnimationData> animations,
                                        Engine::CancellationToken token) {
    // The lambda captures nothing and takes its data by value, so each task holds all it needs in
    // its own frame.
    auto playOne = [](AnimationData data, Engine::CancellationToken ct) -> Engine::Task<> {
        if (data.StartWithDelay) {
            co_await Engine::DelayRealtime(data.Delay, ct);
        }
        // The reference is read after the delay, so an animation destroyed in the meantime is
        // skipped.
        if (UIAnimation* animation = data.Animation.Get()) {
            co_await animation->Play(ct);
        }
    };
    // The delays run side by side from a common start. Delays of 0.2 and 0.5 seconds begin at 0.2
    // and 0.5, not at 0.2 and 0.7.
    std::vector<Engine::Task<>> tasks;
    for (const AnimationData& data : animations) {
        if (data.Animation) {
            tasks.push_back(playOne(data, token));
        }
    }
    co_await detail::WhenAll(std::move(tasks));
}

void UIEntity::ResetAnimationsDefaultState() {
    for (const AnimationData& data : _openAnimations) {
        if (UIAnimation* animation = data.Animation.Get()) {
            animation->ResetDefaultState();
        }
    }
    for (const AnimationData& data : _closeAnimations) {
        if (UIAnimation* animation = data.Animation.Get()) {
            animation->ResetDefaultState();
        }
    }
}

}  // namespace Brimlet::Core::UI
