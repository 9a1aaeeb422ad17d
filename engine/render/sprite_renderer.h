// SpriteRenderer: draws a sprite, a filled polygon shape or a glowing line shape, tinted, at its
// object's transform.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/render/color.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace Engine {

class Sprite;

// How a line shape is drawn, widths in local units: a core in the renderer's colour with a crisp
// edge, and on each side a glow that starts in `Glow` at the core's edge and fades to nothing
// over `GlowWidth`, the look of a distance-field line. Open ends are rounded off.
struct LineShapeStyle {
    float CoreWidth = 0.05f;
    float GlowWidth = 0.0f;
    Color Glow{1.0f, 1.0f, 1.0f, 0.5f};  // times the material's tint, as the core
};

// A sprite is drawn at its own size (pixels over pixels per unit) around its pivot; a shape is
// an outline in local units, filled, or drawn as a line along it. Setting one clears the
// others. Each is scaled, rotated and placed by the transform; the colour is the tint times the
// material's tint (its "_Color", faded by its fade-out property).
class SpriteRenderer final : public Renderer {
    ENGINE_TYPE(Engine::SpriteRenderer, Renderer)
public:
    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);

    // A simple polygon (either winding); false, and no shape, if it cannot be triangulated.
    bool SetShape(std::span<const glm::vec2> outline);
    // A line through the points (closed: back to the first); false, and no shape, for fewer
    // than two points.
    bool SetLineShape(std::span<const glm::vec2> points, bool closed, LineShapeStyle style);
    bool IsLineShape() const { return _line; }
    bool LineShapeClosed() const { return _closed; }
    const LineShapeStyle& GetLineShapeStyle() const { return _lineStyle; }
    // The filled outline, or the line's points.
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
    void EmitSprite(DrawContext& context, const glm::mat4& toWorld, Rgba8 color) const;
    void EmitLine(DrawContext& context, const glm::mat4& toWorld, Rgba8 core, Rgba8 glow) const;

    std::shared_ptr<const Sprite> _sprite;
    std::vector<glm::vec2> _shape;
    std::vector<uint32_t> _triangles;
    LineShapeStyle _lineStyle;
    bool _line = false;
    bool _closed = false;
    Color _color = Color::White();
    bool _flipX = false;
    bool _flipY = false;
};

}  // namespace Engine
