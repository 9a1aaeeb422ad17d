// Floating joystick view.
#include "game/ui/elements/ui_element_joystick.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"

namespace Veltra::UI {

// Turns the points and offsets its caller supplies into anchored positions for the joystick's
// rectangles. ShowJoystick activates the object and places it through SetPosition, which relies on
// the parent rectangle cached by FindParent. OnEnable starts from the hidden state, and SetHandle
// moves the handle alone.
void UIElementJoystick::Awake() {
    FindParent();
}

void UIElementJoystick::FindParent() {
    // Repeats until a parent is found, so parts assigned after Awake are still picked up by the
    // next SetPosition.
    if (_parentRT == nullptr && _wholeJoystickRT != nullptr) {
        if (Engine::Transform* parent = _wholeJoystickRT->GetTransform().Parent()) {
            _parentRT = parent->GetGameObject().GetComponent<Engine::RectTransform>();
        }
    }
}

void UIElementJoystick::OnEnable() {
    HideJoystick();
}

void UIElementJoystick::ShowJoystick(glm::vec2 position) {
    if (_joystickObject != nullptr) {
        _joystickObject->SetActive(true);
    }
    SetPosition(position);
}

void UIElementJoystick::HideJoystick() {
    if (_joystickObject != nullptr) {
        _joystickObject->SetActive(false);
    }
}

void UIElementJoystick::SetPosition(glm::vec2 position) {
    FindParent();
    if (_wholeJoystickRT == nullptr || _parentRT == nullptr) {
        return;
    }
    // Brings the parent's pixel size back to canvas units; a scale of zero or less counts as 1, so
    // the division stays defined.
    const float scale = _parentRT->ScaleFactor() > 0.0f ? _parentRT->ScaleFactor() : 1.0f;
    const glm::vec2 parentSize = _parentRT->ScreenRect().Size() / scale;
    const glm::vec2 screen{static_cast<float>(std::max(Engine::Screen::Width(), 1)),
                           static_cast<float>(std::max(Engine::Screen::Height(), 1))};
    // On a 540 x 960 screen with a 1080 x 1920 parent, the point (270, 480) becomes (540, 960).
    _wholeJoystickRT->AnchoredPosition = position / screen * parentSize;
}

void UIElementJoystick::SetHandle(glm::vec2 normalizedOffset) {
    if (_joystickHandleRT == nullptr || _handleZone == nullptr) {
        return;
    }
    const float h = _handleZone->SizeDelta.y * 0.5f;
    // The handle is anchored at the zone's centre, so its anchored position is its offset.
    _joystickHandleRT->AnchoredPosition = normalizedOffset * h;
}

}  // namespace Veltra::UI
