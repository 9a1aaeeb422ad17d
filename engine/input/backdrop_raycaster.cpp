// BackdropRaycaster.
#include "engine/input/backdrop_raycaster.h"

#include <limits>

namespace Engine {

// Adds a hit on its own object for every screen position, at the largest float distance, so no
// finite hit can lie farther away.
void BackdropRaycaster::Raycast(glm::vec2 screenPosition,
                                std::vector<RaycastResult>& results) const {
    RaycastResult hit;
    hit.Object = &GetGameObject();
    hit.Module = this;
    hit.WorldPosition = {screenPosition.x, screenPosition.y, 0.0f};
    hit.Distance = std::numeric_limits<float>::max();
    results.push_back(hit);
}

}  // namespace Engine
