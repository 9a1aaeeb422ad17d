// TextRenderer geometry.
#include "engine/render/text_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"

namespace Engine {

// Draws the label as one textured quad. The font size, the transform's y scale and the context's
// pixels per unit give the height on screen; the context supplies a texture of the text at that
// size, and the quad is sized back from the texture's pixels into world units. Its corners are
// then turned, placed, converted to pixels and added to the context's draw list.
void TextRenderer::Emit(DrawContext& context) const {
    if (_text.empty() || _fontSize <= 0.0f) {
        return;
    }
    const Transform& transform = GetTransform();
    const glm::vec3 scale = transform.LossyScale();
    const float pixelSize = _fontSize * std::abs(scale.y) * context.PixelsPerUnit();
    if (pixelSize < 2.0f) {
        return;  // too small to read
    }
    // The raster size stops at 512 pixels; larger text stretches the 512 texture through the last
    // factor of `perPixel`, so 1024 wanted pixels give a factor of 2.
    const int size = std::min(static_cast<int>(std::lround(pixelSize)), 512);
    const TextTexture text = context.TextFor(_text, size);
    if (text.Texture == nullptr) {
        return;
    }
    const glm::vec3 position = transform.Position();
    const Rgba8 color = context.Shade(_color * SharedMaterial()->Tint(), context.Depth(position));
    // The quad is sized in world units from the texture's pixels, then rotated and placed.
    const float perPixel = 1.0f / context.PixelsPerUnit() * (pixelSize / static_cast<float>(size));
    const glm::vec2 extent = glm::vec2(text.Width, text.Height) * perPixel;
    // Puts the pivot at the local origin: (0.5, 0.5) on a 4 by 2 box gives a minimum of (-2, -1).
    const glm::vec2 min = -_pivot * extent;
    const glm::vec2 max = min + extent;
    const glm::quat rotation = transform.Rotation();
    const glm::vec2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    // V runs against local y, as the texture's first row is the top of the text.
    const glm::vec2 uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    DrawList& list = context.List();
    list.SetTexture(text.Texture);
    const uint32_t base = list.NextVertex();
    glm::vec2 pixels[4];
    for (int i = 0; i < 4; ++i) {
        pixels[i] = context.ToPixels(position + rotation * glm::vec3(corners[i], 0.0f));
    }
    // Moving the whole quad onto the pixel grid keeps glyph edges sharp.
    const glm::vec2 snap = glm::vec2(std::round(pixels[3].x), std::round(pixels[3].y)) - pixels[3];
    for (int i = 0; i < 4; ++i) {
        list.AddVertex(pixels[i] + snap, color, uvs[i]);
    }
    list.AddQuad(base, base + 1, base + 2, base + 3);
}

}  // namespace Engine
