// The map camera's input, bounds and smooth motion.
#include "game/app_managers/m_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/pointer_event_data.h"
#include "engine/reactive/timers.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tasks/waits.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/managers/managers.h"
#include "framework/core/ui/ui_manager.h"
#include "framework/modules/input/triggerable.h"
#include "framework/utilities/cor_col.h"
#include "game/app_managers/m_config.h"
#include "game/components/map_components.h"
#include "game/interfaces/i_focusable_popup.h"
#include "game/ui/popups/ui_p_city_upgrade_popup.h"
#include "game/ui/popups/ui_p_cost_popup.h"
#include "game/ui/popups/world_point_placement.h"
#include "game/utilities/animation_curves/curves.h"

namespace Veltra::AppManagers {
namespace {

using Brimlet::Core::ManagersCore::Managers;
using Brimlet::Core::UI::Manager::UIManager;

// The depth that LerpMoveTo gives the camera from its first step on, whatever z the caller's
// target has.
constexpr float kCameraZ = -20.0f;
constexpr float kStartFlightSeconds = 3.5f;
constexpr float kPopupMoveSeconds = 0.5f;
constexpr float kBorderFadeSeconds = 1.0f;

// Area fills carry their outline in world units around the origin of their object, so the
// picture's middle is the middle of its outline.
glm::vec3 PictureCentre(const Engine::SpriteRenderer& sprite) {
    const glm::vec3 origin = sprite.GetTransform().Position();
    const auto& shape = sprite.Shape();
    // Without an outline there is nothing to measure, and the limits below would keep their
    // extreme starting values.
    if (shape.empty()) {
        return origin;
    }
    glm::vec2 lo{std::numeric_limits<float>::max()};
    // lowest() and not min(): for floats min() is the smallest positive value, which would be
    // wrong for an outline lying wholly at negative coordinates.
    glm::vec2 hi{std::numeric_limits<float>::lowest()};
    for (const glm::vec2& p : shape) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec2 mid = (lo + hi) * 0.5f;
    // With the origin at (10, 5) and an outline from (-2, 0) to (4, 6), the middle is (1, 3) and
    // the result (11, 8). Only the position is added; the object's scale and rotation are not
    // applied.
    return {origin.x + mid.x, origin.y + mid.y, origin.z};
}

// Divides a screen size by the canvas scale: 200 pixels at scale 2 are 100 canvas units. A scale
// of zero or less counts as 1, which avoids a division by zero.
glm::vec2 CanvasSize(const Engine::RectTransform& rect) {
    const float scale = rect.ScaleFactor();
    return rect.ScreenRect().Size() / (scale > 0.0f ? scale : 1.0f);
}

}  // namespace

Engine::Transform* MCamera::CamTrans() const {
    Engine::Camera* camera = MainCamera();
    return camera != nullptr ? &camera->GetTransform() : nullptr;
}

// Sets up the zoom value and hooks up the input before the first await, so gestures can arrive
// while other managers are still being resolved. Handlers must therefore cope with `_uiManager`
// being null.
Engine::Task<> MCamera::ManagerInitialization() {
    Engine::Camera* camera = MainCamera();
    if (camera == nullptr) {
        Engine::Log::Error("[CameraManager]: Main camera is not assigned", this);
        AbortRegistration();
        co_return;
    }
    CameraIsControlled = false;
    _lastFingerDistance = 0.0f;
    // The continent selection limits apply first; SetCameraParamsAndZoomToContinent replaces them
    // when its flight has ended.
    _cameraBoundsRect = _settings.ContinentSelectCameraBoundsRect;
    _minMaxZoomSize = _settings.MinMaxContinentSelectZoomSize;
    _fadeFactorId = Engine::Material::PropertyToID(kFadeOutFactor);
    if (_settings.BorderSdfMaterial) {
        _settings.BorderSdfMaterial->SetFloat(_fadeFactorId, 0.0f);
    }

    // Takes over the camera's own size before subscribing. From then on this value is the source
    // for zooming, and the subscription copies it to the camera.
    _cameraOrthoSize.SetValue(camera->OrthographicSize());
    LifetimeDisposables.Add(_cameraOrthoSize.Subscribe([this](const float& size) {
        if (Engine::Camera* c = MainCamera()) {
            c->SetOrthographicSize(size);
        }
    }));
    if (auto* catcher = _settings.InputCatcher) {
        using Kind = Brimlet::Modules::Input::Triggerable::EventType;
        catcher->SetTrigger(Kind::Drag,
                            [this](Engine::PointerEventData& event) { Pan(event.Delta); });
        catcher->SetTrigger(Kind::PointerUp,
                            [this](Engine::PointerEventData&) { CloseInGamePopups(); });
        catcher->SetTrigger(Kind::PointerClick, [this](Engine::PointerEventData& event) {
            OnMapTapped.Execute(event.Position);
        });
        // The cleanup may run after the catcher is gone, so it goes through a reference that is
        // tested first instead of the raw pointer.
        Engine::Ref<Brimlet::Modules::Input::Triggerable> catcherRef(catcher);
        LifetimeDisposables.Add([catcherRef] {
            if (auto* c = catcherRef.Get()) {
                c->RemoveTrigger(Kind::Drag);
                c->RemoveTrigger(Kind::PointerUp);
                c->RemoveTrigger(Kind::PointerClick);
            }
        });
    }
    LifetimeDisposables.Add(
        Engine::EveryFrame().Subscribe([this](const int64_t&) { FrameInput(); }));

    if (!_settings.FlyToStartArea) {
        _uiManager = co_await Managers::ResolveAsync<UIManager>();
        co_return;
    }
    MConfig* config = co_await Managers::ResolveAsync<MConfig>();
    // The continent from the settings wins; the one in the configuration is used only when that is
    // null.
    Components::CContinent* continent = _settings.StartContinent;
    if (config != nullptr && continent == nullptr) {
        continent = config->StartContinent.Get();
    }
    if (config != nullptr && continent != nullptr && config->StartArea != nullptr &&
        config->StartArea->StateSprite != nullptr) {
        SetCameraParamsAndZoomToContinent(continent,
                                          PictureCentre(*config->StartArea->StateSprite));
    } else {
        LogError("No start continent or start area to fly to");
    }
    // Resolved last so that the start flight does not wait for the UI manager.
    _uiManager = co_await Managers::ResolveAsync<UIManager>();
}

void MCamera::OnManagerDisable() {
    _camMoveDisposable.Clear();
    // Stopping a move keeps it from reaching the line that clears this flag, so it is cleared
    // here; left set, it would block panning and zooming afterwards.
    CameraIsControlled = false;
}

float MCamera::Aspect() const {
    const Engine::Camera* camera = MainCamera();
    return camera != nullptr ? camera->Aspect() : 1.0f;
}

float MCamera::Ease(float t) const {
    const Engine::AnimationCurve* curve = Utilities::AnimationCurves::Curves::EaseInOut();
    // Without a curve, a cubic with flat ends is used: 0.25 gives 0.15625, 0.5 gives 0.5 and 1
    // gives 1.
    return curve != nullptr ? curve->Evaluate(t) : t * t * (3.0f - 2.0f * t);
}

void MCamera::FrameInput() {
    int down = 0;
    glm::vec2 fingers[2];
    // Stops at two held fingers, so further ones have no effect on the pinch.
    for (int i = 0; i < Engine::Input::TouchCount() && down < 2; ++i) {
        const Engine::Touch touch = Engine::Input::GetTouch(i);
        // A finger lifted this frame no longer holds the pinch.
        if (touch.Phase != Engine::TouchPhase::Ended &&
            touch.Phase != Engine::TouchPhase::Canceled) {
            fingers[down++] = touch.Position;
        }
    }
    if (down < 2 || CameraIsControlled) {
        // Zero means that no pinch is in progress. Resetting it during a camera flight makes the
        // next pinch start from a new distance, not one from before the flight.
        _lastFingerDistance = 0.0f;
    } else {
        const float distance = glm::distance(fingers[0], fingers[1]);
        // The first frame of a pinch only records the distance, so the zoom does not jump and
        // nothing is divided by zero. After that, going from 100 to 110 pixels gives a ratio of
        // 1.1.
        if (_lastFingerDistance > 0.0f) {
            ZoomByRatio(distance / _lastFingerDistance);
        }
        _lastFingerDistance = distance;
    }
    const float notches = Engine::Input::MouseScrollDelta().y;
    if (notches != 0.0f && down == 0) {
        ZoomByRatio(1.0f + notches * _settings.WheelNotchRatio);
    }
}

void MCamera::Pan(glm::vec2 d) {
    Engine::Transform* cam = CamTrans();
    // Tested before the popups are closed, so a drag during a flight has no effect at all.
    if (CameraIsControlled || cam == nullptr) {
        return;
    }
    CloseInGamePopups();
    const float width = static_cast<float>(std::max(Engine::Screen::Width(), 1));
    const float height = static_cast<float>(std::max(Engine::Screen::Height(), 1));
    const glm::vec2 v{d.x / width, d.y / height};
    // Scaling by the zoom size keeps the drag proportional to the view. With a PanSpeed of 2, size
    // 5 and a 1000 by 500 screen, a 100 pixel drag to the side moves the camera 0.1 * 2 * 10 = 2
    // units, a tenth of the 20 unit view width.
    const float s = _settings.PanSpeed * _cameraOrthoSize.Value();
    const glm::vec3 p = cam->LocalPosition();
    cam->SetLocalPosition(ClampIntoBounds({p.x + v.x * Aspect() * s, p.y + v.y * s, p.z}));
}

void MCamera::ZoomByRatio(float r) {
    Engine::Transform* cam = CamTrans();
    if (CameraIsControlled || cam == nullptr) {
        return;
    }
    CloseInGamePopups();
    // The change is added, not multiplied: with a ZoomSpeed of 10, a ratio of 1.1 takes 1 off the
    // size, whatever the size is. A smaller size shows less of the map, so a ratio above 1 zooms
    // in.
    const float size = _cameraOrthoSize.Value() - (r - 1.0f) * _settings.ZoomSpeed;
    // The limits must be ordered with x no greater than y, as std::clamp requires.
    SetSize(std::clamp(size, _minMaxZoomSize.x, _minMaxZoomSize.y));
    // Comes after the size change because zooming out widens the view, and a position that fitted
    // before may now show what lies beyond the edge.
    cam->SetLocalPosition(ClampIntoBounds(cam->LocalPosition()));
}

// Keeps the whole view, not just its centre, inside the rectangle, whose x and y are the left and
// bottom edges and z and w the width and height. With edges at 0 and 100 and a half width of 10, x
// = 95 becomes 90 and x = 3 becomes 10.
glm::vec3 MCamera::ClampIntoBounds(glm::vec3 p) const {
    const float hh = _cameraOrthoSize.Value();
    const float hw = hh * Aspect();
    const float left = _cameraBoundsRect.x;
    const float bottom = _cameraBoundsRect.y;
    const float right = left + _cameraBoundsRect.z;
    const float top = bottom + _cameraBoundsRect.w;
    if (p.x + hw > right) {
        p.x = right - hw;
    } else if (p.x - hw < left) {
        p.x = left + hw;
    }
    if (p.y + hh > top) {
        p.y = top - hh;
    } else if (p.y - hh < bottom) {
        p.y = bottom + hh;
    }
    return p;
}

void MCamera::CloseInGamePopups() {
    // Falls back to a lookup while initialization has not yet stored the UI manager.
    UIManager* ui = _uiManager != nullptr ? _uiManager : Managers::Resolve<UIManager>();
    if (ui == nullptr) {
        return;
    }
    ui->HideAllPanelsOfType<UI::UIPCostPopup>();
    ui->HideAllPanelsOfType<UI::UIPCityUpgradePopup>();
}

void MCamera::RunMove(Engine::Routine routine) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    Engine::RoutineHandle handle = Engine::StartRoutine(*this, std::move(routine));
    // A routine that is already over, as one without a duration may be, needs no entry to stop it.
    if (handle.IsRunning()) {
        _camMoveDisposable.Add([handle]() mutable { handle.Stop(); });
    }
}

Engine::Routine MCamera::LerpMoveTo(glm::vec3 target, float duration, bool clamp,
                                    Completion onEnd) {
    Engine::Transform* cam = CamTrans();
    if (cam == nullptr) {
        co_return;
    }
    const glm::vec3 from = cam->LocalPosition();
    const glm::vec3 start{from.x, from.y, kCameraZ};
    target.z = kCameraZ;
    float t = 0.0f;
    while (true) {
        // Time is added before the first step, so the first frame already moves. A duration of
        // zero or less goes straight to the end.
        t = duration > 0.0f ? t + static_cast<float>(Engine::Time::DeltaTime()) / duration : 1.0f;
        if (t >= 1.0f) {
            break;
        }
        // Clamped so that a curve leaving the 0 to 1 range cannot carry the camera past either
        // end.
        const float k = std::clamp(Ease(t), 0.0f, 1.0f);
        const glm::vec3 p = start + (target - start) * k;
        cam->SetLocalPosition(clamp ? ClampIntoBounds(p) : p);
        // Set on every frame, not once: when a move and a zoom run together, the one that ends
        // first clears the flag, and the other has to set it again.
        CameraIsControlled = true;
        co_await Engine::NextFrame();
    }
    // Writes the target itself, so the end does not depend on frame times or on the curve's last
    // value.
    cam->SetLocalPosition(clamp ? ClampIntoBounds(target) : target);
    // Cleared before the callback, because MoveSmoothlyTo refuses to start while the flag is set
    // and the callback may want to begin another move.
    CameraIsControlled = false;
    if (onEnd) {
        onEnd();
    }
}

Engine::Routine MCamera::LerpZoomTo(float target, float duration, bool clamp, Completion onEnd) {
    Engine::Transform* cam = CamTrans();
    if (cam == nullptr) {
        co_return;
    }
    const float start = _cameraOrthoSize.Value();
    float t = 0.0f;
    while (true) {
        t = duration > 0.0f ? t + static_cast<float>(Engine::Time::DeltaTime()) / duration : 1.0f;
        if (t >= 1.0f) {
            break;
        }
        SetSize(start + (target - start) * std::clamp(Ease(t), 0.0f, 1.0f));
        // The visible area changes with each step of the zoom, so the position is fitted again
        // every frame.
        if (clamp) {
            cam->SetLocalPosition(ClampIntoBounds(cam->LocalPosition()));
        }
        CameraIsControlled = true;
        co_await Engine::NextFrame();
    }
    SetSize(target);
    CameraIsControlled = false;
    if (onEnd) {
        onEnd();
    }
}

// Gives way to a move in progress, whereas ZoomSmoothlyTo and MoveAndZoomSmoothlyTo stop it and
// take over.
void MCamera::MoveSmoothlyTo(glm::vec3 targetPos, float duration, bool clamp) {
    if (CameraIsControlled) {
        return;
    }
    _camMoveDisposable.Clear();
    RunMove(LerpMoveTo(targetPos, duration, clamp, nullptr));
}

void MCamera::ZoomSmoothlyTo(float targetZoom, float duration, bool clamp) {
    _camMoveDisposable.Clear();
    RunMove(LerpZoomTo(targetZoom, duration, clamp, nullptr));
}

void MCamera::MoveAndZoomSmoothlyTo(glm::vec3 targetPos, float targetZoom, float duration,
                                    bool clamp, Completion onComplete) {
    _camMoveDisposable.Clear();
    // Both routines get a copy of `done`, and the shared counter lets whichever ends second call
    // `onComplete`. If they are stopped early, the count does not reach zero and `onComplete` is
    // not called.
    auto remaining = std::make_shared<int>(2);
    auto done = [remaining, onComplete = std::move(onComplete)] {
        if (--*remaining == 0 && onComplete) {
            onComplete();
        }
    };
    // The move itself runs unclamped; when `clamp` is set, the zoom routine fits the position into
    // the bounds.
    RunMove(LerpMoveTo(targetPos, duration, false, done));
    RunMove(LerpZoomTo(targetZoom, duration, clamp, done));
}

void MCamera::SetCameraParamsAndZoomToContinent(Components::CContinent* continent,
                                                glm::vec3 targetPos) {
    if (continent == nullptr) {
        return;
    }
    // The flight takes seconds, so the continent is held by a reference and tested again on
    // arrival.
    Engine::Ref<Components::CContinent> target(continent);
    MoveAndZoomSmoothlyTo(targetPos, continent->DefaultZoom, kStartFlightSeconds, false,
                          [this, target] {
                              if (const Components::CContinent* c = target.Get()) {
                                  // The new limits apply only on arrival. Until then the old ones
                                  // stay in force, but the flight runs without clamping, so they
                                  // do not hold it back.
                                  _minMaxZoomSize = c->MinMaxZoomSize;
                                  _cameraBoundsRect = c->CameraBoundsRect;
                              }
                          });
    // Has to follow the flight's start: the fade is registered in the same list, which
    // MoveAndZoomSmoothlyTo clears first, so a fade started earlier would be stopped at once.
    SetMaterialsToSelection(false);
}

void MCamera::SetMaterialsToSelection(bool selection) {
    std::shared_ptr<Engine::Material> material = _settings.BorderSdfMaterial;
    if (!material) {
        return;
    }
    const int id = _fadeFactorId;
    // The material is captured as a shared pointer and so outlives a change of the settings. At t
    // = 0.25 the factor is 0.25 when selecting and 0.75 otherwise.
    auto update = [material, id, selection](float t) {
        material->SetFloat(id, selection ? t : 1.0f - t);
    };
    auto finish = [material, id, selection] { material->SetFloat(id, selection ? 1.0f : 0.0f); };
    const Engine::AnimationCurve* curve = Utilities::AnimationCurves::Curves::EaseInOut();
    RunMove(
        curve != nullptr
            ? Brimlet::Utilities::CorCol::LerpValue01(kBorderFadeSeconds, *curve, update, finish)
            : Brimlet::Utilities::CorCol::LerpValue01(kBorderFadeSeconds, update, finish));
}

void MCamera::MoveSmoothlyToInGamePopup(const Interfaces::IFocusablePopup& popup,
                                        glm::vec3 anchor) {
    Engine::Transform* cam = CamTrans();
    Engine::RectTransform* pivot = popup.PivotParent();
    Engine::RectTransform* sizeRect = popup.SizeRect();
    Engine::RectTransform* limit = popup.LimitZone();
    if (cam == nullptr || pivot == nullptr || sizeRect == nullptr || limit == nullptr) {
        return;
    }
    const glm::vec2 area = UI::PlacementAreaSize(*pivot);
    // An area without width or height would lead to a division by zero in the conversion below.
    if (area.x <= 0.0f || area.y <= 0.0f) {
        return;
    }
    const float hh = _cameraOrthoSize.Value();
    const float hw = hh * Aspect();
    // Canvas units of the placement area to world units of the view.
    const glm::vec2 toWorld{2.0f * hw / area.x, 2.0f * hh / area.y};
    // In a 1000 by 500 area with half extents of 10 and 5 world units, one canvas unit is 0.02
    // world units, so a popup 300 wide takes up 6.
    const glm::vec2 size = CanvasSize(*sizeRect) * toWorld;
    const float w = size.x;
    const float h = size.y;
    // The upper offsets are negated to turn an inset into a positive margin: -50 at 0.02 becomes 1
    // world unit.
    const float top = -limit->OffsetMax().y * toWorld.y;
    const float bottom = limit->OffsetMin().y * toWorld.y;
    const float right = -limit->OffsetMax().x * toWorld.x;
    const float left = limit->OffsetMin().x * toWorld.x;
    const glm::vec3 c = cam->LocalPosition();

    float x = c.x;
    // The popup is taken as centred on the anchor sideways. With the camera at 0, a half width of
    // 10, a popup 6 wide, a margin of 1 and the anchor at 8, its edge at 11 passes the limit of 9,
    // so x becomes 2 and the limit moves to 11.
    if (anchor.x + w / 2.0f > c.x + hw - right) {
        x = anchor.x - hw + w / 2.0f + right;
    } else if (anchor.x - w / 2.0f < c.x - hw + left) {
        x = anchor.x + hw - w / 2.0f - left;
    }
    float y = c.y;
    // Vertically the popup is taken to rise from the anchor, so its full height counts upwards and
    // only the anchor itself is tested against the bottom. An axis that already fits keeps the
    // camera's coordinate.
    if (anchor.y + h > c.y + hh - top) {
        y = anchor.y - hh + h + top;
    } else if (anchor.y < c.y - hh + bottom) {
        y = anchor.y + hh - bottom;
    }
    // Clamping puts the map bounds first, so near an edge the popup may not fit completely.
    // Nothing happens while another move is controlling the camera.
    MoveSmoothlyTo({x, y, c.z}, kPopupMoveSeconds, true);
}

}  // namespace Veltra::AppManagers
