// World point to placement-area coordinates.
#include "game/ui/popups/world_point_placement.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace Veltra::UI {

// Turns a world point into a popup pivot's anchored position by multiplying the camera's viewport
// point by the parent's size in canvas units, a size the first function measures for the second.
glm::vec2 PlacementAreaSize(const Engine::RectTransform& pivot) {
    const Engine::Transform* parent = pivot.GetTransform().Parent();
    const Engine::RectTransform* area =
        parent != nullptr ? parent->GetGameObject().GetComponent<Engine::RectTransform>() : nullptr;
    if (area == nullptr) {
        return {0.0f, 0.0f};
    }
    const float scale = area->ScaleFactor();
    // A 1920-pixel wide area at scale 2 gives 960 units; a scale of zero or less counts as 1.
    return area->ScreenRect().Size() / (scale > 0.0f ? scale : 1.0f);
}

void PlaceOnWorldPoint(Engine::RectTransform& pivot, glm::vec2 areaSize,
                       const Engine::Camera* camera, glm::vec3 world) {
    if (camera == nullptr) {
        return;
    }
    const glm::vec3 viewport = camera->WorldToViewportPoint(world);
    pivot.AnchoredPosition = {viewport.x * areaSize.x, viewport.y * areaSize.y};
}

}  // namespace Veltra::UI
