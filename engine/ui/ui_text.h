// UIText: a text label drawn in its rectangle.
#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_style.h"

namespace Engine {

enum class TextAlignment { Left, Center, Right };

class UIText final : public Graphic {
    ENGINE_TYPE(Engine::UIText, Graphic)
public:
    std::string Text;
    int FontSize = 36;  // canvas units
    TextAlignment Alignment = TextAlignment::Center;
    FontWeight Weight = FontWeight::Regular;
    // Drawn first, offset by ShadowOffset canvas units; clear: none. Keeps light text readable
    // over the map.
    Color ShadowTint = Color::Clear();
    glm::vec2 ShadowOffset{0.0f, -4.0f};

    void SetStyle(TextStyle style) {
        FontSize = style.Size;
        Weight = style.Weight;
    }

    UIText() { RaycastTarget = false; }
};

}  // namespace Engine
