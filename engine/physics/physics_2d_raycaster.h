// Physics2DRaycaster: on a camera, finds the 2D colliders under a pointer for the event system.
#pragma once

#include "engine/input/pointer_raycaster.h"
#include "engine/physics/layer_mask.h"

namespace Engine {

// The pointer's ray through the camera crosses the map plane (z = 0); the colliders there on
// the event mask are hits, sorted by the sorting layer and order of a renderer on the same
// object, then by their distance from the camera.
class Physics2DRaycaster final : public PointerRaycaster {
    ENGINE_TYPE(Engine::Physics2DRaycaster, PointerRaycaster)
public:
    LayerMask EventMask() const { return _mask; }
    void SetEventMask(LayerMask mask) { _mask = mask; }

    // Cameras drawn later (higher depth) are on top, so they are asked first.
    int Priority() const override;
    void Raycast(glm::vec2 screenPosition, std::vector<RaycastResult>& results) const override;

private:
    LayerMask _mask = LayerMask::All();
};

}  // namespace Engine
