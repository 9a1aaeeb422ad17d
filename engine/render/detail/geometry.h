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

// A line drawn like a distance-field line: a core of `CoreWidth` pixels in `core` with a
// one-pixel soft edge, then on each side a glow that starts in `glow` and fades to nothing over
// `GlowWidth` pixels, by the square of the distance left (straight when narrow). Open ends are
// rounded off, the profile running on round the end point, so lines meeting at a point join without
// spikes or seams.
struct GlowLine {
    float CoreWidth = 1.0f;
    float GlowWidth = 0.0f;
    bool Closed = false;
};
void EmitGlowLine(DrawContext& context, std::span<const glm::vec2> points, const GlowLine& line,
                  Rgba8 core, Rgba8 glow);

}  // namespace Engine::detail
