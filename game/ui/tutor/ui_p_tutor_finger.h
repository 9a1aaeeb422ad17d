// UIPTutorFinger: the hint finger over the map, with fade, scale and move routines that the
// tutorial chains one after another, and a per-frame follow of a map object.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/reactive/subscription_bag.h"
#include "framework/core/ui/ui_panel.h"

namespace Engine {
class AnimationCurve;
class Camera;
class CanvasGroup;
class RectTransform;
class Transform;
class UIImage;
}  // namespace Engine

namespace Veltra::AppManagers {
class MCamera;
}

namespace Veltra::UI {

class UIPTutorFinger final : public Brimlet::Core::UI::UISelfDependentPanel {
    ENGINE_TYPE(Veltra::UI::UIPTutorFinger, Brimlet::Core::UI::UISelfDependentPanel)
public:
    Engine::SubscriptionBag FingerDisposables;

    // Parts, set by the template. The finger's parent is anchored at its lower left corner.
    Engine::RectTransform* _fingerRT = nullptr;
    Engine::UIImage* _fingerImage1 = nullptr;
    Engine::UIImage* _fingerImage2 = nullptr;
    // Fades the whole finger out while the city popup or a road's cost bubble is shown (set by
    // the template).
    Engine::CanvasGroup* _popupCover = nullptr;
    float _defaultPushedScale = 0.7f;
    float _defaultFadeDuration = 0.5f;
    float _defaultScaleDownDuration = 0.2f;
    float _defaultScaleUpDuration = 0.1f;

    void HideFinger();
    // -1 takes the default fade duration.
    Engine::Task<> Fade(float targetAlpha, float duration);
    Engine::Task<> Scale(float targetScale, float duration);
    // At once, to a world position.
    void Move(glm::vec2 targetPosition);
    // At once, onto the target's screen point.
    void MoveTo(const Engine::Transform& targetT);
    Engine::Task<> Move(glm::vec2 targetPosition, float duration);
    Engine::Task<> MoveByOffset(glm::vec2 offset, float duration);
    // With `movingTarget` the end point follows the target on every step.
    Engine::Task<> Move(const Engine::Transform& targetT, float duration, bool movingTarget);
    Engine::Task<> MoveToWorldPos(glm::vec3 targetWorldPos, float duration);
    Engine::Task<> MoveFromTo(const Engine::Transform& fromT, const Engine::Transform& toT,
                              float duration);
    // Keeps the finger on the target's screen point every frame, until the next Detach.
    void AttachTo(const Engine::Transform& targetT);
    // Stops following and ends whatever FingerDisposables holds.
    void Detach();
    void SetFingerRotation(float angle);
    // Real time.
    Engine::Task<> Delay(float duration);

    // The finger's point in the parent's coordinates (canvas units from its lower left).
    glm::vec2 AnchoredPosition() const;
    float CurrentScale() const;
    float CurrentAlpha() const;
    // The fingertip in screen pixels, origin lower left.
    glm::vec2 ScreenPoint() const;
    // Open, not scaled or faded to nothing, and not put away for the city popup.
    bool Visible() const;
    // Where a world point shows in the finger's parent.
    glm::vec2 ScreenPointOf(glm::vec3 world) const;

protected:
    Engine::Task<> OnCreation() override;
    void OnShowBegin() override;
    void OnHideEnd() override;

private:
    // The follow of AttachTo: one per-frame subscription for the finger's life, pointed at a new
    // target each time, since the hints re-attach on every loop.
    const Engine::Transform* _followed = nullptr;
    Engine::SubscriptionBag _follow;
    // Runs `update` with the curve's value of a parameter rising 0..1 over `duration` seconds
    // of real time, then with the value at 1; a zero duration applies the value at 1 at once.
    template <class F>
    Engine::Task<> Animate(float duration, const Engine::AnimationCurve* curve, F update);
    void SetAlpha(float alpha);
    void SetScale(float scale);
    glm::vec2 ParentSize() const;

    AppManagers::MCamera* _mCamera = nullptr;
};

}  // namespace Veltra::UI
