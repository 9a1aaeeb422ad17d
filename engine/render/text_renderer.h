// TextRenderer: a world-space text label, drawn crisp at the screen's scale.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/render/color.h"
#include "engine/render/renderer.h"

namespace Engine {

// The text is set in the default font at `FontSize` world units per line and laid out around
// the pivot (a fraction of the text's box, (0.5, 0.5) for centred). It is rasterised at the
// pixel size it has on screen, so zooming never blurs it.
class TextRenderer final : public Renderer {
    ENGINE_TYPE(Engine::TextRenderer, Renderer)
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float worldUnits) { _fontSize = worldUnits; }
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    glm::vec2 Pivot() const { return _pivot; }
    void SetPivot(glm::vec2 pivot) { _pivot = pivot; }

    void Emit(DrawContext& context) const override;

private:
    std::string _text;
    float _fontSize = 0.5f;
    Color _color = Color::White();
    glm::vec2 _pivot{0.5f, 0.5f};
};

}  // namespace Engine
