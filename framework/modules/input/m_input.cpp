// MInput: the gesture rules over the input image's press, release and drag events.
#include "framework/modules/input/m_input.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/time.h"
#include "engine/input/pointer_event_data.h"
#include "engine/input/pointer_event_dispatcher.h"
#include "engine/reactive/timers.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace Brimlet::Modules::Input {
namespace {

using Engine::PointerEventData;
using glm::vec2;

constexpr float kReferenceArea = 1920.0f * 1080.0f;
constexpr double kPointerMovementRestSeconds = 0.01;
// Frame times are sums of frame deltas; a press of exactly the limit must still count.
constexpr double kTimeEpsilon = 1e-9;
// Thresholds like (1 - 0.7) x width come out a hair above the round figure in floats.
constexpr float kPixelEpsilon = 1e-3f;

float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

float ScaledMax(float configured) {
    const float scaled = configured * MInput::ScreenScale();
    return scaled == 0.0f ? 1.0f : scaled;
}

// Dead zone, then strength growing linearly to 1 at `max`.
vec2 JoystickOutput(vec2 pointer, vec2 anchor, float min, float max) {
    const vec2 offset = pointer - anchor;
    const float distance = glm::length(offset);
    if (distance < min || distance == 0.0f) {
        return vec2(0.0f);
    }
    const float strength =
        max > min ? std::clamp((distance - min) / (max - min), 0.0f, 1.0f) : 1.0f;
    return offset / distance * strength;
}

}  // namespace

float MInput::ScreenScale() {
    return static_cast<float>(Engine::Screen::Width()) *
           static_cast<float>(Engine::Screen::Height()) / kReferenceArea;
}

Engine::Task<> MInput::ManagerInitialization() {
    Engine::UIImage* image = _settings.InputImage.Get();
    if (image == nullptr) {
        LogError("No input image is set; touch input stays off.");
        AbortRegistration();
        co_return;
    }
    ForwardImageEvents(image->GetGameObject());
    BindSwipes();
    BindHold();
    BindTap();
    BindStaticJoystick();
    BindPointerMovement();
    BindDynamicJoystick();
    BindRawEvents();
    co_return;
}

void MInput::OnManagerDisable() {
    _absenceOfPointerHorizontalMovementDisposable.Clear();
    _absenceOfPointerVerticalMovementDisposable.Clear();
    // The free-swipe test is a per-frame job too; a disabled manager runs none.
    _absenceOfPointerDirectionalMovementDisposable.Clear();
    _absenceOfPointerMovementDisposable.Clear();
}

void MInput::ForwardImageEvents(Engine::GameObject& image) {
    if (_forwardedImage.Get() == &image) {
        return;
    }
    _forwardedImage = &image;
    auto* dispatcher = image.GetComponent<Engine::PointerEventDispatcher>();
    if (dispatcher == nullptr) {
        dispatcher = &image.AddComponent<Engine::PointerEventDispatcher>();
    }
    const Engine::Ref<Engine::GameObject> imageRef(image);
    const auto forward = [this, dispatcher, imageRef](
                             Engine::PointerEventKind kind,
                             Engine::Signal<PointerEventData> MInput::*signal) {
        dispatcher->AddEntry(kind, [self = Engine::Ref<MInput>(this), signal,
                                    image = imageRef](Engine::BaseEventData& data) {
            MInput* input = self.Get();
            auto* pointer = dynamic_cast<PointerEventData*>(&data);
            // An image the manager no longer listens to keeps its entries but they go nowhere.
            if (input == nullptr || pointer == nullptr || input->_forwardedImage != image) {
                return;
            }
            (input->*signal).Execute(*pointer);
        });
    };
    forward(Engine::PointerEventKind::PointerDown, &MInput::_pressed);
    forward(Engine::PointerEventKind::PointerUp, &MInput::_released);
    forward(Engine::PointerEventKind::BeginDrag, &MInput::_dragBegan);
    forward(Engine::PointerEventKind::Drag, &MInput::_dragged);
    forward(Engine::PointerEventKind::EndDrag, &MInput::_dragEnded);
}

void MInput::ResetHorizontalSwipe() {
    _horizontalSwipesCount = 0;
    _swipeHorizontalDirection = SwipeDirection::None;
    _swipeStartPositionX = _currentPointerPosition.Value().x;
}

void MInput::ResetVerticalSwipe() {
    _verticalSwipesCount = 0;
    _swipeVerticalDirection = SwipeDirection::None;
    _swipeStartPositionY = _currentPointerPosition.Value().y;
}

void MInput::ResetDirectionalSwipe() {
    _directionalSwipesCount = 0;
    _directionalSwipeStartPosition = _currentPointerPosition.Value();
    _directionalSwipeDir = vec2(0.0f);
}

// Three detectors (horizontal, vertical, free) share the press, drag and release events; for
// one drag event every detector tracks its direction before any of them tests its threshold.
void MInput::BindSwipes() {
    const float resetDistance = _settings.SwipeResetDistance * ScreenScale();
    _previousDragPosition = vec2(0.0f);

    LifetimeDisposables.Add(
        Engine::Delay(_dragPositions.AsObservable(), _settings.PointerPositionTimeAgoTime)
            .Subscribe([this](const vec2& p) { _pointerPositionTimeAgo = p; }));

    LifetimeDisposables.Add(_pressed.Subscribe([this, resetDistance](const PointerEventData& e) {
        StartSwipes(e.Position);
        WatchHorizontalRest(resetDistance);
        WatchVerticalRest(resetDistance);
        WatchDirectionalRest(resetDistance);
    }));

    LifetimeDisposables.Add(_dragged.Subscribe([this](const PointerEventData& e) {
        const vec2 p = e.Position;
        TrackHorizontalDirection(p, e.Delta);
        TrackVerticalDirection(p, e.Delta);
        TrackDirectionalDirection(e.Delta);
        _dragPositions.Execute(p);
        _currentPointerPosition = p;
        DetectHorizontalSwipe(p);
        DetectVerticalSwipe(p);
        DetectDirectionalSwipe(p);
    }));

    LifetimeDisposables.Add(_released.Subscribe([this](const PointerEventData& e) {
        _currentPointerPosition = e.Position;
        _absenceOfPointerHorizontalMovementDisposable.Clear();
        _absenceOfPointerVerticalMovementDisposable.Clear();
        _absenceOfPointerDirectionalMovementDisposable.Clear();
    }));
}

void MInput::StartSwipes(vec2 p) {
    _currentPointerPosition = p;
    _pointerPositionTimeAgo = p;
    _horizontalSwipesCount = 0;
    _verticalSwipesCount = 0;
    _directionalSwipesCount = 0;
    _swipeStartPositionX = p.x;
    _swipeStartPositionY = p.y;
    _directionalSwipeStartPosition = p;
}

// The rest tests run every frame of a press: a pointer that has not moved far enough over the
// remembered interval restarts its swipe from where it is.
void MInput::WatchHorizontalRest(float resetDistance) {
    _absenceOfPointerHorizontalMovementDisposable.Clear();
    _absenceOfPointerHorizontalMovementDisposable.Add(
        Engine::EveryFrame().Subscribe([this, resetDistance](int64_t) {
            const float moved =
                _currentPointerPosition.Value().x - _pointerPositionTimeAgo.Value().x;
            if (std::abs(moved) < resetDistance) {
                ResetHorizontalSwipe();
            }
        }));
}

void MInput::WatchVerticalRest(float resetDistance) {
    _absenceOfPointerVerticalMovementDisposable.Clear();
    _absenceOfPointerVerticalMovementDisposable.Add(
        Engine::EveryFrame().Subscribe([this, resetDistance](int64_t) {
            const float moved =
                _currentPointerPosition.Value().y - _pointerPositionTimeAgo.Value().y;
            if (std::abs(moved) < resetDistance) {
                ResetVerticalSwipe();
            }
        }));
}

void MInput::WatchDirectionalRest(float resetDistance) {
    _absenceOfPointerDirectionalMovementDisposable.Clear();
    _absenceOfPointerDirectionalMovementDisposable.Add(
        Engine::EveryFrame().Subscribe([this, resetDistance](int64_t) {
            // The movement per event drops to zero when the pointer rests, so a pause
            // restarts the free swipe as a slow drag does.
            const vec2 d = CurrentPointerMovement.Value();
            const float x = SwipeResetDistanceXCoef * d.x;
            const float y = SwipeResetDistanceYCoef * d.y;
            if (x * x + y * y < resetDistance * resetDistance) {
                ResetDirectionalSwipe();
            }
        }));
}

// A turn restarts the swipe from the turning point.
void MInput::TrackHorizontalDirection(vec2 p, vec2 d) {
    if ((p.x > _previousDragPosition.x && _swipeHorizontalDirection != SwipeDirection::Right) ||
        (p.x < _previousDragPosition.x && _swipeHorizontalDirection != SwipeDirection::Left)) {
        ResetHorizontalSwipe();
    }
    _swipeHorizontalDirection = d.x > 0.0f ? SwipeDirection::Right : SwipeDirection::Left;
    _previousDragPosition.x = p.x;
}

void MInput::TrackVerticalDirection(vec2 p, vec2 d) {
    if ((p.y > _previousDragPosition.y && _swipeVerticalDirection != SwipeDirection::Up) ||
        (p.y < _previousDragPosition.y && _swipeVerticalDirection != SwipeDirection::Down)) {
        ResetVerticalSwipe();
    }
    _swipeVerticalDirection = d.y > 0.0f ? SwipeDirection::Up : SwipeDirection::Down;
    _previousDragPosition.y = p.y;
}

void MInput::TrackDirectionalDirection(vec2 d) {
    if (_directionalSwipeDir != vec2(0.0f) &&
        (Sign(d.x) != Sign(_directionalSwipeDir.x) || Sign(d.y) != Sign(_directionalSwipeDir.y))) {
        ResetDirectionalSwipe();
    }
    _directionalSwipeDir = d;
}

void MInput::DetectHorizontalSwipe(vec2 p) {
    const float w = static_cast<float>(Engine::Screen::Width());
    const float threshold = _horizontalSwipesCount == 0
                                ? (1.0f - _settings.HorizontalSwipeSensitivity) * w
                                : (1.0f - _settings.SecondHorizontalSwipeSensitivity) * w;
    if (std::abs(p.x - _swipeStartPositionX) < threshold - kPixelEpsilon) {
        return;
    }
    if (p.x > _swipeStartPositionX) {
        _onSwipeRight.Execute();
    } else {
        _onSwipeLeft.Execute();
    }
    ++_horizontalSwipesCount;
    _swipeStartPositionX = p.x;
}

// Measured against the screen's width like the other two; only a zero second sensitivity
// means the full height.
void MInput::DetectVerticalSwipe(vec2 p) {
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    float threshold = (1.0f - _settings.VerticalSwipeSensitivity) * w;
    if (_verticalSwipesCount > 0) {
        threshold = _settings.SecondVerticalSwipeSensitivity == 0.0f
                        ? h
                        : (1.0f - _settings.SecondVerticalSwipeSensitivity) * w;
    }
    if (std::abs(p.y - _swipeStartPositionY) < threshold - kPixelEpsilon) {
        return;
    }
    if (p.y > _swipeStartPositionY) {
        _onSwipeUp.Execute();
    } else {
        _onSwipeDown.Execute();
    }
    ++_verticalSwipesCount;
    _swipeStartPositionY = p.y;
}

void MInput::DetectDirectionalSwipe(vec2 p) {
    const float w = static_cast<float>(Engine::Screen::Width());
    const float threshold = _directionalSwipesCount == 0
                                ? (1.0f - _settings.DirectionalSwipeSensitivity) * w
                                : (1.0f - _settings.SecondDirectionalSwipeSensitivity) * w;
    const vec2 travel = p - _directionalSwipeStartPosition;
    const float distance = glm::length(travel);
    if (distance < threshold - kPixelEpsilon || distance <= 0.0f) {
        return;
    }
    _onSwipe.Execute(travel / distance);
    ++_directionalSwipesCount;
    _directionalSwipeStartPosition = p;
}

void MInput::BindHold() {
    auto pressTime = std::make_shared<double>(0.0);
    LifetimeDisposables.Add(_pressed.Subscribe([this, pressTime](const PointerEventData&) {
        _onHoldStarted.Execute();
        IsPressed = true;
        *pressTime = Engine::Time::TimeSinceStart();
    }));
    LifetimeDisposables.Add(_released.Subscribe([this, pressTime](const PointerEventData&) {
        _onHoldReleased.Execute(static_cast<float>(Engine::Time::TimeSinceStart() - *pressTime));
        IsPressed = false;
    }));
}

void MInput::BindTap() {
    auto startTime = std::make_shared<double>(Engine::Time::UnscaledTime());
    LifetimeDisposables.Add(_pressed.Subscribe(
        [startTime](const PointerEventData&) { *startTime = Engine::Time::UnscaledTime(); }));
    LifetimeDisposables.Add(_released.Subscribe([this, startTime](const PointerEventData& e) {
        const double held = Engine::Time::UnscaledTime() - *startTime;
        if (held > static_cast<double>(_settings.TapMaxHoldTime) + kTimeEpsilon) {
            return;
        }
        _onTap.Execute();
        _onTapWithPosition.Execute(e.Position);
        if (e.Position.x > static_cast<float>(Engine::Screen::Width() / 2)) {
            _onRightTap.Execute();
        } else {
            _onLeftTap.Execute();
        }
    }));
}

void MInput::BindStaticJoystick() {
    const float min = _settings.SJoystickMinInputDistanceFromAnchor * ScreenScale();
    const float max = ScaledMax(_settings.SJoystickMaxInputDistanceFromAnchor);
    StaticJoystickInputActive = false;
    const auto publish = [this, min, max](vec2 pointer) {
        CurrentStaticJoystickInput =
            JoystickOutput(pointer, StaticJoystickInputStartPoint.Value(), min, max);
    };

    if (_settings.UsePresetAnchorPosition) {
        const Engine::RectTransform* anchor = _settings.PresetAnchor.Get();
        if (anchor == nullptr) {
            LogError("The fixed joystick uses a preset anchor but none is set.");
        } else {
            StaticJoystickInputStartPoint = anchor->AnchoredPosition;
        }
        LifetimeDisposables.Add(_pressed.Subscribe([this, publish](const PointerEventData& e) {
            publish(e.Position);
            StaticJoystickInputActive = true;
        }));
        LifetimeDisposables.Add(_released.Subscribe(
            [this](const PointerEventData&) { StaticJoystickInputActive = false; }));
    } else {
        LifetimeDisposables.Add(_pressed.Subscribe(
            [this](const PointerEventData& e) { StaticJoystickInputStartPoint = e.Position; }));
        LifetimeDisposables.Add(_dragBegan.Subscribe(
            [this](const PointerEventData&) { StaticJoystickInputActive = true; }));
        LifetimeDisposables.Add(_dragEnded.Subscribe(
            [this](const PointerEventData&) { StaticJoystickInputActive = false; }));
    }
    LifetimeDisposables.Add(
        _dragged.Subscribe([publish](const PointerEventData& e) { publish(e.Position); }));
}

void MInput::BindPointerMovement() {
    auto previous = std::make_shared<vec2>(0.0f);
    LifetimeDisposables.Add(
        _pressed.Subscribe([previous](const PointerEventData& e) { *previous = e.Position; }));
    LifetimeDisposables.Add(_dragged.Subscribe([this, previous](const PointerEventData& e) {
        CurrentPointerMovement = e.Position - *previous;
        *previous = e.Position;
        _absenceOfPointerMovementDisposable.Clear();
        _absenceOfPointerMovementDisposable.Add(
            Engine::Timer(kPointerMovementRestSeconds).Subscribe([this] {
                CurrentPointerMovement = vec2(0.0f);
            }));
    }));
    LifetimeDisposables.Add(_released.Subscribe([this](const PointerEventData&) {
        _absenceOfPointerMovementDisposable.Clear();
        CurrentPointerMovement = vec2(0.0f);
    }));
}

void MInput::BindDynamicJoystick() {
    const float scale = ScreenScale();
    const float velocity = _settings.AnchorPointVelocity * scale;
    const float min = _settings.DJoystickMinInputDistanceFromAnchor * scale;
    const float max = ScaledMax(_settings.DJoystickMaxInputDistanceFromAnchor);
    const float maxAnchorDistance = _settings.AnchorPointMaxDistance * scale;
    const bool smooth = _settings.UseSmoothAnchorMovement;
    DynamicJoystickInputActive = false;

    struct State {
        vec2 Anchor{0.0f};
        vec2 Pointer{0.0f};
    };
    auto state = std::make_shared<State>();

    LifetimeDisposables.Add(_pressed.Subscribe([this, state](const PointerEventData& e) {
        state->Anchor = e.Position;
        state->Pointer = e.Position;
        DynamicJoystickInputStartPoint = state->Anchor;
    }));
    LifetimeDisposables.Add(_dragged.Subscribe(
        [this, state, min, max, maxAnchorDistance, smooth](const PointerEventData& e) {
            const vec2 p = e.Position;
            state->Pointer = p;
            const vec2 back = state->Anchor - p;
            const float distance = glm::length(back);
            if (!smooth && distance > maxAnchorDistance) {
                state->Anchor = p + back / distance * maxAnchorDistance * 0.5f;
            }
            DynamicJoystickInputStartPoint = state->Anchor;
            CurrentDynamicJoystickInput = JoystickOutput(p, state->Anchor, min, max);
        }));
    if (smooth) {
        LifetimeDisposables.Add(
            Engine::EveryFrame().Subscribe([this, state, velocity, maxAnchorDistance](int64_t) {
                if (!DynamicJoystickInputActive.Value()) {
                    return;
                }
                const vec2 toPointer = state->Pointer - state->Anchor;
                const float distance = glm::length(toPointer);
                if (distance > maxAnchorDistance) {
                    // Never past the pointer, whatever the speed.
                    state->Anchor += toPointer / distance * std::min(velocity, distance);
                    DynamicJoystickInputStartPoint = state->Anchor;
                }
            }));
    }
    LifetimeDisposables.Add(_dragBegan.Subscribe(
        [this](const PointerEventData&) { DynamicJoystickInputActive = true; }));
    LifetimeDisposables.Add(_dragEnded.Subscribe([this](const PointerEventData&) {
        CurrentDynamicJoystickInput = vec2(0.0f);
        DynamicJoystickInputActive = false;
    }));
}

void MInput::BindRawEvents() {
    auto remembered = std::make_shared<vec2>(0.0f);
    LifetimeDisposables.Add(_pressed.Subscribe(
        [this](const PointerEventData& e) { _onPointerDown.Execute(e.Position); }));
    LifetimeDisposables.Add(_released.Subscribe(
        [this](const PointerEventData& e) { _onPointerUp.Execute(e.Position); }));
    LifetimeDisposables.Add(_dragBegan.Subscribe([this, remembered](const PointerEventData& e) {
        _onDragBegin.Execute(e.Position);
        *remembered = e.Position;
    }));
    LifetimeDisposables.Add(_dragged.Subscribe([this, remembered](const PointerEventData& e) {
        _onDrag.Execute(e.Position);
        _dragMovement.Execute(e.Position - *remembered);
        *remembered = e.Position;
    }));
    LifetimeDisposables.Add(_dragEnded.Subscribe(
        [this](const PointerEventData& e) { _onDragEnd.Execute(e.Position); }));
}

}  // namespace Brimlet::Modules::Input
