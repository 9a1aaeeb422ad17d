// UISafeArea: anchors from the safe area.
#include "game/ui/ui_safe_area.h"

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"

namespace Veltra::UI {

// Turns the safe area's pixel rectangle into anchors that are fractions of the screen, which fits
// the panel to that area when its parent spans the whole screen.
void UISafeArea::Awake() {
    _panel = GetGameObject().GetComponent<Engine::RectTransform>();
    Engine::RectTransform* panel = _panel.Get();
    if (panel == nullptr) {
        LogError("Cannot apply safe area - no RectTransform found.");
        // Removes the whole object, not just this component.
        Engine::Object::Destroy(&GetGameObject());
        return;
    }
    _safeAreaRect = Engine::SafeArea::Get();
    const auto w = static_cast<float>(Engine::Screen::Width());
    const auto h = static_cast<float>(Engine::Screen::Height());
    const glm::vec4& a = _safeAreaRect;
    // On a 1000 x 2000 screen, an area at (0, 100) sized 1000 x 1800 gives anchors (0, 0.05) and
    // (1, 0.95).
    panel->AnchorMin = {a.x / w, a.y / h};
    panel->AnchorMax = {(a.x + a.z) / w, (a.y + a.w) / h};
}

}  // namespace Veltra::UI
