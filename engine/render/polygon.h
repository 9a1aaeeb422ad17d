// Polygon helpers: outlines of common shapes, area, point containment and triangulation.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine::Polygon {

// Positive for counter-clockwise outlines.
float SignedArea(std::span<const glm::vec2> outline);
// Even-odd rule; points on an edge may go either way.
bool Contains(std::span<const glm::vec2> outline, glm::vec2 point);
// Ear clipping of a simple polygon (either winding). Writes index triples into `out` and
// returns false if the outline is degenerate or self-intersecting enough to leave no ear.
bool Triangulate(std::span<const glm::vec2> outline, std::vector<uint32_t>& out);

// Counter-clockwise outlines centred on the origin.
std::vector<glm::vec2> Circle(float radius, int segments = 48);
std::vector<glm::vec2> Rectangle(glm::vec2 size);
std::vector<glm::vec2> RoundedRectangle(glm::vec2 size, float radius, int segmentsPerCorner = 8);
std::vector<glm::vec2> RegularPolygon(float radius, int sides, float startAngleRadians = 0.0f);

}  // namespace Engine::Polygon
