// UIElementJoystick: draws a joystick where a finger went down, its handle at the finger's
// offset. Its caller decides where and how far; it only draws.
#pragma once

#include <glm/vec2.hpp>

#include "framework/utilities/mb_with_log.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace Veltra::UI {

class UIElementJoystick final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIElementJoystick, Brimlet::Utilities::MBWithLog)
public:
    // Parts, set where the joystick is built.
    Engine::GameObject* _joystickObject = nullptr;
    Engine::RectTransform* _wholeJoystickRT = nullptr;
    Engine::RectTransform* _joystickHandleRT = nullptr;
    Engine::RectTransform* _handleZone = nullptr;

    void ShowJoystick(glm::vec2 position);
    void HideJoystick();
    // A screen point in pixels.
    void SetPosition(glm::vec2 position);
    // -1..1 per axis; half the handle zone's height scales both axes.
    void SetHandle(glm::vec2 normalizedOffset);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    // The parent of the joystick's rectangle, once the parts are set.
    void FindParent();
    Engine::RectTransform* _parentRT = nullptr;
};

}  // namespace Veltra::UI
