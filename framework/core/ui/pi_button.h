// PIButton: the screens' button, drawn as a rounded face over a rounded shadow, that shrinks
// while pressed and grows back when released.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/reactive/observable_value.h"
#include "engine/reactive/subscription_bag.h"
#include "engine/render/color.h"
#include "engine/tasks/routine.h"
#include "engine/ui/button.h"

namespace Engine {
// Declares a button whose look is held in private fields and pushed to two optional images.
// Setters pass through Set, which redraws everything when a value really changes, while selection
// changes arrive through DoStateTransition and drive colours and the press animation. The awake,
// enable and disable hooks record the resting scale, draw the first view and undo a press in
// progress.
class UIImage;
}  // namespace Engine

namespace Brimlet::Core::UI {

class PIButton : public Engine::Button {
    ENGINE_TYPE(Brimlet::Core::UI::PIButton, Engine::Button)
public:
    // Numbering starts at 1, so a zero or any other undeclared number makes UpdateColors throw.
    enum class TypeOfShadow { Darkening = 1, CustomColor = 2 };

    // The face and the shadow; either may be empty.
    Engine::Ref<Engine::UIImage> MainPartPI;
    // Assigning a part does not repaint it; UpdateView or the next enable brings the new image up
    // to date.
    Engine::Ref<Engine::UIImage> ShadowPartPI;

    Engine::Color ButtonColor() const { return _buttonColor; }
    void SetButtonColor(Engine::Color value) { Set(_buttonColor, value); }
    Engine::Color NotInteractableColor() const { return _notInteractableColor; }
    void SetNotInteractableColor(Engine::Color value) { Set(_notInteractableColor, value); }
    int ShadowDarkeningAmount() const { return _shadowDarkeningAmount; }
    // Visible only in Darkening mode; the two shadow colours below count only in CustomColor mode.
    void SetShadowDarkeningAmount(int value) { Set(_shadowDarkeningAmount, value); }
    float ShadowHeight() const { return _shadowHeight; }
    void SetShadowHeight(float value) { Set(_shadowHeight, value); }
    float ButtonRoundness() const { return _buttonRoundness; }
    void SetButtonRoundness(float value) { Set(_buttonRoundness, value); }
    TypeOfShadow ShadowType() const { return _shadowType; }
    void SetShadowType(TypeOfShadow value) { Set(_shadowType, value); }
    Engine::Color InteractableShadowColor() const { return _interactableShadowColor; }
    void SetInteractableShadowColor(Engine::Color value) { Set(_interactableShadowColor, value); }
    Engine::Color NotInteractableShadowColor() const { return _notInteractableShadowColor; }
    void SetNotInteractableShadowColor(Engine::Color value) {
        Set(_notInteractableShadowColor, value);
    }

    // Roundness, shadow height and colours, in that order.
    void UpdateView();

    // The shadow colour for a face colour in Darkening mode: value lowered by `amount` percent
    // points, hue and saturation kept, opaque.
    static Engine::Color Darken(Engine::Color face, int amount);

    PIButton() = default;

protected:
    // `instant` is ignored: the press and release animations run either way.
    void DoStateTransition(Engine::SelectionState state, bool instant) override;
    void OnButtonAwake() override;
    void OnButtonEnable() override;
    void OnButtonDisable() override;

private:
    // The field is stored before UpdateView because the redraw reads it; setting an equal value
    // costs no redraw.
    template <class T>
    void Set(T& field, const T& value) {
        if (!(field == value)) {
            field = value;
            UpdateView();
        }
    }
    void UpdateColors();
    void UpdateRoundness();
    void UpdateShadowHeight();
    void StartScaleAnimation(glm::vec3 target);
    // `target` is taken by value, so the routine keeps its own copy across frames.
    Engine::Routine ScaleAnimation(glm::vec3 target, float duration);

    Engine::Color _buttonColor{0.6431373f, 0.88235295f, 0.0f, 1.0f};
    Engine::Color _notInteractableColor{0.64705884f, 0.64705884f, 0.64705884f, 1.0f};
    float _buttonRoundness = 75.0f;
    float _shadowHeight = 18.0f;
    // In percent points of the value: 20 takes 0.20 off, not a fifth of it.
    int _shadowDarkeningAmount = 20;
    TypeOfShadow _shadowType = TypeOfShadow::CustomColor;
    Engine::Color _interactableShadowColor{0.44313726f, 0.72156864f, 0.003921569f, 1.0f};
    Engine::Color _notInteractableShadowColor{0.5411765f, 0.5411765f, 0.5411765f, 1.0f};
    // Holds the running scale routine together with the subscription waiting for the release; both
    // are dropped at once.
    Engine::SubscriptionBag _pressedAnimationsDisposable;
    // Observable so that a press can wait for the state that ends it.
    Engine::ObservableValue<Engine::SelectionState> _currentSelectionState{
        Engine::SelectionState::Normal};
    // Replaced on awake by the object's own scale.
    glm::vec3 _defaultScale{1.0f};
    // A factor of the resting scale, not the current one, so quick repeated presses aim at 0.95
    // again instead of compounding to 0.9025.
    float _onPressScaleDown = 0.95f;
    // In seconds, for shrinking and growing alike.
    float _pressAnimationDuration = 0.1f;
};

}  // namespace Brimlet::Core::UI
