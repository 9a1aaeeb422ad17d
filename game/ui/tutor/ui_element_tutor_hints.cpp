// The hint gestures' loops.
#include "game/ui/tutor/ui_element_tutor_hints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/animation_curve.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tasks/waits.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/utilities/animation_curves/curves.h"

namespace Veltra::UI {
namespace {

using Utilities::AnimationCurves::Curves;

// Plays looping finger gestures by rewriting a finger's position, scale and image alpha frame by
// frame. Three of the elements start a coroutine from OnEnable, which awaits timed steps one after
// another, so a step begins from the values the previous one left. The figure of eight keeps no
// progress of its own and works out its point from the clock on each Update. Fades and scales run
// on unscaled time, while the drag and the figure of eight read TimeSinceStart.
float Blend(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// A value eased over `duration` seconds of real time, the value at 1 applied at the end.
template <class F>
Engine::Task<> Eased(float duration, const Engine::AnimationCurve* curve, F apply) {
    if (duration <= 0.0f) {
        apply(curve != nullptr ? curve->Evaluate(1.0f) : 1.0f);
        co_return;
    }
    float t = 0.0f;
    while (t < 1.0f) {
        apply(curve != nullptr ? curve->Evaluate(t) : t);
        co_await Engine::NextFrame();
        // With a duration of 0.5 s, a frame of 0.1 s adds 0.2 to t. The step can carry t past 1,
        // so the end value is written after the loop.
        t += static_cast<float>(Engine::Time::UnscaledDeltaTime()) / duration;
    }
    apply(curve != nullptr ? curve->Evaluate(1.0f) : 1.0f);
}

// A linear blend in real time that ends in the first frame after its duration, without a
// separate final write.
template <class F>
Engine::Task<> Linear(float duration, F apply) {
    const double start = Engine::Time::UnscaledTime();
    while (true) {
        const double now = Engine::Time::UnscaledTime();
        // On the last call t has reached or passed 1, and the callers' Blend clamps it, so that
        // call writes the end value. A zero duration passes 1 at once, but the loop still runs
        // until the clock has moved past start.
        const float t = duration > 0.0f ? static_cast<float>((now - start) / duration) : 1.0f;
        apply(t);
        if (now > start + duration) {
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

Engine::Task<> RealDelay(float seconds) {
    co_await Engine::DelayRealtime(seconds);
}

}  // namespace

void HintFinger::SetAlpha(float alpha) const {
    for (Engine::UIImage* image : {_fingerImage1, _fingerImage2}) {
        if (image != nullptr) {
            image->Tint.a = alpha;
        }
    }
}

float HintFinger::Alpha() const {
    // One image stands for both, because SetAlpha writes them the same value.
    return _fingerImage1 != nullptr ? _fingerImage1->Tint.a : 0.0f;
}

void HintFinger::SetScale(float scale) const {
    if (_fingerRT != nullptr) {
        _fingerRT->GetTransform().SetLocalScale({scale, scale, scale});
    }
}

float HintFinger::Scale() const {
    return _fingerRT != nullptr ? _fingerRT->GetTransform().LocalScale().x : 1.0f;
}

void UIElementTutorSwipeTo::Start() {
    if (_fingerRT != nullptr) {
        // Loop returns the finger to this point at the start of each pass, so it has to be read
        // before the first swipe moves the finger.
        _fingerStartPos = _fingerRT->AnchoredPosition;
    }
}

glm::vec2 UIElementTutorSwipeTo::NextSwipeOffset() {
    if (_swipeDirections.empty()) {
        return {0.0f, 0.0f};  // nothing to show: the finger presses in place
    }
    // The index is wrapped before it is used, so a list that got shorter between two calls is not
    // read past its end.
    if (_currentDirectionIndex >= static_cast<int>(_swipeDirections.size())) {
        _currentDirectionIndex = 0;
    }
    const glm::vec2 d = _swipeDirections[static_cast<size_t>(_currentDirectionIndex++)];
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Only the direction's angle counts: (3, 4) has length 5, so a distance of 200 gives (120,
    // 160). A zero direction gives no offset instead of a division by zero.
    return length > 0.0f ? d / length * _swipeDistance : glm::vec2(0.0f);
}

void UIElementTutorSwipeTo::OnEnable() {
    SetAlpha(0.0f);
    _currentDirectionIndex = 0;
    if (_fingerRT != nullptr && Awakened()) {
        Engine::StartRoutine(*this, Loop());
    }
}

Engine::Routine UIElementTutorSwipeTo::Loop() {
    co_await Engine::NextFrame();  // the start position is read when the element starts
    while (true) {
        _fingerRT->AnchoredPosition = _fingerStartPos;
        const float alpha = Alpha();
        co_await Eased(_fingerFadeDuration, Curves::EaseInOut(),
                       [&](float t) { SetAlpha(Blend(alpha, 1.0f, t)); });
        const float scale = Scale();
        co_await Eased(_fingerScaleDownDuration, Curves::EaseInOut(),
                       [&](float t) { SetScale(Blend(scale, _fingerPushedScale, t)); });
        // The swipe, and the release and fade that start after a delay, run together; the
        // longest of the three decides when the step ends.
        const glm::vec2 from = _fingerRT->AnchoredPosition;
        const glm::vec2 to = from + NextSwipeOffset();
        const float swipeEnd = _swipeDuration;
        const float delay = std::max(_disappearDelay, 0.0f);
        // With the defaults the swipe ends at 0.6 s and the release at 0.4 + 0.3 = 0.7 s, so the
        // step runs to the first frame at or past 0.7 s.
        const float releaseEnd = delay + _disappearDuration;
        const float pushed = Scale();
        const float shown = Alpha();
        const Engine::AnimationCurve* fastIn = Curves::FastIn();
        float elapsed = 0.0f;
        // The end is tested after the writes, so the frame that passes it still sets the final
        // position, scale and alpha. At least one frame is waited even when the durations are
        // zero.
        do {
            co_await Engine::NextFrame();
            elapsed += static_cast<float>(Engine::Time::UnscaledDeltaTime());
            const float s = swipeEnd > 0.0f ? std::min(elapsed / swipeEnd, 1.0f) : 1.0f;
            const float e = fastIn != nullptr ? fastIn->Evaluate(s) : s;
            // The clamp keeps a curve that leaves 0..1 from carrying the finger beyond either end
            // of the swipe.
            _fingerRT->AnchoredPosition = from + (to - from) * std::clamp(e, 0.0f, 1.0f);
            if (elapsed >= delay) {
                // With the defaults, 0.55 s gives r = 0.15 / 0.3 = 0.5: scale is halfway from 0.7
                // to 1, at 0.85, and alpha is 0.5.
                const float r =
                    _disappearDuration > 0.0f ? (elapsed - delay) / _disappearDuration : 1.0f;
                SetScale(Blend(pushed, 1.0f, r));
                SetAlpha(Blend(shown, 0.0f, r));
            }
        } while (elapsed < std::max(swipeEnd, releaseEnd));
        SetAlpha(0.0f);
        co_await RealDelay(0.5f);
    }
}

void UIElementTutorHoldTo::OnEnable() {
    SetAlpha(0.0f);
    if (_fingerRT != nullptr) {
        Engine::StartRoutine(*this, Loop());
    }
}

Engine::Routine UIElementTutorHoldTo::Loop() {
    while (true) {
        // The lambdas hold this variable by reference, so it may be reassigned only between
        // awaits, when no step is still reading it.
        float from = Alpha();
        co_await Linear(_fingerFadeDuration, [&](float t) { SetAlpha(Blend(from, 1.0f, t)); });
        from = Scale();
        co_await Linear(_fingerScaleDownDuration,
                        [&](float t) { SetScale(Blend(from, _fingerPushedScale, t)); });
        co_await RealDelay(_fingerPushedTime);
        from = Scale();
        co_await Linear(_fingerScaleUpDuration, [&](float t) { SetScale(Blend(from, 1.0f, t)); });
        from = Alpha();
        co_await Linear(_fingerFadeDuration, [&](float t) { SetAlpha(Blend(from, 0.0f, t)); });
        SetAlpha(0.0f);
        co_await RealDelay(0.5f);
    }
}

void UIElementTutorDragTo::OnEnable() {
    if (_fingerRT != nullptr) {
        Engine::StartRoutine(*this, Loop());
    }
}

Engine::Task<> UIElementTutorDragTo::MoveTo(float fraction, float duration) {
    const Engine::Transform* parent = _fingerRT->GetTransform().Parent();
    const auto* parentRT =
        parent != nullptr ? parent->GetGameObject().GetComponent<Engine::RectTransform>() : nullptr;
    const float length = parentRT != nullptr ? parentRT->SizeDelta.x : 0.0f;
    // Without a width there is nothing to divide by. The wait matters: Loop calls this without
    // end, and returning at once would spin it without giving up the frame.
    if (length <= 0.0f) {
        co_await Engine::NextFrame();
        co_return;
    }
    // The position is read back as a share of the parent's width, so 150 on a 300-unit bar starts
    // at 0.5 and a leg goes on from where the last one stopped.
    const float from = _fingerRT->AnchoredPosition.x / length;
    const double start = Engine::Time::TimeSinceStart();
    while (true) {
        co_await Engine::NextFrame();
        const float t = static_cast<float>((Engine::Time::TimeSinceStart() - start) / duration);
        _fingerRT->AnchoredPosition.x = length * Blend(from, fraction, t);
        if (t > 1.0f) {
            co_return;
        }
    }
}

Engine::Routine UIElementTutorDragTo::Loop() {
    while (true) {
        // Once the finger rests at the middle, this leg covers half the bar in half the time, so
        // all legs run at one speed: with the default, 0.5 of the width in 0.375 s, then all of it
        // in 0.75 s.
        co_await MoveTo(1.0f, _fingerHalfCycleTime * 0.5f);
        co_await MoveTo(0.0f, _fingerHalfCycleTime);
        co_await MoveTo(0.5f, _fingerHalfCycleTime * 0.5f);
    }
}

glm::vec2 UIElementTutor8::PointAt(double time) const {
    const double a = time * _speedCoef;
    const double k = 1.4142135;
    const double r = _lemniscateRadius;
    const double s = std::sin(a);
    const double c = std::cos(a);
    // Never below 1, so the divisions hold for any angle. With radius 200, x is about 283 at angle
    // 0 and the curve crosses the origin at a quarter turn; at the default speed of 2 a full
    // figure takes about 3.14 s.
    const double d = 1.0 + s * s;
    return {static_cast<float>(r * k * c / d), static_cast<float>(_heightCoef * r * k * c * s / d)};
}

void UIElementTutor8::OnEnable() {
    // Sets the point at once instead of leaving the finger at its old place until the next Update.
    Update();
}

void UIElementTutor8::Update() {
    if (_fingerRT != nullptr) {
        _fingerRT->AnchoredPosition = PointAt(Engine::Time::TimeSinceStart());
    }
}

}  // namespace Veltra::UI
