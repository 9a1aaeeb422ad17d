// MInput: the gesture rules over the input image's press, release and drag events.
#include "framework/modules/input/m_input.h"

#include <algorithm>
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

// Settings distances are multiplied by screen area over this area, so the factor grows with the
// product of the sides, not with one side.
constexpr float kReferenceArea = 1920.0f * 1080.0f;
// A drag event's movement stays readable for this long, then drops to zero unless another drag
// event comes first.
constexpr double kPointerMovementRestSeconds = 0.01;
// Frame times are sums of frame deltas; a press of exactly the limit must still count.
constexpr double kTimeEpsilon = 1e-9;
// A scaled limit of exactly zero becomes one pixel, so a joystick with no configured maximum still
// has a range.
float ScaledMax(float configured) {
    const float scaled = configured * MInput::ScreenScale();
    return scaled == 0.0f ? 1.0f : scaled;
}

// Dead zone, then strength growing linearly to 1 at `max`.
vec2 JoystickOutput(vec2 pointer, vec2 anchor, float min, float max) {
    const vec2 offset = pointer - anchor;
    const float distance = glm::length(offset);
    // The test for zero distance matters when `min` is 0: without it a pointer right on the anchor
    // would divide by zero below.
    if (distance < min || distance == 0.0f) {
        return vec2(0.0f);
    }
    // With min 20 and max 120, a pointer 70 pixels to the right gives (70 - 20) / 100 = 0.5, so
    // the output is (0.5, 0). When max is not above min there is no ramp to divide by, and leaving
    // the dead zone gives full strength at once.
    const float strength =
        max > min ? std::clamp((distance - min) / (max - min), 0.0f, 1.0f) : 1.0f;
    return offset / distance * strength;
}

}  // namespace

// A 1920 by 1080 screen gives 1 and a 3840 by 2160 one gives 4, since both sides count. The Bind
// methods read this once and capture the scaled distances, so a later change of screen size does
// not reach them.
float MInput::ScreenScale() {
    return static_cast<float>(Engine::Screen::Width()) *
           static_cast<float>(Engine::Screen::Height()) / kReferenceArea;
}

Engine::Task<> MInput::ManagerInitialization() {
    Engine::UIImage* image = _settings.InputImage.Get();
    // Without an image nothing is bound, so the gesture signals stay silent.
    if (image == nullptr) {
        LogError("No input image is set; touch input stays off.");
        AbortRegistration();
        co_return;
    }
    // The Bind methods subscribe to this class's own signals and never touch the image, so
    // forwarding can move to another image without binding again.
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
    // The swipes' rest test is a per-frame job; a disabled manager runs none.
    _swipeRestWatch.Clear();
    // Drops the pending timer that would zero the movement; the next drag event starts a new one.
    _absenceOfPointerMovementDisposable.Clear();
}

void MInput::ForwardImageEvents(Engine::GameObject& image) {
    // A repeated call for the current image must add nothing: a second set of entries would run
    // every gesture twice per event.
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
        // The entry is kept by the image's dispatcher, not in LifetimeDisposables, so it holds a
        // Ref to the manager and tests it on each event.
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

// The swipes share the press, drag and release events; for one drag event every swipe tracks
// its direction before any of them tests its threshold.
void MInput::BindSwipes() {
    // Scaled once here, while the swipe thresholds are tested against the screen size read at each
    // drag event.
    const float resetDistance = _settings.SwipeResetDistance * ScreenScale();
    _swipes.Configure({
        .Horizontal = _settings.HorizontalSwipeSensitivity,
        .Vertical = _settings.VerticalSwipeSensitivity,
        .Directional = _settings.DirectionalSwipeSensitivity,
        .SecondHorizontal = _settings.SecondHorizontalSwipeSensitivity,
        .SecondVertical = _settings.SecondVerticalSwipeSensitivity,
        .SecondDirectional = _settings.SecondDirectionalSwipeSensitivity,
    });

    // Makes _pointerPositionTimeAgo trail the drag by the configured time; the rest test compares
    // it with the current position.
    LifetimeDisposables.Add(
        Engine::Delay(_dragPositions.AsObservable(), _settings.PointerPositionTimeAgoTime)
            .Subscribe([this](const vec2& p) { _pointerPositionTimeAgo = p; }));

    LifetimeDisposables.Add(_pressed.Subscribe([this, resetDistance](const PointerEventData& e) {
        // Both positions start at the press point, so the rest test does not measure from where
        // the previous press ended.
        _currentPointerPosition = e.Position;
        _pointerPositionTimeAgo = e.Position;
        _swipes.Start(e.Position);
        // Every frame of the press: a pointer that has not moved far enough over the
        // remembered interval restarts its swipe from where it is.
        _swipeRestWatch.Clear();
        _swipeRestWatch.Add(Engine::EveryFrame().Subscribe([this, resetDistance](int64_t) {
            // Works from stored values, so it also runs on frames that bring no drag event.
            _swipes.TestRest(_currentPointerPosition.Value(), _pointerPositionTimeAgo.Value(),
                             CurrentPointerMovement.Value(),
                             vec2(SwipeResetDistanceXCoef, SwipeResetDistanceYCoef), resetDistance);
        }));
    }));

    LifetimeDisposables.Add(_dragged.Subscribe([this](const PointerEventData& e) {
        const vec2 p = e.Position;
        // Track needs the position before this event, so it must run before
        // _currentPointerPosition is overwritten below.
        _swipes.Track(p, e.Delta, _currentPointerPosition.Value());
        _dragPositions.Execute(p);
        _currentPointerPosition = p;
        const DetectedSwipes swipes =
            _swipes.Detect(p, vec2(static_cast<float>(Engine::Screen::Width()),
                                   static_cast<float>(Engine::Screen::Height())));
        // The horizontal, vertical and free results are tested apart, so one drag event can raise
        // a signal from each group.
        if (swipes.Horizontal == SwipeDirection::Right) {
            _onSwipeRight.Execute();
        } else if (swipes.Horizontal == SwipeDirection::Left) {
            _onSwipeLeft.Execute();
        }
        if (swipes.Vertical == SwipeDirection::Up) {
            _onSwipeUp.Execute();
        } else if (swipes.Vertical == SwipeDirection::Down) {
            _onSwipeDown.Execute();
        }
        if (swipes.Free) {
            _onSwipe.Execute(*swipes.Free);
        }
    }));

    LifetimeDisposables.Add(_released.Subscribe([this](const PointerEventData& e) {
        _currentPointerPosition = e.Position;
        // Ends the per-frame rest test with the press; no swipe is raised on release.
        _swipeRestWatch.Clear();
    }));
}

void MInput::BindHold() {
    // Shared by the press and release handlers, which outlive this call.
    auto pressTime = std::make_shared<double>(0.0);
    LifetimeDisposables.Add(_pressed.Subscribe([this, pressTime](const PointerEventData&) {
        // Listeners run before IsPressed turns true; on release they likewise get the duration
        // while it is still true.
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
    // Starts at the binding time, so a release with no press before it is measured from there.
    auto startTime = std::make_shared<double>(Engine::Time::UnscaledTime());
    LifetimeDisposables.Add(_pressed.Subscribe(
        [startTime](const PointerEventData&) { *startTime = Engine::Time::UnscaledTime(); }));
    LifetimeDisposables.Add(_released.Subscribe([this, startTime](const PointerEventData& e) {
        const double held = Engine::Time::UnscaledTime() - *startTime;
        // With a limit of 0.2 s, a release at 0.2 s is a tap and one at 0.25 s is not. Distance is
        // not considered, so a quick short drag also counts.
        if (held > static_cast<double>(_settings.TapMaxHoldTime) + kTimeEpsilon) {
            return;
        }
        _onTap.Execute();
        _onTapWithPosition.Execute(e.Position);
        // The halving is in integers and the middle itself goes left: at width 1080, x = 540 is a
        // left tap and 541 a right one.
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

    // With a preset anchor a press alone already gives input and turns the joystick on. Otherwise
    // the press point becomes the anchor, and only a drag turns it on.
    if (_settings.UsePresetAnchorPosition) {
        const Engine::RectTransform* anchor = _settings.PresetAnchor.Get();
        if (anchor == nullptr) {
            LogError("The fixed joystick uses a preset anchor but none is set.");
        } else {
            // Read once at binding, so the start point does not follow an anchor that moves later.
            StaticJoystickInputStartPoint = anchor->AnchoredPosition;
        }
        LifetimeDisposables.Add(_pressed.Subscribe([this, publish](const PointerEventData& e) {
            // The input is published before the flag, so whoever reacts to the flag finds a value
            // for this press.
            publish(e.Position);
            StaticJoystickInputActive = true;
        }));
        // Only the flag is cleared; the input keeps its last value, so readers must check the
        // flag.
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
    // The press resets this, so the first movement is measured from the press point: pressed at
    // (100, 100), drags to (110, 100) and (115, 104) give (10, 0) and (5, 4).
    auto previous = std::make_shared<vec2>(0.0f);
    LifetimeDisposables.Add(
        _pressed.Subscribe([previous](const PointerEventData& e) { *previous = e.Position; }));
    LifetimeDisposables.Add(_dragged.Subscribe([this, previous](const PointerEventData& e) {
        CurrentPointerMovement = e.Position - *previous;
        *previous = e.Position;
        // Each drag event replaces the timer, so it fires only after a pause in the drag events.
        _absenceOfPointerMovementDisposable.Clear();
        _absenceOfPointerMovementDisposable.Add(
            Engine::Timer(kPointerMovementRestSeconds).Subscribe([this] {
                CurrentPointerMovement = vec2(0.0f);
            }));
    }));
    LifetimeDisposables.Add(_released.Subscribe([this](const PointerEventData&) {
        // The pending timer is dropped because the movement is zeroed right here.
        _absenceOfPointerMovementDisposable.Clear();
        CurrentPointerMovement = vec2(0.0f);
    }));
}

void MInput::BindDynamicJoystick() {
    const float scale = ScreenScale();
    // Pixels per frame: the smooth step below applies it without the frame time.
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
    // One state for the press, drag and per-frame handlers, so they all move the same anchor.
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
            // Without smoothing the anchor jumps to half the maximum distance from the pointer, on
            // the same line. With a maximum of 100, an anchor at (0, 0) and a pointer at (150, 0),
            // it lands at (100, 0).
            if (!smooth && distance > maxAnchorDistance) {
                state->Anchor = p + back / distance * maxAnchorDistance * 0.5f;
            }
            DynamicJoystickInputStartPoint = state->Anchor;
            // Uses the anchor already moved, so after a jump the strength comes from the shortened
            // distance.
            CurrentDynamicJoystickInput = JoystickOutput(p, state->Anchor, min, max);
        }));
    if (smooth) {
        LifetimeDisposables.Add(
            Engine::EveryFrame().Subscribe([this, state, velocity, maxAnchorDistance](int64_t) {
                // The anchor creeps only between the start and end of a drag.
                if (!DynamicJoystickInputActive.Value()) {
                    return;
                }
                const vec2 toPointer = state->Pointer - state->Anchor;
                const float distance = glm::length(toPointer);
                // With a maximum of 100, a velocity of 20 and a pointer 150 away, the anchor moves
                // 20 in each of three frames and stops at a distance of 90.
                if (distance > maxAnchorDistance) {
                    // Never past the pointer, whatever the speed.
                    state->Anchor += toPointer / distance * std::min(velocity, distance);
                    // The joystick input is not recomputed here; the next drag event does that
                    // from the moved anchor.
                    DynamicJoystickInputStartPoint = state->Anchor;
                }
            }));
    }
    LifetimeDisposables.Add(_dragBegan.Subscribe(
        [this](const PointerEventData&) { DynamicJoystickInputActive = true; }));
    LifetimeDisposables.Add(_dragEnded.Subscribe([this](const PointerEventData&) {
        // Zeroed before the flag falls, so whoever reacts to the flag already reads no input.
        CurrentDynamicJoystickInput = vec2(0.0f);
        DynamicJoystickInputActive = false;
    }));
}

void MInput::BindRawEvents() {
    // Set when the drag begins, not at the press, unlike the start of CurrentPointerMovement.
    // Pressed at (0, 0), begun at (12, 0) and dragged to (15, 0), the drag movement is (3, 0)
    // while CurrentPointerMovement is (15, 0).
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
        // Measured from the previous drag event, so these movements add up to the whole path since
        // the drag began.
        _dragMovement.Execute(e.Position - *remembered);
        *remembered = e.Position;
    }));
    LifetimeDisposables.Add(_dragEnded.Subscribe(
        [this](const PointerEventData& e) { _onDragEnd.Execute(e.Position); }));
}

}  // namespace Brimlet::Modules::Input
