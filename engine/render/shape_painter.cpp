// Vector shapes rasterised by signed distance.
#include "engine/render/shape_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/render/polygon.h"

namespace Engine {
namespace {

// Paints shapes by measuring each pixel centre's signed distance to the shape, negative inside.
// Each Fill or Stroke method gives Paint a bounding box and a distance function; Paint turns
// distance into coverage and Blend mixes the colour into the image. Shapes painted later go over
// earlier ones.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    // The nearest point's place along the segment, clamped to its ends. For a segment from (0, 0)
    // to (10, 0) and p at (13, 4), 1.3 becomes 1 and the distance is 5. A zero-length segment uses
    // its start point, avoiding a division by zero.
    const float t =
        lengthSquared > 0.0f ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

float OutlineDistance(std::span<const glm::vec2> outline, glm::vec2 p) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0, n = outline.size(); i < n; ++i) {
        // The modulo joins the last point to the first, so outlines are treated as closed.
        best = std::min(best, SegmentDistance(p, outline[i], outline[(i + 1) % n]));
    }
    return best;
}

void Bounds(std::span<const glm::vec2> outline, glm::vec2& min, glm::vec2& max) {
    // Starting inverted lets the first point replace both bounds.
    min = glm::vec2(std::numeric_limits<float>::max());
    max = glm::vec2(std::numeric_limits<float>::lowest());
    for (const glm::vec2& p : outline) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

}  // namespace

ShapePainter::ShapePainter(int width, int height, Color background)
    : _image(width, height,
             {Color::ToByte(background.r), Color::ToByte(background.g), Color::ToByte(background.b),
              Color::ToByte(background.a)}) {}

template <class Distance>
void ShapePainter::Paint(glm::vec2 min, glm::vec2 max, Color color, Distance distance) {
    // The extra pixel takes in the smoothed edge outside the box. Limiting to the image means a
    // shape wholly outside it leaves the loops empty.
    const int x0 = std::max(0, static_cast<int>(std::floor(min.x - 1.0f)));
    const int y0 = std::max(0, static_cast<int>(std::floor(min.y - 1.0f)));
    const int x1 = std::min(Width() - 1, static_cast<int>(std::ceil(max.x + 1.0f)));
    const int y1 = std::min(Height() - 1, static_cast<int>(std::ceil(max.y + 1.0f)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d = distance(glm::vec2(x + 0.5f, y + 0.5f));
            // Coverage falls from 1 to 0 as the distance goes from -0.5 to 0.5: a centre exactly
            // on the edge gets 0.5, and one 0.2 outside gets 0.3.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0.0f) {
                Blend(x, y, color, coverage);
            }
        }
    }
}

void ShapePainter::Blend(int x, int y, Color color, float coverage) {
    // Byte to channel, the same values as dividing by 255 each time, without the divisions.
    static const std::array<float, 256> kChannel = [] {
        std::array<float, 256> table{};
        for (int i = 0; i < 256; ++i) {
            table[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
        }
        return table;
    }();
    // Image rows run top down, so y 0 is the last row.
    Rgba8& dst = _image.At(x, Height() - 1 - y);
    const float srcA = color.a * coverage;
    if (srcA == 1.0f) {
        // Opaque: what the mix below gives, exactly.
        dst = {Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b), 255};
        return;
    }
    const float dstA = kChannel[dst.a];
    const float outA = srcA + dstA * (1.0f - srcA);
    // Nothing is visible in either colour, and the mix below would divide by zero.
    if (outA <= 0.0f) {
        return;
    }
    const auto mix = [&](float src, uint8_t d) {
        // Colours are stored without alpha multiplied in, hence the division. Over a fully
        // transparent pixel the source colour comes through unchanged and only alpha carries the
        // coverage; half-covered white over opaque black gives 0.5 grey.
        return Color::ToByte((src * srcA + kChannel[d] * dstA * (1.0f - srcA)) / outA);
    };
    dst = {mix(color.r, dst.r), mix(color.g, dst.g), mix(color.b, dst.b), Color::ToByte(outA)};
}

void ShapePainter::FillCircle(glm::vec2 centre, float radius, Color color) {
    Paint(centre - radius, centre + radius, color,
          [=](glm::vec2 p) { return glm::length(p - centre) - radius; });
}

void ShapePainter::StrokeCircle(glm::vec2 centre, float radius, float width, Color color) {
    // The stroke is centred on the circle, so half its width lies outside the radius.
    const float reach = radius + width * 0.5f;
    Paint(centre - reach, centre + reach, color,
          [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - width * 0.5f; });
}

void ShapePainter::FillPolygon(std::span<const glm::vec2> outline, Color color) {
    if (outline.size() < 3) {
        return;
    }
    glm::vec2 min, max;
    Bounds(outline, min, max);
    // The distance to the outline has no sign of its own; the containment test makes it negative
    // inside. The span is only viewed, so the points must stay alive during the call.
    Paint(min, max, color, [outline](glm::vec2 p) {
        const float d = OutlineDistance(outline, p);
        return Polygon::Contains(outline, p) ? -d : d;
    });
}

void ShapePainter::StrokePolygon(std::span<const glm::vec2> outline, float width, Color color) {
    if (outline.size() < 2) {
        return;
    }
    glm::vec2 min, max;
    Bounds(outline, min, max);
    Paint(min - width, max + width, color,
          [=](glm::vec2 p) { return OutlineDistance(outline, p) - width * 0.5f; });
}

void ShapePainter::FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, Color color) {
    const glm::vec2 centre = (min + max) * 0.5f;
    const glm::vec2 half = (max - min) * 0.5f;
    // A radius above half the shorter side would make the corners overlap. Needs min no greater
    // than max on both axes, since std::clamp requires an ordered range.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    Paint(min, max, color, [=](glm::vec2 p) {
        // Folds the point into one quadrant and measures from the corner arc's centre. With half
        // size (10, 5) and radius 2, an offset of (10, 0) gives q (2, -3) and distance 0, on the
        // edge; the centre gives -5.
        const glm::vec2 q = glm::abs(p - centre) - half + radius;
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) -
               radius;
    });
}

void ShapePainter::FillCapsule(glm::vec2 a, glm::vec2 b, float width, Color color) {
    const float h = width * 0.5f;
    // Distance to a segment is constant around its ends, which makes them round; equal end points
    // paint a disc of diameter `width`.
    Paint(glm::min(a, b) - h, glm::max(a, b) + h, color,
          [=](glm::vec2 p) { return SegmentDistance(p, a, b) - h; });
}

}  // namespace Engine
