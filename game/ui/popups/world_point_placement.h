// Puts a popup's pivot rectangle over a world point, as the map camera shows that point.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine {
class Camera;
class RectTransform;
}  // namespace Engine

namespace Veltra::UI {

// The size of the pivot's parent (the placement area) in canvas units.
glm::vec2 PlacementAreaSize(const Engine::RectTransform& pivot);

// The pivot's parent is anchored at its lower left corner, so the viewport point scaled by the
// area's size is the pivot's anchored position. Without a camera nothing moves.
void PlaceOnWorldPoint(Engine::RectTransform& pivot, glm::vec2 areaSize,
                       const Engine::Camera* camera, glm::vec3 world);

}  // namespace Veltra::UI
