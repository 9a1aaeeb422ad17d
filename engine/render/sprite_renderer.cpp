// SpriteRenderer geometry: a textured quad, a triangulated fill or a glowing line.
#include "engine/render/sprite_renderer.h"

#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/render/detail/geometry.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"
#include "engine/render/polygon.h"
#include "engine/render/sprite.h"

namespace Engine {

// Holds one picture at a time, a sprite, a filled outline or a glowing line, and emits it as
// triangles in pixel coordinates. Setting one successfully drops the others, while a null sprite
// leaves a shape in place. Shapes are stored in local space and transformed on each Emit, so
// moving the object needs no new setup.
void SpriteRenderer::SetSprite(std::shared_ptr<const Sprite> sprite) {
    _sprite = std::move(sprite);
    if (_sprite != nullptr) {
        ClearShape();
    }
}

bool SpriteRenderer::SetShape(std::span<const glm::vec2> outline) {
    std::vector<uint32_t> triangles;
    // Triangulates into a local list first. On failure any former shape is removed, but a sprite
    // that was set stays.
    if (!Polygon::Triangulate(outline, triangles)) {
        ClearShape();
        return false;
    }
    // The triangles are indices into these points, so the two must be replaced together.
    _shape.assign(outline.begin(), outline.end());
    _triangles = std::move(triangles);
    _line = false;
    _sprite = nullptr;
    return true;
}

bool SpriteRenderer::SetLineShape(std::span<const glm::vec2> points, bool closed,
                                  LineShapeStyle style) {
    if (points.size() < 2) {
        ClearShape();
        return false;
    }
    _shape.assign(points.begin(), points.end());
    _triangles.clear();
    _line = true;
    // Closing two points would only retrace the same segment, so that takes at least three.
    _closed = closed && points.size() >= 3;
    _lineStyle = style;
    _sprite = nullptr;
    return true;
}

void SpriteRenderer::ClearShape() {
    _shape.clear();
    _triangles.clear();
    _line = false;
    _closed = false;
}

void SpriteRenderer::Emit(DrawContext& context) const {
    const Transform& transform = GetTransform();
    const glm::mat4 toWorld = transform.LocalToWorldMatrix();
    // Depth is taken once, at the transform's position, so the whole picture is shaded as one
    // distance.
    const float depth = context.Depth(transform.Position());
    const Color tint = SharedMaterial()->Tint();
    const Rgba8 color = context.Shade(_color * tint, depth);
    // Lines are handled before the alpha test below because their glow has its own colour and can
    // show while the core is fully transparent.
    if (_line) {
        EmitLine(context, toWorld, color, context.Shade(_lineStyle.Glow * tint, depth));
        return;
    }
    // Hidden by its colour or faded out by its material: the picture is as without it.
    if (color.a == 0) {
        return;
    }
    if (_sprite != nullptr) {
        EmitSprite(context, toWorld, color);
        return;
    }
    if (_shape.empty()) {
        return;
    }
    // A buffer borrowed from the context, which may still hold another shape's points. Filling it
    // in the order of `_shape` keeps the triangle indices valid.
    std::vector<glm::vec2>& pixels = context.ScratchPoints();
    pixels.clear();
    for (const glm::vec2& p : _shape) {
        pixels.push_back(context.ToPixels(glm::vec3(toWorld * glm::vec4(p, 0.0f, 1.0f))));
    }
    detail::EmitFilledPolygon(context, pixels, _triangles, color);
}

void SpriteRenderer::EmitSprite(DrawContext& context, const glm::mat4& toWorld, Rgba8 color) const {
    SDL_Texture* texture = context.TextureFor(*_sprite);
    if (texture == nullptr) {
        return;
    }
    const glm::vec2 size = _sprite->Size();
    // Places the pivot at the local origin: size (2, 1) with pivot (0.5, 0.5) spans (-1, -0.5) to
    // (1, 0.5).
    const glm::vec2 min = -_sprite->Pivot() * size;
    const glm::vec2 max = min + size;
    const glm::vec2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    // Texture rows run top down.
    const float u0 = _flipX ? 1.0f : 0.0f;
    // Flipping swaps texture coordinates rather than corners, so the quad keeps its place and
    // winding even with an off-centre pivot.
    const float u1 = 1.0f - u0;
    const float vBottom = _flipY ? 0.0f : 1.0f;
    const float vTop = 1.0f - vBottom;
    // Same order as the corners, counter-clockwise from the lower left; the two arrays must stay
    // in step.
    const glm::vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    DrawList& list = context.List();
    list.SetTexture(texture);
    // Read before any vertex is added, since the quad's indices count from here.
    const uint32_t base = list.NextVertex();
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 world(toWorld * glm::vec4(corners[i], 0.0f, 1.0f));
        list.AddVertex(context.ToPixels(world), color, uvs[i]);
    }
    list.AddQuad(base, base + 1, base + 2, base + 3);
}

void SpriteRenderer::EmitLine(DrawContext& context, const glm::mat4& toWorld, Rgba8 core,
                              Rgba8 glow) const {
    // Either colour alone is enough to draw; only when both are transparent is the work skipped.
    if (core.a == 0 && glow.a == 0) {
        return;
    }
    std::vector<glm::vec2>& pixels = context.ScratchPoints();
    pixels.clear();
    for (const glm::vec2& p : _shape) {
        pixels.push_back(context.ToPixels(glm::vec3(toWorld * glm::vec4(p, 0.0f, 1.0f))));
    }
    // Widths follow the transform's scale, taken as uniform in the map's plane.
    const float scale = glm::length(glm::vec3(toWorld[0])) * context.PixelsPerUnit();
    detail::GlowLine line;
    line.CoreWidth = _lineStyle.CoreWidth * scale;
    line.GlowWidth = _lineStyle.GlowWidth * scale;
    line.Closed = _closed;
    detail::EmitGlowLine(context, pixels, line, core, glow);
}

}  // namespace Engine
