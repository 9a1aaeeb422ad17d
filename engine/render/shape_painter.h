// ShapePainter: draws anti-aliased vector shapes into an Image, for sprites made at start-up.
#pragma once

#include <span>

#include <glm/vec2.hpp>

#include "engine/render/color.h"
#include "engine/render/image.h"

namespace Engine {

// Coordinates are pixels with the origin at the lower left of the picture and y up; a pixel's
// centre is at (x + 0.5, y + 0.5). Edges are smoothed over one pixel from the shape's exact
// distance, so pictures stay clean at whatever scale they are painted.
class ShapePainter {
public:
    ShapePainter(int width, int height, Color background = Color::Clear());

    int Width() const { return _image.Width(); }
    int Height() const { return _image.Height(); }

    void FillCircle(glm::vec2 centre, float radius, Color color);
    void StrokeCircle(glm::vec2 centre, float radius, float width, Color color);
    void FillPolygon(std::span<const glm::vec2> outline, Color color);
    // A closed outline.
    void StrokePolygon(std::span<const glm::vec2> outline, float width, Color color);
    void FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, Color color);
    // A straight stroke with round ends.
    void FillCapsule(glm::vec2 a, glm::vec2 b, float width, Color color);

    const Image& GetImage() const { return _image; }
    Image TakeImage() { return std::move(_image); }

private:
    template <class Distance>
    void Paint(glm::vec2 min, glm::vec2 max, Color color, Distance distance);
    void Blend(int x, int y, Color color, float coverage);

    Image _image;
};

}  // namespace Engine
