// LineRenderer geometry: soft-edged solid lines, or textured quads cut at every tile boundary.
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/render/detail/geometry.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace Engine {
namespace {
// The device has no texture wrapping, so each repetition is its own quad; this bounds them.
constexpr int kMaxTiles = 4096;
}  // namespace

// Emit brings the points into world space and measures the length up to each one. It then hands a
// solid line to the polyline helper, or a textured one to EmitTextured, which cuts it into quads.
// Both ways blend width and colour by the fraction of the total length covered. The working
// vectors are borrowed from the context and refilled on each call.
void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line; points added by growing start at the origin.
    _positions.resize(static_cast<size_t>(std::max(count, 0)), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    // at() throws when the index is out of range, and a negative index turns into a huge one and
    // throws too.
    _positions.at(static_cast<size_t>(index)) = position;
}

void LineRenderer::SetPositions(std::span<const glm::vec3> positions) {
    _positions.assign(positions.begin(), positions.end());
}

glm::vec3 LineRenderer::SortPoint() const {
    // Without points the object's own position stands in, which also avoids dividing by zero
    // below.
    if (_positions.empty()) {
        return GetTransform().Position();
    }
    glm::vec3 sum(0.0f);
    for (const glm::vec3& p : _positions) {
        sum += p;
    }
    const glm::vec3 centre = sum / static_cast<float>(_positions.size());
    return _useWorldSpace ? centre : GetTransform().TransformPoint(centre);
}

void LineRenderer::Emit(DrawContext& context) const {
    if (_positions.size() < 2) {
        return;
    }
    std::vector<glm::vec3>& world = context.ScratchWorld();
    world.clear();
    for (const glm::vec3& p : _positions) {
        world.push_back(_useWorldSpace ? p : GetTransform().TransformPoint(p));
    }
    // Cumulative length, for widths, colours and texture coordinates.
    std::vector<float>& distances = context.ScratchFloats();
    // Starting with 0 gives every point its own entry: segments of length 3 and 4 give 0, 3, 7,
    // and the last entry is the total.
    distances.assign(1, 0.0f);
    for (size_t i = 1; i < world.size(); ++i) {
        distances.push_back(distances.back() + glm::length(world[i] - world[i - 1]));
    }
    if (SharedMaterial()->MainTexture() != nullptr) {
        EmitTextured(context, world, distances);
        return;
    }
    const float total = distances.back();
    const Color tint = SharedMaterial()->Tint();
    std::vector<glm::vec2>& pixels = context.ScratchPoints();
    std::vector<Rgba8>& colors = context.ScratchColors();
    pixels.clear();
    colors.clear();
    std::vector<float>& widths = context.ScratchWidths();
    widths.clear();
    for (size_t i = 0; i < world.size(); ++i) {
        // When all points coincide the total is 0, and t stays 0 instead of becoming NaN. Halfway
        // along a line from width 0.1 to 0.3, t is 0.5 and the width 0.2 before scaling to pixels.
        const float t = total > 0.0f ? distances[i] / total : 0.0f;
        pixels.push_back(context.ToPixels(world[i]));
        colors.push_back(
            context.Shade(Color::Lerp(_startColor, _endColor, t) * tint, context.Depth(world[i])));
        widths.push_back((_startWidth + (_endWidth - _startWidth) * t) * context.PixelsPerUnit());
    }
    // The closing piece of a loop is not part of the total, so t already reaches 1 at the last
    // point.
    detail::EmitPolyline(context, pixels, widths, colors, _loop);
}

void LineRenderer::EmitTextured(DrawContext& context, std::span<const glm::vec3> world,
                                std::span<const float> distances) const {
    const Material& material = *SharedMaterial();
    SDL_Texture* texture = context.TextureFor(*material.MainTexture());
    if (texture == nullptr) {
        return;
    }
    const float total = distances.back();
    const glm::vec2 scale = material.MainTextureScale();
    const float offset = material.MainTextureOffset().x;
    const bool mirrored = scale.x < 0.0f;
    const float rate = std::abs(scale.x);
    const auto uAt = [&](float distance) {
        const float along = _textureMode == LineTextureMode::Tile
                                ? distance
                                : (total > 0.0f ? distance / total : 0.0f);
        return along * rate + (mirrored ? -offset : offset);
    };
    const auto widthAt = [&](float distance) {
        const float t = total > 0.0f ? distance / total : 0.0f;
        return (_startWidth + (_endWidth - _startWidth) * t) * context.PixelsPerUnit();
    };
    const Color tint = material.Tint();
    const auto colorAt = [&](float distance, const glm::vec3& p) {
        const float t = total > 0.0f ? distance / total : 0.0f;
        return context.Shade(Color::Lerp(_startColor, _endColor, t) * tint, context.Depth(p));
    };

    DrawList& list = context.List();
    list.SetTexture(texture);
    int tiles = 0;
    // Reaching kMaxTiles ends the inner loop and this one, so the rest of the line is not drawn.
    for (size_t i = 0; i + 1 < world.size() && tiles < kMaxTiles; ++i) {
        const glm::vec2 a = context.ToPixels(world[i]);
        const glm::vec2 b = context.ToPixels(world[i + 1]);
        const glm::vec2 d = b - a;
        const float length = glm::length(d);
        // Points that fall on the same pixel position give no direction to divide by; their length
        // still counts in distances.
        if (length < 1e-6f) {
            continue;
        }
        const glm::vec2 normal(d.y / length, -d.x / length);
        const float ua = uAt(distances[i]);
        const float ub = uAt(distances[i + 1]);
        float s = ua;
        // From 0.5 to 2.25 this makes three quads, with u running 0.5 to 1, 0 to 1 and 0 to 0.25.
        // The body runs once even when ub equals ua, as with a scale of 0, giving one quad of
        // constant u.
        do {
            const float tile = std::floor(s);
            const float next = ub > ua ? std::min(tile + 1.0f, ub) : ub;
            const float t0 = ub > ua ? (s - ua) / (ub - ua) : 0.0f;
            const float t1 = ub > ua ? (next - ua) / (ub - ua) : 1.0f;
            float u0 = s - tile;
            // Measured from the tile's start, so a quad ending on a boundary gets 1; taking the
            // fraction of next would give 0.
            float u1 = ub > ua ? next - tile : u0;
            if (mirrored) {
                u0 = 1.0f - u0;
                u1 = 1.0f - u1;
            }
            // The same fractions cut length, world position and pixel position, so adjoining quads
            // of a segment meet with equal width and colour.
            const float dist0 = distances[i] + (distances[i + 1] - distances[i]) * t0;
            const float dist1 = distances[i] + (distances[i + 1] - distances[i]) * t1;
            const glm::vec3 w0 = world[i] + (world[i + 1] - world[i]) * t0;
            const glm::vec3 w1 = world[i] + (world[i + 1] - world[i]) * t1;
            const glm::vec2 p0 = a + d * t0;
            const glm::vec2 p1 = a + d * t1;
            const glm::vec2 h0 = normal * (widthAt(dist0) * 0.5f);
            const glm::vec2 h1 = normal * (widthAt(dist1) * 0.5f);
            const Rgba8 c0 = colorAt(dist0, w0);
            const Rgba8 c1 = colorAt(dist1, w1);
            const uint32_t base = list.NextVertex();
            list.AddVertex(p0 + h0, c0, {u0, 0.0f});
            list.AddVertex(p1 + h1, c1, {u1, 0.0f});
            list.AddVertex(p1 - h1, c1, {u1, 1.0f});
            list.AddVertex(p0 - h0, c0, {u0, 1.0f});
            list.AddQuad(base, base + 1, base + 2, base + 3);
            s = next;
        } while (s < ub && ++tiles < kMaxTiles);
    }
}

}  // namespace Engine
