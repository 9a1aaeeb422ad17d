// SafeArea: the part of the screen not covered by notches and rounded corners.
#pragma once

#include <optional>

#include <glm/vec4.hpp>

namespace Engine {

// SDL 2 reports no safe area, so by default it is the whole screen; a device layer (or a test)
// may set the one it knows.
class SafeArea {
public:
    // x, y, width, height in screen pixels, origin lower left.
    static glm::vec4 Get();
    static void Set(std::optional<glm::vec4> area);
};

}  // namespace Engine
