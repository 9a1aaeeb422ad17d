// PointerRaycaster: a component that finds what lies under a pointer, for the event system.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/input/pointer_event_data.h"

namespace Engine {

// Raycasters of higher priority are asked first and their hits win (a UI canvas above the
// world); within one priority hits are ordered by sorting layer, sorting order, then distance.
class PointerRaycaster : public Behaviour {
    ENGINE_TYPE(Engine::PointerRaycaster, Behaviour)
public:
    virtual int Priority() const { return 0; }
    // Appends every hit at `screenPosition`.
    virtual void Raycast(glm::vec2 screenPosition, std::vector<RaycastResult>& results) const = 0;

    static const std::vector<PointerRaycaster*>& AllEnabled();
    ~PointerRaycaster() override;

protected:
    PointerRaycaster() = default;
    void OnEnable() final;
    void OnDisable() final;

private:
    bool _listed = false;
};

}  // namespace Engine
