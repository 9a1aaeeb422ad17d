// PIButton: colours by interactability, scale feedback on press and release.
#include "framework/core/ui/pi_button.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/precondition.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tasks/waits.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace Brimlet::Core::UI {
namespace {

// Ties a routine to a subscription, so clearing the bag that holds it also stops the routine.
Engine::Subscription StopOnDispose(Engine::RoutineHandle handle) {
    return Engine::Subscription::FromAction([handle]() mutable { handle.Stop(); });
}

}  // namespace

// `amount` is in hundredths subtracted from the brightest channel, not a percentage of it. A face
// of (0.8, 0.4, 0.2) with amount 20 has value 0.8, lowered to 0.6, so k is 0.75 and the result
// (0.6, 0.3, 0.15). The face's alpha is dropped: the result is opaque.
Engine::Color PIButton::Darken(Engine::Color face, int amount) {
    // Lowering the value with hue and saturation kept scales all three channels alike.
    const float value = std::max({face.r, face.g, face.b});
    // Black has no brightness to scale, and k below would divide by zero.
    if (value <= 0.0f) {
        return {0.0f, 0.0f, 0.0f, 1.0f};
    }
    const float lowered = std::clamp(value - static_cast<float>(amount) / 100.0f, 0.0f, 1.0f);
    const float k = lowered / value;
    return {face.r * k, face.g * k, face.b * k, 1.0f};
}

void PIButton::OnButtonAwake() {
    // Taken once, before any press: both the pressed scale and the way back are computed from it,
    // so repeated presses don't accumulate.
    _defaultScale = GetGameObject().GetTransform().LocalScale();
}

void PIButton::OnButtonEnable() {
    UpdateView();
}

void PIButton::OnButtonDisable() {
    // Cleared before the scale is reset, so a running animation can't overwrite it and a pending
    // release reaction is dropped.
    _pressedAnimationsDisposable.Clear();
    GetGameObject().GetTransform().SetLocalScale(_defaultScale);
}

void PIButton::UpdateView() {
    UpdateRoundness();
    UpdateShadowHeight();
    UpdateColors();
}

void PIButton::DoStateTransition(Engine::SelectionState state, bool) {
    _currentSelectionState.SetValue(state);
    if (state == Engine::SelectionState::Pressed) {
        _pressedAnimationsDisposable.Clear();
        StartScaleAnimation(_defaultScale * _onPressScaleDown);
        // Skip(1) passes over the Pressed value stored above; the first other state then triggers
        // the way back, once per press.
        _pressedAnimationsDisposable.Add(_currentSelectionState.AsObservable()
                                             .Skip(1)
                                             .First([](Engine::SelectionState s) {
                                                 return s != Engine::SelectionState::Pressed;
                                             })
                                             .Subscribe([this](const Engine::SelectionState&) {
                                                 // Stops the press animation if it still runs, as two
                                                 // routines would otherwise both write the scale.
                                                 _pressedAnimationsDisposable.Clear();
                                                 StartScaleAnimation(_defaultScale);
                                             }));
    }
    UpdateColors();
}

void PIButton::StartScaleAnimation(glm::vec3 target) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    _pressedAnimationsDisposable.Add(StopOnDispose(
        Engine::StartRoutine(*this, ScaleAnimation(target, _pressAnimationDuration))));
}

Engine::Routine PIButton::ScaleAnimation(glm::vec3 target, float duration) {
    Engine::Transform& transform = GetGameObject().GetTransform();
    // Starting from the current scale, not the default, lets a release in mid-press turn back
    // without a jump.
    const glm::vec3 start = transform.LocalScale();
    const double startTime = Engine::Time::TimeSinceStart();
    const double endTime = startTime + duration;
    while (Engine::Time::TimeSinceStart() <= endTime) {
        // The elapsed share of the duration: 0.05 s into 0.2 s gives 0.25, so going from 1 to 0.9
        // yields 0.975. A zero duration skips the division and uses the target directly.
        const float t =
            duration > 0.0f
                ? std::clamp(
                      static_cast<float>((Engine::Time::TimeSinceStart() - startTime) / duration),
                      0.0f, 1.0f)
                : 1.0f;
        transform.SetLocalScale(start + (target - start) * t);
        co_await Engine::NextFrame();
    }
}

void PIButton::UpdateColors() {
    const bool interactable = IsInteractable();
    const Engine::Color face = interactable ? _buttonColor : _notInteractableColor;
    Engine::Color shadow;
    switch (_shadowType) {
        case TypeOfShadow::CustomColor:
            shadow = interactable ? _interactableShadowColor : _notInteractableShadowColor;
            break;
        case TypeOfShadow::Darkening:
            shadow = Darken(face, _shadowDarkeningAmount);
            break;
        default:
            // Thrown before either image is touched, so an unknown type leaves the tints as they
            // were.
            Engine::ThrowUnhandledValue("TypeOfShadow", _shadowType);
    }
    if (Engine::UIImage* main = MainPartPI.Get()) {
        main->Tint = face;
    }
    if (Engine::UIImage* shadowPart = ShadowPartPI.Get()) {
        shadowPart->Tint = shadow;
    }
}

void PIButton::UpdateRoundness() {
    for (Engine::UIImage* part : {MainPartPI.Get(), ShadowPartPI.Get()}) {
        if (part != nullptr) {
            part->CornerRadius = _buttonRoundness;
        }
    }
}

void PIButton::UpdateShadowHeight() {
    Engine::UIImage* main = MainPartPI.Get();
    if (main == nullptr) {
        return;
    }
    if (auto* rt = main->GetGameObject().GetComponent<Engine::RectTransform>()) {
        // Writes x back unchanged; only the lower edge's offset follows the shadow height.
        rt->SetOffsetMin({rt->OffsetMin().x, _shadowHeight});
    }
}

}  // namespace Brimlet::Core::UI
