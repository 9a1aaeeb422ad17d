// CanvasRaycaster: hits the UI elements of its canvas, ahead of the world's raycasters.
#pragma once

#include "engine/input/pointer_raycaster.h"

namespace Engine {

// Sits beside a Canvas and answers for the graphics whose nearest canvas is that one: pointer
// targets that are drawn, under groups that block the pointer. The topmost drawn element wins.
class CanvasRaycaster final : public PointerRaycaster {
    ENGINE_TYPE(Engine::CanvasRaycaster, PointerRaycaster)
public:
    static constexpr int kPriority = 100;
    int Priority() const override { return kPriority; }
    void Raycast(glm::vec2 screenPosition, std::vector<RaycastResult>& results) const override;

    CanvasRaycaster() = default;
};

}  // namespace Engine
