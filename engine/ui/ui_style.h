// The UI's type scale and the drop shadow an image can cast: the few values every screen shares.
#pragma once

#include <glm/vec2.hpp>

#include "engine/render/color.h"

namespace Engine {

enum class FontWeight { Regular, Bold };

// Sizes are canvas units (the 1080 x 1920 reference), scaled with the canvas.
struct TextStyle {
    int Size = 36;
    FontWeight Weight = FontWeight::Regular;
};

// Every screen picks its text from these, so that sizes stay few and consistent.
namespace TypeScale {
inline constexpr TextStyle Display{104, FontWeight::Bold};    // round results, big numbers
inline constexpr TextStyle Title{72, FontWeight::Bold};       // window titles
inline constexpr TextStyle Heading{52, FontWeight::Bold};     // panel headings, HUD values
inline constexpr TextStyle Button{48, FontWeight::Bold};      // button labels
inline constexpr TextStyle Body{40, FontWeight::Regular};     // running text
inline constexpr TextStyle Caption{30, FontWeight::Regular};  // small print, hints
}  // namespace TypeScale

// A soft shadow drawn under an image: the same rounded shape, offset and blurred.
struct DropShadow {
    Color Tint = Color::Clear();     // clear: no shadow
    glm::vec2 Offset{0.0f, -10.0f};  // canvas units
    float Blur = 24.0f;              // canvas units
};

// Shadows in two depths, for cards and for buttons resting on them.
namespace Shadows {
inline constexpr DropShadow Card{{0.0f, 0.0f, 0.0f, 0.30f}, {0.0f, -14.0f}, 36.0f};
inline constexpr DropShadow Raised{{0.0f, 0.0f, 0.0f, 0.25f}, {0.0f, -6.0f}, 16.0f};
}  // namespace Shadows

}  // namespace Engine
