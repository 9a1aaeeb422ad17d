// UIMapMarkClearance: a city's request bubble and a region's padlock are hidden while they would
// sit under a piece of the HUD (UIMapCover): seen through its translucent plate they read as part
// of the HUD. They show again once the map moves them clear.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class Camera;
}  // namespace Engine

namespace Veltra::Components {
class CAreaUnlock;
class CRequisitionIcon;
}  // namespace Veltra::Components

namespace Veltra::UI {

class UIMapMarkClearance final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIMapMarkClearance, Brimlet::Utilities::MBWithLog)
public:
    // The bubble on the screen at its resting size, whatever its pop animation does with it;
    // false when it has no picture.
    static bool RequestScreenRect(const Components::CRequisitionIcon& icon,
                                  const Engine::Camera& camera, Engine::UIRect& rect);
    static bool RequestShown(const Components::CRequisitionIcon& icon);
    // The padlock on the screen; false when the lock has no padlock picture.
    static bool PadlockScreenRect(const Components::CAreaUnlock& lock, const Engine::Camera& camera,
                                  Engine::UIRect& rect);
    static bool PadlockShown(const Components::CAreaUnlock& lock);

protected:
    // After the camera has moved for the frame, before it is drawn.
    void LateUpdate() override;
};

}  // namespace Veltra::UI
