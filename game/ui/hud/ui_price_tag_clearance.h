// UIPriceTagClearance: a region's price tag on the map is hidden while it would sit under a piece
// of the HUD (UIMapCover), and cannot be tapped then; it shows again once the map moves it clear.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "framework/utilities/mb_with_log.h"

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

namespace Veltra::UI {

class UIPriceTagClearance final : public Brimlet::Utilities::MBWithLog {
    ENGINE_TYPE(Veltra::UI::UIPriceTagClearance, Brimlet::Utilities::MBWithLog)
public:
    // The tag's picture on the screen; false when the tag has no picture.
    static bool TagScreenRect(const Engine::GameObject& tag, const Engine::Camera& camera,
                              Engine::UIRect& rect);
    // Whether the tag is drawn and takes taps (set by this clearance).
    static bool TagShown(const Engine::GameObject& tag);

protected:
    // After the camera has moved for the frame, before it is drawn.
    void LateUpdate() override;
};

}  // namespace Veltra::UI
