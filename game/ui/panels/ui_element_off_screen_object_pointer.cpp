// Off-screen pointer: tracking, placement on the area's border, turning and fades.
#include "game/ui/panels/ui_element_off_screen_object_pointer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/ui/panels/pointer_art.h"

namespace Veltra::UI {

void UIElementOffScreenObjectPointer::Awake() {
    _pointerRT = GetGameObject().GetComponent<Engine::RectTransform>();
}

// Call this before AttachTo, which needs the camera for its first position. `viewportBounds`
// decides what counts as on screen, and `areaSize` is the size of the area that those bounds are
// mapped onto.
void UIElementOffScreenObjectPointer::Init(Engine::Camera* cam, ViewportBox viewportBounds,
                                           glm::vec2 areaSize) {
    _cam = cam;
    _viewportBounds = viewportBounds;
    _areaSize = areaSize;
}

// Values missing from `data` leave the current look alone, so a reused pointer keeps its earlier
// icon, tint or label for them.
void UIElementOffScreenObjectPointer::SetupPointerView(const PointerData& data) {
    if (_iconImage != nullptr && data.TargetSprite) {
        _iconImage->SpriteImage = data.TargetSprite;
    }
    if (_coloredPI != nullptr && data.TargetColor) {
        _coloredPI->Tint = *data.TargetColor;
    }
    if (_labelText != nullptr && data.TargetLabel) {
        _labelText->Text = *data.TargetLabel;
    }
}

// Keeps only the target's address: the target has to stay alive until DeactivatePointer or
// OnDisable lets go of it.
void UIElementOffScreenObjectPointer::AttachTo(const Engine::Transform& target) {
    _target = &target;
    _dying = false;
    _fading = false;
    // With no known state the next Update sees a change whichever side the target is on, and so
    // starts Show or Hide.
    _onScreen.reset();
    SetAlpha(0.0f);
    _isVisible = false;
    _rememberedPosition = {0.0f, 0.0f, 0.0f};
    if (_cam != nullptr) {
        _rememberedPosition = _cam->WorldToViewportPoint(target.Position());
        // Depth is flattened so that the bounds test compares positions in the plane of the screen
        // only.
        _rememberedPosition.z = 0.0f;
    }
}

// The object is not switched off here: Update plays the fade first and then deactivates it. The
// last remembered position stands in for the target meanwhile.
void UIElementOffScreenObjectPointer::DeactivatePointer() {
    _target = nullptr;
    _dying = true;
    // The length follows the alpha still to lose, which keeps the speed constant: from 0.4 the
    // fade takes 0.4 of the full duration.
    StartFade(0.0f, Alpha() * _fadeDuration);
    _hideWhenFaded = false;
}

float UIElementOffScreenObjectPointer::Alpha() const {
    return _visiblePartCG != nullptr ? _visiblePartCG->Alpha : 0.0f;
}

void UIElementOffScreenObjectPointer::SetAlpha(float alpha) {
    if (_visiblePartCG != nullptr) {
        _visiblePartCG->Alpha = alpha;
    }
}

// Starts from the current alpha, so a fade that interrupts another one does not jump.
void UIElementOffScreenObjectPointer::StartFade(float target, float duration) {
    _fading = true;
    _fadeFrom = Alpha();
    _fadeTo = target;
    _fadeT = 0.0f;
    _fadeLength = duration;
}

// Returns true only in the frame in which a fade ends; false both while it runs and when there is
// none.
bool UIElementOffScreenObjectPointer::StepFade(float dt) {
    if (!_fading) {
        return false;
    }
    // A zero duration ends in the next frame.
    _fadeT = _fadeLength > 0.0f ? _fadeT + dt / _fadeLength : 1.0f;
    // The last step may overshoot, say 0.9 + 0.2 = 1.1. The clamp lands the alpha on its target,
    // and the raw value ends the fade below.
    const float t = std::clamp(_fadeT, 0.0f, 1.0f);
    SetAlpha(_fadeFrom + (_fadeTo - _fadeFrom) * t);
    if (_fadeT >= 1.0f) {
        _fading = false;
        return true;
    }
    return false;
}

void UIElementOffScreenObjectPointer::Show() {
    if (_pointerRT != nullptr) {
        // Out of sight until the next placement.
        constexpr float far = std::numeric_limits<float>::max();
        _pointerRT->AnchoredPosition = {far, far};
    }
    _isVisible = true;
    StartFade(1.0f, (1.0f - Alpha()) * _fadeDuration);
    _hideWhenFaded = false;
}

// `_isVisible` stays true, so the pointer keeps being placed while it fades; Update clears it at
// the end.
void UIElementOffScreenObjectPointer::Hide() {
    StartFade(0.0f, Alpha() * _fadeDuration);
    _hideWhenFaded = true;
}

// Maps a viewport point to an offset from the area's centre. With a 1 x 1 box centred at (0.5,
// 0.5) and a 900 x 1400 area, (1.5, 0.75) gives d = (1, 0.25), is scaled by 0.5 to (0.5, 0.125)
// and lands at (450, 175). Both box sizes must be above zero, as the last line divides by them.
glm::vec2 UIElementOffScreenObjectPointer::EdgePlacement(glm::vec3 p, const ViewportBox& box,
                                                         glm::vec2 areaSize) {
    const glm::vec2 d{p.x - box.Center.x, p.y - box.Center.y};
    const glm::vec2 e{box.Size.x * 0.5f, box.Size.y * 0.5f};
    glm::vec2 q = d;
    if (!(std::abs(d.x) < e.x && std::abs(d.y) < e.y)) {
        // Pushed back onto the border along the same direction; a zero component puts no limit.
        const float inf = std::numeric_limits<float>::infinity();
        const float ky = d.y != 0.0f ? std::abs(e.y / d.y) : inf;
        const float kx = d.x != 0.0f ? std::abs(e.x / d.x) : inf;
        // The smaller factor belongs to the border met first; the larger would leave the point
        // outside on the other axis.
        q = d * std::min(kx, ky);
    }
    return {q.x / e.x * areaSize.x * 0.5f, q.y / e.y * areaSize.y * 0.5f};
}

// Up gives 0, right (1, 0) gives -90 and left (-1, 0) gives 90. A zero vector has no direction and
// counts as up.
float UIElementOffScreenObjectPointer::SignedAngleFromUp(glm::vec2 d) {
    if (d.x == 0.0f && d.y == 0.0f) {
        return 0.0f;
    }
    // Counter-clockwise positive, as a turn about the screen's normal towards the viewer.
    return std::atan2(-d.x, d.y) * 180.0f / std::numbers::pi_v<float>;
}

// Angles have to be measured in canvas units, as the viewport is stretched: (0.5, 0.5) from the
// centre of a 1 x 1 box over a 900 x 1800 area is (450, 900), about -27 degrees and not -45.
glm::vec2 UIElementOffScreenObjectPointer::ScreenOffset(glm::vec3 p, const ViewportBox& box,
                                                        glm::vec2 areaSize) {
    const glm::vec2 d{p.x - box.Center.x, p.y - box.Center.y};
    const float sx = box.Size.x > 0.0f ? areaSize.x / box.Size.x : 0.0f;
    const float sy = box.Size.y > 0.0f ? areaSize.y / box.Size.y : 0.0f;
    return {d.x * sx, d.y * sy};
}

void UIElementOffScreenObjectPointer::Place() {
    if (_pointerRT != nullptr) {
        _pointerRT->AnchoredPosition =
            EdgePlacement(_rememberedPosition, _viewportBounds, _areaSize);
        // EdgePlacement scales both axes by the same ratios, so the arrow points along the line
        // from the area's centre through its own place.
        _rotation =
            SignedAngleFromUp(ScreenOffset(_rememberedPosition, _viewportBounds, _areaSize));
        _pointerRT->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, _rotation});
    }
    if (_arrowImage != nullptr) {
        _arrowImage->SpriteImage = PointerArt::Arrow(_rotation);
    }
    PlaceLabel();
}

// Under the badge, or above it when the arrow points down: there the bottom border runs along
// the level panel, and the label would sit on it.
void UIElementOffScreenObjectPointer::PlaceLabel() {
    // The box that moves is the label's parent, not the text itself.
    Engine::RectTransform* box = _labelText != nullptr ? _labelText->GetTransform()
                                                             .Parent()
                                                             ->GetGameObject()
                                                             .GetComponent<Engine::RectTransform>()
                                                       : nullptr;
    if (box == nullptr) {
        return;
    }
    // The label's plate shows only with words on it.
    if (auto* plate = box->GetGameObject().GetComponent<Engine::UIImage>()) {
        const bool worded = !_labelText->Text.empty();
        if (plate->Enabled() != worded) {
            plate->SetEnabled(worded);
        }
    }
    // Sideways arrows (about 90 degrees) keep their label under.
    const bool above = std::abs(_rotation) > 100.0f;
    const float edge = above ? 1.0f : 0.0f;
    // Anchor and pivot share the edge, so an offset of -20 puts the plate's bottom 20 below the
    // badge's, and +20 puts its top 20 above.
    box->AnchorMin = box->AnchorMax = box->Pivot = {0.5f, edge};
    // Rebuilt from the absolute value, so repeated placements keep the distance and change only
    // the side.
    box->AnchoredPosition.y =
        above ? std::abs(box->AnchoredPosition.y) : -std::abs(box->AnchoredPosition.y);
}

void UIElementOffScreenObjectPointer::Update() {
    // Unscaled time keeps the fades going while game time is slowed or stopped.
    const float dt = static_cast<float>(Engine::Time::UnscaledDeltaTime());
    if (_dying) {
        // Also true when no fade is running, so a dying pointer cannot stay active for good.
        if (StepFade(dt) || (!_fading)) {
            _dying = false;
            GetGameObject().SetActive(false);
        }
        if (_isVisible && _pointerRT != nullptr) {
            Place();
        }
        return;
    }
    if (_target == nullptr) {
        return;
    }
    if (_cam != nullptr) {
        _rememberedPosition = _cam->WorldToViewportPoint(_target->Position());
        _rememberedPosition.z = 0.0f;
    }
    const bool onScreen = _viewportBounds.Contains(_rememberedPosition);
    // Only a change of side starts a fade; starting one every frame would keep resetting its
    // progress.
    if (!_onScreen || *_onScreen != onScreen) {
        _onScreen = onScreen;
        if (onScreen) {
            Hide();
        } else {
            Show();
        }
    }
    // StepFade stands first because it has to advance every frame; the flag then tells a finished
    // fade-out from a finished fade-in.
    if (StepFade(dt) && _hideWhenFaded) {
        _isVisible = false;
    }
    // Comes after Show, so the far-off position set there is replaced within the same frame.
    if (_isVisible) {
        Place();
    }
}

void UIElementOffScreenObjectPointer::LateUpdate() {
    // Icon and label stay level while the arrow turns.
    if (_nonRotatingPart != nullptr) {
        // Sets the world rotation to identity, undoing the turn inherited from the pointer, so it
        // has to run after Place.
        _nonRotatingPart->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void UIElementOffScreenObjectPointer::OnDisable() {
    // Without a target, Update does nothing once the object is active again, until AttachTo gives
    // it a new one.
    _target = nullptr;
    _dying = false;
    _fading = false;
}

}  // namespace Veltra::UI
