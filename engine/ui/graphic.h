// Graphic: the base of drawn UI elements (images, text) with a colour and pointer targeting.
#pragma once

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace Engine {

class Graphic : public Behaviour {
    ENGINE_TYPE(Engine::Graphic, Behaviour)
public:
    Color Tint = Color::White();
    // Whether pointers over the element hit it (and stop there).
    bool RaycastTarget = true;

protected:
    Graphic() = default;
};

}  // namespace Engine
