// The entity animations.
#include "game/ui/ui_animations.h"

#include <stdexcept>

#include <glm/common.hpp>

#include "engine/core/game_object.h"
#include "engine/core/precondition.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/ui/ui_lerp.h"
#include "game/utilities/animation_curves/curves.h"

namespace Veltra::UI {
namespace {

using Brimlet::Core::UI::LerpTask;
using Brimlet::Utilities::TimeScaleType;

// Plays a fade, a slide and a scale on UI targets over unscaled time. BeforeStart puts the target
// in its starting state, Play drives it to the end state through LerpTask, and ResetDefaultState
// restores the resting look. The fade and the scale read that look in OnCreation, so it must run
// before BeforeStart changes the target, while the slide rests at zero offsets. Targets are looked
// up again on each step, and a missing one is skipped.
float Lerp01(float a, float b, float t) {
    return a + (b - a) * glm::clamp(t, 0.0f, 1.0f);
}

// Returns a copy of the shared preset, or an equivalent-range curve from (0, 0) to (1, 1) when
// there is no preset.
Engine::AnimationCurve EaseInOut() {
    if (const Engine::AnimationCurve* preset = Utilities::AnimationCurves::Curves::EaseInOut()) {
        return *preset;
    }
    return Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
}

}  // namespace

Engine::Task<> UIAFade::OnCreation() {
    if (Engine::CanvasGroup* target = Target.Get()) {
        _defaultAlpha = target->Alpha;
    }
    co_return;
}

void UIAFade::BeforeStart() {
    if (Engine::CanvasGroup* target = Target.Get()) {
        target->Alpha = StartAlpha;
    }
}

void UIAFade::ResetDefaultState() {
    if (Engine::CanvasGroup* target = Target.Get()) {
        target->Alpha = _defaultAlpha;
    }
}

Engine::Task<> UIAFade::Play(Engine::CancellationToken ct) {
    // No curve is passed here, unlike in the slide and the scale.
    co_await LerpTask(
        *this, Duration, TimeScaleType::UNSCALED,
        [this](float p) {
            if (Engine::CanvasGroup* target = Target.Get()) {
                target->Alpha = Lerp01(StartAlpha, EndAlpha, p);
            }
        },
        ct);
}

// Offsets are one full screen long. On a 1920 by 1080 screen Bottom gives (0, -1080) and Right
// gives (1920, 0).
glm::vec2 UIAMoveOut::EdgeOffset(ScreenSide side) {
    const auto w = static_cast<float>(Engine::Screen::Width());
    const auto h = static_cast<float>(Engine::Screen::Height());
    switch (side) {
        case ScreenSide::Bottom:
            return {0.0f, -h};
        case ScreenSide::Up:
            return {0.0f, h};
        case ScreenSide::Left:
            return {-w, 0.0f};
        case ScreenSide::Right:
            return {w, 0.0f};
    }
    Engine::ThrowUnhandledValue("ScreenSide", side);
}

void UIAMoveOut::BeforeStart() {
    Engine::RectTransform* rt = TargetRT.Get();
    if (HideVariant) {
        // Hiding only sets the goal; the rectangle stays put, and Play starts from wherever it is.
        _targetOffsetMin = _targetOffsetMax = EdgeOffset(To);
        return;
    }
    _targetOffsetMin = _targetOffsetMax = glm::vec2(0.0f);
    if (rt != nullptr) {
        // Both corners get the same offset, which shifts the rectangle without resizing it.
        rt->SetOffsetMin(EdgeOffset(From));
        rt->SetOffsetMax(EdgeOffset(From));
    }
}

void UIAMoveOut::ResetDefaultState() {
    if (Engine::RectTransform* rt = TargetRT.Get()) {
        rt->SetOffsetMin(glm::vec2(0.0f));
        rt->SetOffsetMax(glm::vec2(0.0f));
    }
}

// Relies on BeforeStart having set the target offsets. Sliding in from Bottom on a 1080-high
// screen, an eased value of 0.5 puts both vertical offsets at -540.
Engine::Task<> UIAMoveOut::Play(Engine::CancellationToken ct) {
    Engine::RectTransform* rt = TargetRT.Get();
    if (rt == nullptr) {
        co_return;
    }
    const glm::vec2 startMin = rt->OffsetMin();
    const glm::vec2 startMax = rt->OffsetMax();
    co_await LerpTask(
        *this, Duration, TimeScaleType::UNSCALED,
        [this, startMin, startMax](float p) {
            if (Engine::RectTransform* target = TargetRT.Get()) {
                const float t = glm::clamp(p, 0.0f, 1.0f);
                target->SetOffsetMin(glm::mix(startMin, _targetOffsetMin, t));
                target->SetOffsetMax(glm::mix(startMax, _targetOffsetMax, t));
            }
        },
        ct, EaseInOut());
}

Engine::Task<> UIAScale::OnCreation() {
    if (Engine::RectTransform* rt = ScaleTarget.Get()) {
        // Only x is kept, so ResetDefaultState restores a uniform scale.
        _defaultScale = rt->GetTransform().LocalScale().x;
    }
    co_return;
}

void UIAScale::BeforeStart() {
    if (Engine::RectTransform* rt = ScaleTarget.Get()) {
        rt->GetTransform().SetLocalScale(glm::vec3(StartScale));
    }
}

void UIAScale::ResetDefaultState() {
    if (Engine::RectTransform* rt = ScaleTarget.Get()) {
        rt->GetTransform().SetLocalScale(glm::vec3(_defaultScale));
    }
}

Engine::Task<> UIAScale::Play(Engine::CancellationToken ct) {
    co_await LerpTask(
        *this, Duration, TimeScaleType::UNSCALED,
        [this](float p) {
            if (Engine::RectTransform* rt = ScaleTarget.Get()) {
                // From 0.8 to 1.0, an eased value of 0.5 gives 0.9.
                rt->GetTransform().SetLocalScale(glm::vec3(Lerp01(StartScale, EndScale, p)));
            }
        },
        ct, EaseInOut());
}

}  // namespace Veltra::UI
