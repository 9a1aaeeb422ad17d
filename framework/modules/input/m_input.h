// MInput: taps, holds, swipes, two virtual joysticks and raw pointer events, read from the
// pointer events of one full-screen input image.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/object.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/signal.h"
#include "engine/reactive/subscription_bag.h"
#include "framework/core/managers/manager.h"
#include "framework/modules/input/swipe_detector.h"

namespace Engine {
class PointerEventData;
class RectTransform;
class UIImage;
}  // namespace Engine

namespace Brimlet::Modules::Input {

// Scene content of the manager; give it before the object wakes. Distances are pixels of a
// 1920 x 1080 screen; they are scaled by the ratio of the screen's area to that one's.
struct MInputSettings {
    Engine::Ref<Engine::UIImage> InputImage;  // required
    float TapMaxHoldTime = 1.0f;
    float DJoystickMinInputDistanceFromAnchor = 10.0f;
    float DJoystickMaxInputDistanceFromAnchor = 150.0f;
    float AnchorPointMaxDistance = 180.0f;
    bool UseSmoothAnchorMovement = true;
    float AnchorPointVelocity = 7.0f;  // pixels per frame
    float SJoystickMinInputDistanceFromAnchor = 10.0f;
    float SJoystickMaxInputDistanceFromAnchor = 150.0f;
    bool UsePresetAnchorPosition = false;
    Engine::Ref<Engine::RectTransform> PresetAnchor;
    float HorizontalSwipeSensitivity = 0.7f;
    float VerticalSwipeSensitivity = 0.7f;
    float DirectionalSwipeSensitivity = 0.6f;
    float SecondHorizontalSwipeSensitivity = 0.55f;
    float SecondVerticalSwipeSensitivity = 0.55f;  // 0: the full screen height
    float SecondDirectionalSwipeSensitivity = 0.5f;
    float SwipeResetDistance = 100.0f;
    float PointerPositionTimeAgoTime = 0.5f;
};

class MInput final : public Core::ManagersCore::Manager<MInput> {
    ENGINE_TYPE(Brimlet::Modules::Input::MInput, Core::ManagersCore::Manager<MInput>)
public:
    // The factor configured distances are multiplied by on the current screen.
    static float ScreenScale();

    // What the manager recognises, to subscribe to; only the manager fires them.
    Engine::Observable<Engine::Unit> OnTap() const { return _onTap.AsObservable(); }
    Engine::Observable<Engine::Unit> OnLeftTap() const { return _onLeftTap.AsObservable(); }
    Engine::Observable<Engine::Unit> OnRightTap() const { return _onRightTap.AsObservable(); }
    Engine::Observable<glm::vec2> OnTapWithPosition() const {
        return _onTapWithPosition.AsObservable();
    }
    Engine::Observable<glm::vec2> OnSwipe() const { return _onSwipe.AsObservable(); }
    Engine::Observable<Engine::Unit> OnSwipeUp() const { return _onSwipeUp.AsObservable(); }
    Engine::Observable<Engine::Unit> OnSwipeDown() const { return _onSwipeDown.AsObservable(); }
    Engine::Observable<Engine::Unit> OnSwipeLeft() const { return _onSwipeLeft.AsObservable(); }
    Engine::Observable<Engine::Unit> OnSwipeRight() const { return _onSwipeRight.AsObservable(); }
    Engine::Observable<Engine::Unit> OnHoldStarted() const { return _onHoldStarted.AsObservable(); }
    Engine::Observable<float> OnHoldReleased() const { return _onHoldReleased.AsObservable(); }
    Engine::Observable<glm::vec2> OnPointerDown() const { return _onPointerDown.AsObservable(); }
    Engine::Observable<glm::vec2> OnPointerUp() const { return _onPointerUp.AsObservable(); }
    Engine::Observable<glm::vec2> OnDragBegin() const { return _onDragBegin.AsObservable(); }
    Engine::Observable<glm::vec2> OnDrag() const { return _onDrag.AsObservable(); }
    Engine::Observable<glm::vec2> OnDragEnd() const { return _onDragEnd.AsObservable(); }
    Engine::Observable<glm::vec2> DragMovement() const { return _dragMovement.AsObservable(); }
    Engine::ObservableValue<bool> IsPressed{false};
    Engine::ObservableValue<glm::vec2> CurrentPointerMovement{glm::vec2(0.0f)};
    Engine::ObservableValue<bool> StaticJoystickInputActive{false};
    Engine::ObservableValue<glm::vec2> StaticJoystickInputStartPoint{glm::vec2(0.0f)};
    Engine::ObservableValue<glm::vec2> CurrentStaticJoystickInput{glm::vec2(0.0f)};
    Engine::ObservableValue<bool> DynamicJoystickInputActive{false};
    Engine::ObservableValue<glm::vec2> DynamicJoystickInputStartPoint{glm::vec2(0.0f)};
    Engine::ObservableValue<glm::vec2> CurrentDynamicJoystickInput{glm::vec2(0.0f)};

    // Public tuning of the free-swipe rest test.
    float SwipeResetDistanceYCoef = 1.0f;
    float SwipeResetDistanceXCoef = 0.6f;

    void Configure(MInputSettings settings) { _settings = std::move(settings); }

    bool StaticJoystickUsePresetAnchorPosition() const { return _settings.UsePresetAnchorPosition; }
    const Engine::ObservableValue<glm::vec2>& CurrentPointerPosition() const {
        return _currentPointerPosition;
    }

protected:
    Engine::Task<> ManagerInitialization() override;
    void OnManagerDisable() override;

private:
    // The image's events, forwarded once per manager; the bindings subscribe to these, so
    // they end with LifetimeDisposables while the image's entries stay harmless.
    void ForwardImageEvents(Engine::GameObject& image);
    void BindSwipes();
    void BindHold();
    void BindTap();
    void BindStaticJoystick();
    void BindPointerMovement();
    void BindDynamicJoystick();
    void BindRawEvents();

    MInputSettings _settings;
    Engine::Signal<> _onTap;
    Engine::Signal<> _onLeftTap;
    Engine::Signal<> _onRightTap;
    Engine::Signal<> _onSwipeUp;
    Engine::Signal<> _onSwipeDown;
    Engine::Signal<> _onSwipeLeft;
    Engine::Signal<> _onSwipeRight;
    Engine::Signal<> _onHoldStarted;
    Engine::Signal<glm::vec2> _onTapWithPosition;
    Engine::Signal<glm::vec2> _onSwipe;
    Engine::Signal<glm::vec2> _onPointerDown;
    Engine::Signal<glm::vec2> _onPointerUp;
    Engine::Signal<glm::vec2> _onDragBegin;
    Engine::Signal<glm::vec2> _onDrag;
    Engine::Signal<glm::vec2> _onDragEnd;
    Engine::Signal<glm::vec2> _dragMovement;
    Engine::Signal<float> _onHoldReleased;
    Engine::Ref<Engine::GameObject> _forwardedImage;
    Engine::Signal<Engine::PointerEventData> _pressed;
    Engine::Signal<Engine::PointerEventData> _released;
    Engine::Signal<Engine::PointerEventData> _dragBegan;
    Engine::Signal<Engine::PointerEventData> _dragged;
    Engine::Signal<Engine::PointerEventData> _dragEnded;

    SwipeDetector _swipes;
    Engine::ObservableValue<glm::vec2> _pointerPositionTimeAgo{glm::vec2(0.0f)};
    Engine::ObservableValue<glm::vec2> _currentPointerPosition{glm::vec2(0.0f)};
    Engine::Signal<glm::vec2> _dragPositions;  // source of the delayed copy

    Engine::SubscriptionBag _swipeRestWatch;  // the per-frame rest test of a press
    Engine::SubscriptionBag _absenceOfPointerMovementDisposable;
};

}  // namespace Brimlet::Modules::Input
