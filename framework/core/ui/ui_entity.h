// UIEntity: the base of windows and panels, with the fixed callback order around show and hide.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/tasks/cancellation.h"
#include "engine/tasks/task.h"
#include "framework/core/ui/ui_animation.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class Canvas;
class CanvasGroup;
class CanvasRaycaster;
}  // namespace Engine

namespace Brimlet::Core::UI {

namespace Manager {
class UIManager;
}

// One configured show or hide animation.
struct AnimationData {
    Engine::Ref<UIAnimation> Animation;  // empty: skipped everywhere
    bool StartWithDelay = false;
    float Delay = 0.0f;  // seconds of real time
};

// Created once by the UI manager and then shown and hidden many times. Its object carries a
// canvas, a canvas raycaster and a canvas group; the canvas and raycaster are on while shown.
class UIEntity : public Utilities::MBWithLog {
    ENGINE_TYPE(Brimlet::Core::UI::UIEntity, Utilities::MBWithLog)
public:
    // True from the beginning of a show until the beginning of the next hide.
    const Engine::ObservableValue<bool>& IsOpen() const { return _isOpen; }
    Engine::CanvasGroup* CG() const { return _canvasGroup.Get(); }

    // Subscriptions of one showing; cleared when a hide begins and when disabled.
    Engine::SubscriptionBag ShowtimeDisposables;
    Engine::SubscriptionBag ButtonsBindingsDisposables;

    // The configured animations; set while the entity's template builds it.
    std::vector<AnimationData>& OpenAnimations() { return _openAnimations; }
    std::vector<AnimationData>& CloseAnimations() { return _closeAnimations; }

    // Ask the manager to show or hide this entity.
    Engine::Task<> Show(bool withAnimation = true);
    Engine::Task<> Hide(bool withAnimation = true);

    // Plays the open (close) animations and the class's own show (hide) animation together.
    Engine::Task<> PlayShowAnimations();
    Engine::Task<> PlayHideAnimations();

    // The manager's side: the creation step and the show and hide sequences.
    Engine::Task<> OnCreationInternal();
    Engine::Task<> ShowInternal(bool withAnimation = true);
    Engine::Task<> HideInternal(bool withAnimation = true);

    ~UIEntity() override;

protected:
    UIEntity();

    virtual Engine::Task<> OnCreation() { co_return; }
    virtual void OnShowBegin() {}
    virtual Engine::Task<> ShowAnimation(Engine::CancellationToken ct) {
        (void)ct;
        co_return;
    }
    virtual void OnShowEnd() {}
    virtual void OnHideBegin() {}
    virtual Engine::Task<> HideAnimation(Engine::CancellationToken ct) {
        (void)ct;
        co_return;
    }
    virtual void OnHideEnd() {}

    Engine::SubscriptionBag ShowAnimationDisposables;
    Engine::SubscriptionBag HideAnimationDisposables;
    // Set once the manager is registered.
    Manager::UIManager* _uiManager = nullptr;

    void Awake() final;
    void OnEnable() final {}
    void OnDisable() final;
    void OnDestroy() final {}

private:
    Engine::Task<> WaitForManager();
    // The manager, or the registered one when this entity has not heard of it yet.
    Manager::UIManager* UiManager() const;
    Engine::Task<> PlayAnimations(std::vector<AnimationData> animations,
                                  Engine::CancellationToken token);
    Engine::CancellationToken RestartAnimations();
    void ResetAnimationsDefaultState();

    Engine::ObservableValue<bool> _isOpen{false};
    std::vector<AnimationData> _openAnimations;
    std::vector<AnimationData> _closeAnimations;
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::CanvasRaycaster> _graphicRaycaster;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    std::unique_ptr<Engine::CancellationTokenSource> _animationsCTS;
    // Ends with the object: the buttons found at creation report their clicks.
    Engine::SubscriptionBag _buttonClicks;
};

}  // namespace Brimlet::Core::UI
