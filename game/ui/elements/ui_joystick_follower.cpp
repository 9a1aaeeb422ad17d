// The joystick element bound to the touch input.
#include "game/ui/elements/ui_joystick_follower.h"

#include "engine/reactive/subscription_bag.h"
#include "framework/core/managers/managers.h"
#include "framework/modules/input/m_input.h"
#include "game/ui/elements/ui_element_joystick.h"

namespace Veltra::UI {

// Start links three input values to the joystick element: the active flag shows or hides it, the
// start point places it, and the current input offsets the handle. The callbacks hold plain
// pointers to the input manager and the element, so both must outlive the bindings, which
// OnDisable clears.
void UIJoystickFollower::Start() {
    using Brimlet::Modules::Input::MInput;
    MInput* input = Brimlet::Core::ManagersCore::Managers::Resolve<MInput>();
    if (input == nullptr || Joystick == nullptr) {
        LogError("No touch input or joystick element: the joystick is not shown");
        return;
    }
    UIElementJoystick* joystick = Joystick;
    _bindings.Add(input->DynamicJoystickInputActive.Subscribe([input, joystick](bool active) {
        if (active) {
            // The start point is read at this moment, so the joystick appears at the current
            // anchor.
            joystick->ShowJoystick(input->DynamicJoystickInputStartPoint.Value());
        } else {
            joystick->HideJoystick();
        }
    }));
    // The anchor may trail the finger.
    _bindings.Add(input->DynamicJoystickInputStartPoint.Subscribe(
        [joystick](const glm::vec2& anchor) { joystick->SetPosition(anchor); }));
    _bindings.Add(input->CurrentDynamicJoystickInput.Subscribe(
        [joystick](const glm::vec2& offset) { joystick->SetHandle(offset); }));
}

void UIJoystickFollower::OnDisable() {
    _bindings.Clear();
}

}  // namespace Veltra::UI
