// CanvasScaler: scales a root canvas so that a layout made for a reference resolution fits.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace Engine {

class CanvasScaler final : public Component {
    ENGINE_TYPE(Engine::CanvasScaler, Component)
public:
    glm::vec2 ReferenceResolution{1080.0f, 1920.0f};
    // 0 matches the width, 1 the height, in between a logarithmic blend of the two.
    float MatchWidthOrHeight = 0.0f;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;

    CanvasScaler() = default;
};

}  // namespace Engine
