// BackdropRaycaster: hits its own object at every screen point, after every other raycaster,
// so that a pointer that finds nothing else lands on it (an input catcher behind a map).
#pragma once

#include <climits>

#include "engine/input/pointer_raycaster.h"

namespace Engine {

class BackdropRaycaster final : public PointerRaycaster {
    ENGINE_TYPE(Engine::BackdropRaycaster, PointerRaycaster)
public:
    int Priority() const override { return INT_MIN; }
    void Raycast(glm::vec2 screenPosition, std::vector<RaycastResult>& results) const override;
};

}  // namespace Engine
