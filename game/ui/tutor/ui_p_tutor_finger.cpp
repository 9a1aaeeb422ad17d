// The finger's routines: eased fades, scales and moves in real time, and the follow.
#include "game/ui/tutor/ui_p_tutor_finger.h"

#include <algorithm>

#include "engine/core/animation_curve.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/reactive/timers.h"
#include "engine/render/camera.h"
#include "engine/tasks/waits.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "game/app_managers/m_camera.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "game/ui/popups/ui_p_cost_popup.h"
#include "game/ui/windows/ui_w_gameplay.h"
#include "game/utilities/animation_curves/curves.h"

namespace Veltra::UI {
namespace {

using Utilities::AnimationCurves::Curves;

// Moves, scales and fades a hint finger over the map. Fade, Scale and the timed moves hand Animate
// a step function, which it feeds with eased progress once a frame (plain linear progress when
// there is no curve). World points pass through ScreenPointOf, which turns them into anchored
// positions in the finger's parent and needs the camera resolved in OnCreation. AttachTo stores a
// target that a per-frame subscription follows until Detach drops it; showing and hiding the panel
// both detach. The cover's alpha is separate from the finger's own, so covering it does not
// disturb a running fade.
float Ease(const Engine::AnimationCurve* curve, float t) {
    return curve != nullptr ? curve->Evaluate(t) : t;
}

// The clamp holds the result between the two points even if a curve overshoots: from (0, 0) to
// (100, 40), t = 1.2 still gives (100, 40).
glm::vec2 Blend(glm::vec2 a, glm::vec2 b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

Engine::Task<> UIPTutorFinger::OnCreation() {
    _mCamera = co_await Brimlet::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MCamera>();
}

void UIPTutorFinger::OnShowBegin() {
    Detach();
    if (_popupCover == nullptr) {
        return;
    }
    // With the city popup open the next thing to press is on the popup; a finger still tapping
    // a city would point under it. While a road's cost bubble shows, the player's own finger is
    // on the map and the hint would play over the bubble and the city it is dropping on. Either
    // way it steps aside until the popup closes; so it does while a window covers the map.
    auto* ui =
        Brimlet::Core::ManagersCore::Managers::Resolve<Brimlet::Core::UI::Manager::UIManager>();
    // A window other than the gameplay one (the round's end card, the start window) lies over
    // the map and everything the finger could point at.
    auto* cityPopup = ui != nullptr ? ui->ResolveUIEntity<UIPCityUpgradePopup>() : nullptr;
    auto* costPopup = ui != nullptr ? ui->ResolveUIEntity<UIPCostPopup>() : nullptr;
    auto cover = [this, ui, cityPopup, costPopup] {
        const Brimlet::Core::UI::UIWindow* window =
            ui != nullptr ? ui->CurrentWindow().Value().Get() : nullptr;
        // No current window counts as uncovered; only a window of another type than the gameplay
        // one hides the finger.
        const bool windowOver =
            window != nullptr && dynamic_cast<const UIWGameplay*>(window) == nullptr;
        const bool open = windowOver || (cityPopup != nullptr && cityPopup->IsOpen().Value()) ||
                          (costPopup != nullptr && costPopup->IsOpen().Value());
        _popupCover->Alpha = open ? 0.0f : 1.0f;
    };
    // Sets the alpha for the present state at once, since a popup or window may already be open
    // when the finger is shown.
    cover();
    if (cityPopup != nullptr) {
        // The subscriptions go into the showtime bag rather than FingerDisposables, which each
        // Detach clears; otherwise the first AttachTo would end the cover's updates.
        ShowtimeDisposables.Add(cityPopup->IsOpen().Subscribe([cover](const bool&) { cover(); }));
    }
    if (costPopup != nullptr) {
        ShowtimeDisposables.Add(costPopup->IsOpen().Subscribe([cover](const bool&) { cover(); }));
    }
    if (ui != nullptr) {
        ShowtimeDisposables.Add(ui->CurrentWindow().Subscribe(
            [cover](const Engine::Ref<Brimlet::Core::UI::UIWindow>&) { cover(); }));
    }
}

void UIPTutorFinger::OnHideEnd() {
    Detach();
}

// Progress grows by unscaled frame time, so hints keep playing when game time is slowed. With a
// duration of 0.5 s and frames of 0.25 s, update sees the curve at 0 and 0.5, then the closing
// call gives it the value at 1. That last call is needed because the loop ends as soon as t
// reaches or passes 1.
template <class F>
Engine::Task<> UIPTutorFinger::Animate(float duration, const Engine::AnimationCurve* curve,
                                       F update) {
    if (duration <= 0.0f) {
        update(Ease(curve, 1.0f));
        co_return;
    }
    float t = 0.0f;
    while (t < 1.0f) {
        update(Ease(curve, t));
        co_await Engine::NextFrame();
        t += static_cast<float>(Engine::Time::UnscaledDeltaTime()) / duration;
    }
    update(Ease(curve, 1.0f));
}

void UIPTutorFinger::SetAlpha(float alpha) {
    for (Engine::UIImage* image : {_fingerImage1, _fingerImage2}) {
        if (image != nullptr) {
            image->Tint.a = alpha;
        }
    }
}

void UIPTutorFinger::SetScale(float scale) {
    if (_fingerRT != nullptr) {
        _fingerRT->GetTransform().SetLocalScale({scale, scale, scale});
    }
}

// Reads the first image only, as SetAlpha writes the same value to both. Without that image a fade
// starts from 0 and Visible is false.
float UIPTutorFinger::CurrentAlpha() const {
    return _fingerImage1 != nullptr ? _fingerImage1->Tint.a : 0.0f;
}

float UIPTutorFinger::CurrentScale() const {
    return _fingerRT != nullptr ? _fingerRT->GetTransform().LocalScale().x : 0.0f;
}

glm::vec2 UIPTutorFinger::AnchoredPosition() const {
    return _fingerRT != nullptr ? _fingerRT->AnchoredPosition : glm::vec2(0.0f);
}

glm::vec2 UIPTutorFinger::ParentSize() const {
    const Engine::Transform* parent =
        _fingerRT != nullptr ? _fingerRT->GetTransform().Parent() : nullptr;
    const auto* rect =
        parent != nullptr ? parent->GetGameObject().GetComponent<Engine::RectTransform>() : nullptr;
    if (rect == nullptr) {
        return {0.0f, 0.0f};
    }
    // ScreenRect is in pixels, so dividing by the scale factor gives canvas units: 1080 pixels at
    // a factor of 2 are 540 units. A factor of zero or less is taken as 1 to avoid a bad division.
    const float scale = rect->ScaleFactor() > 0.0f ? rect->ScaleFactor() : 1.0f;
    return rect->ScreenRect().Size() / scale;
}

glm::vec2 UIPTutorFinger::ScreenPointOf(glm::vec3 world) const {
    const Engine::Camera* camera = _mCamera != nullptr ? _mCamera->MainCamera() : nullptr;
    if (camera == nullptr) {
        // Without a camera the finger's present position is the answer, so moves to a world point
        // leave it where it is instead of sending it to a corner.
        return AnchoredPosition();
    }
    const glm::vec3 viewport = camera->WorldToViewportPoint(world);
    const glm::vec2 size = ParentSize();
    // A viewport point of (0.5, 0.25) in a parent of 800 by 600 units becomes (400, 150). This
    // works as an anchored position because the parent's anchor is its lower left corner.
    return {viewport.x * size.x, viewport.y * size.y};
}

glm::vec2 UIPTutorFinger::ScreenPoint() const {
    const Engine::Transform* parent =
        _fingerRT != nullptr ? _fingerRT->GetTransform().Parent() : nullptr;
    const auto* rect =
        parent != nullptr ? parent->GetGameObject().GetComponent<Engine::RectTransform>() : nullptr;
    if (rect == nullptr) {
        return {0.0f, 0.0f};
    }
    // Goes from canvas units back to pixels: an anchored position of (400, 150) at a factor of 2,
    // in a parent starting at (0, 0), is pixel (800, 300).
    return rect->ScreenRect().Min + _fingerRT->AnchoredPosition * rect->ScaleFactor();
}

bool UIPTutorFinger::Visible() const {
    const bool covered = _popupCover != nullptr && _popupCover->Alpha <= 0.0f;
    return IsOpen().Value() && CurrentScale() > 0.0f && CurrentAlpha() > 0.0f && !covered;
}

// Detaches first so that nothing keeps moving the finger. The panel stays open and the scale is
// kept, so a later Fade can bring the finger back from 0.
void UIPTutorFinger::HideFinger() {
    Detach();
    SetAlpha(0.0f);
}

Engine::Task<> UIPTutorFinger::Fade(float targetAlpha, float duration) {
    // Exactly -1 selects the default; any other value of zero or less reaches Animate and applies
    // the target alpha at once.
    const float d = duration == -1.0f ? _defaultFadeDuration : duration;
    const float from = CurrentAlpha();
    co_await Animate(d, Curves::EaseInOut(), [this, from, targetAlpha](float t) {
        SetAlpha(from + (targetAlpha - from) * std::clamp(t, 0.0f, 1.0f));
    });
}

Engine::Task<> UIPTutorFinger::Scale(float targetScale, float duration) {
    const float from = CurrentScale();
    co_await Animate(duration, Curves::EaseInOut(), [this, from, targetScale](float t) {
        SetScale(from + (targetScale - from) * std::clamp(t, 0.0f, 1.0f));
    });
}

// Sets the transform's world position, unlike the timed overload below, which works in anchored
// coordinates. The same vector can therefore mean different places in the two.
void UIPTutorFinger::Move(glm::vec2 targetPosition) {
    if (_fingerRT != nullptr) {
        _fingerRT->GetTransform().SetPosition({targetPosition.x, targetPosition.y, 0.0f});
    }
}

void UIPTutorFinger::MoveTo(const Engine::Transform& targetT) {
    if (_fingerRT != nullptr) {
        _fingerRT->AnchoredPosition = ScreenPointOf(targetT.Position());
    }
}

Engine::Task<> UIPTutorFinger::Move(glm::vec2 targetPosition, float duration) {
    if (_fingerRT == nullptr) {
        co_return;
    }
    const glm::vec2 from = _fingerRT->AnchoredPosition;
    co_await Animate(duration, Curves::EaseInOut(), [this, from, targetPosition](float t) {
        _fingerRT->AnchoredPosition = Blend(from, targetPosition, t);
    });
    // Lands exactly on the target even if the curve's value at 1 is not quite 1.
    _fingerRT->AnchoredPosition = targetPosition;
}

Engine::Task<> UIPTutorFinger::MoveByOffset(glm::vec2 offset, float duration) {
    co_await Move(AnchoredPosition() + offset, duration);
}

Engine::Task<> UIPTutorFinger::Move(const Engine::Transform& targetT, float duration,
                                    bool movingTarget) {
    if (_fingerRT == nullptr) {
        co_return;
    }
    glm::vec2 end = ScreenPointOf(targetT.Position());
    if (duration <= 0.0f) {
        _fingerRT->AnchoredPosition = end;
        co_return;
    }
    const glm::vec2 from = _fingerRT->AnchoredPosition;
    // Capturing by reference works because this coroutine is suspended, with its locals alive,
    // until Animate ends. The target itself belongs to the caller and must outlive the move.
    co_await Animate(duration, Curves::EaseInOut(), [&, from](float t) {
        if (movingTarget) {
            // Only the end point is refreshed; the start stays fixed, so the finger still arrives
            // on time at a target that has moved or a map that has scrolled.
            end = ScreenPointOf(targetT.Position());
        }
        _fingerRT->AnchoredPosition = Blend(from, end, t);
    });
    _fingerRT->AnchoredPosition = end;
}

Engine::Task<> UIPTutorFinger::MoveToWorldPos(glm::vec3 targetWorldPos, float duration) {
    co_await Move(ScreenPointOf(targetWorldPos), duration);
}

Engine::Task<> UIPTutorFinger::MoveFromTo(const Engine::Transform& fromT,
                                          const Engine::Transform& toT, float duration) {
    if (_fingerRT == nullptr) {
        co_return;
    }
    // Both ends are projected again on each step, so the path stays tied to the two map objects
    // while the camera moves. Both transforms must live until the routine ends.
    co_await Animate(duration, Curves::EaseInOut(), [&](float t) {
        _fingerRT->AnchoredPosition =
            Blend(ScreenPointOf(fromT.Position()), ScreenPointOf(toT.Position()), t);
    });
    _fingerRT->AnchoredPosition = ScreenPointOf(toT.Position());
}

// The order matters: Detach clears the old target, MoveTo places the finger without waiting a
// frame, and only then is the new target stored. The pointer is not owned, so the target must stay
// alive until the next Detach.
void UIPTutorFinger::AttachTo(const Engine::Transform& targetT) {
    Detach();
    MoveTo(targetT);
    _followed = &targetT;
    if (_follow.Empty()) {
        // Runs in LateUpdate so the finger is placed after the frame's ordinary updates have moved
        // the target or the camera. With no target the callback idles.
        _follow.Add(
            Engine::EveryFrame(Engine::LoopTiming::LateUpdate).Subscribe([this](const int64_t&) {
                if (_followed != nullptr) {
                    MoveTo(*_followed);
                }
            }));
    }
}

// Leaves the per-frame subscription in _follow running; clearing the pointer is what stops the
// follow.
void UIPTutorFinger::Detach() {
    FingerDisposables.Clear();
    _followed = nullptr;
}

void UIPTutorFinger::SetFingerRotation(float angle) {
    if (_fingerRT != nullptr) {
        _fingerRT->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle});
    }
}

Engine::Task<> UIPTutorFinger::Delay(float duration) {
    co_await Engine::DelayRealtime(duration);
}

}  // namespace Veltra::UI
