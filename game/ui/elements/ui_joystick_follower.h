// UIJoystickFollower: shows the floating joystick element while the touch input's floating
// joystick is held, under the finger's anchor, with its handle at the input's offset.
#pragma once

#include "engine/reactive/subscription_bag.h"
#include "framework/utilities/mb_with_log.h"

namespace Veltra::UI {

class UIElementJoystick;

class UIJoystickFollower final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIJoystickFollower, Brimlet::Utilities::MBWithLog)
public:
    UIElementJoystick* Joystick = nullptr;  // set where the joystick is built

protected:
    void Start() override;
    void OnDisable() override;

private:
    Engine::SubscriptionBag _bindings;
};

}  // namespace Veltra::UI
