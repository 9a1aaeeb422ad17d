// Anti-aliased fills and strokes in device pixels, shared by the renderers.
#pragma once

#include <cstdint>
#include <span>

#include <glm/vec2.hpp>

#include "engine/render/image.h"

namespace Engine {
class DrawContext;
}

namespace Engine::detail {

// A filled outline (device pixels) with its triangulation, and a one-pixel soft edge outside.
void EmitFilledPolygon(DrawContext& context, std::span<const glm::vec2> outline,
                       std::span<const uint32_t> triangles, Rgba8 color);

// A polyline, one width (pixels) and colour per point, with soft edges along its sides. A
// closed one also joins its last point to its first, mitred like every other corner.
void EmitPolyline(DrawContext& context, std::span<const glm::vec2> points,
                  std::span<const float> widths, std::span<const Rgba8> colors,
                  bool closed = false);

}  // namespace Engine::detail
