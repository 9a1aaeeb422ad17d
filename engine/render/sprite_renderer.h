// SpriteRenderer: draws a sprite, or a filled polygon shape, tinted, at its object's transform.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/color.h"
#include "engine/render/renderer.h"

namespace Engine {

class Sprite;

// A sprite is drawn at its own size (pixels over pixels per unit) around its pivot; a shape is
// an outline in local units. Setting one clears the other. Either is scaled, rotated and placed
// by the transform; the colour is the tint times the material's "_Color".
class SpriteRenderer final : public Renderer {
    ENGINE_TYPE(Engine::SpriteRenderer, Renderer)
public:
    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);

    // A simple polygon (either winding); false, and no shape, if it cannot be triangulated.
    bool SetShape(std::span<const glm::vec2> outline);
    const std::vector<glm::vec2>& Shape() const { return _shape; }
    void ClearShape();

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    bool FlipX() const { return _flipX; }
    bool FlipY() const { return _flipY; }
    void SetFlip(bool x, bool y) {
        _flipX = x;
        _flipY = y;
    }

    void Emit(DrawContext& context) const override;

private:
    std::shared_ptr<const Sprite> _sprite;
    std::vector<glm::vec2> _shape;
    std::vector<uint32_t> _triangles;
    Color _color = Color::White();
    bool _flipX = false;
    bool _flipY = false;
};

}  // namespace Engine
