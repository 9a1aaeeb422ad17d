// UIText: a text label drawn in its rectangle.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace Engine {

enum class TextAlignment { Left, Center, Right };

class UIText final : public Graphic {
    ENGINE_TYPE(Engine::UIText, Graphic)
public:
    std::string Text;
    int FontSize = 36;  // canvas units
    TextAlignment Alignment = TextAlignment::Center;

    UIText() { RaycastTarget = false; }
};

}  // namespace Engine
