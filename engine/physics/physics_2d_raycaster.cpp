// Physics2DRaycaster.
#include "engine/physics/physics_2d_raycaster.h"

#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace Engine {

// Finds the 2D colliders beneath a screen position and reports them to the event system. Raycast
// needs an active camera on the same object and a position inside its pixel rectangle; it follows
// the camera's ray to the plane z = 0, queries Physics2D there and appends one result per
// collider. The results carry distance and sorting values but are not sorted by them here, and
// entries already in the vector stay.
int Physics2DRaycaster::Priority() const {
    const Camera* camera = GetComponent<Camera>();
    // Rounds to the nearest whole number, so depths 1.2 and 1.4 share priority 1.
    return camera != nullptr ? static_cast<int>(std::lround(camera->Depth())) : 0;
}

void Physics2DRaycaster::Raycast(glm::vec2 screenPosition,
                                 std::vector<RaycastResult>& results) const {
    const Camera* camera = GetComponent<Camera>();
    if (camera == nullptr || !camera->IsActiveAndEnabled()) {
        return;
    }
    const glm::vec4 rect = camera->PixelRect();
    // The right and top edges are excluded: in a rectangle from 0 with width 800, x = 799.5 is
    // inside and 800 is not, so two cameras side by side do not both take the shared edge.
    if (screenPosition.x < rect.x || screenPosition.y < rect.y ||
        screenPosition.x >= rect.x + rect.z || screenPosition.y >= rect.y + rect.w) {
        return;
    }
    const Ray ray = camera->ScreenPointToRay(screenPosition);
    glm::vec3 onPlane = ray.Origin;
    // Solves Origin.z + t * Direction.z = 0: from z = -10 with Direction.z = 1, t is 10. A ray
    // almost parallel to the plane would divide by nearly zero, so its origin is used instead.
    if (std::abs(ray.Direction.z) > 1e-6f) {
        onPlane = ray.GetPoint(-ray.Origin.z / ray.Direction.z);
    }
    // Room for 64 colliders without a heap allocation; if more overlap, those with the smallest z
    // are kept.
    std::array<Collider2D*, 64> found{};
    const int count = Physics2D::OverlapPointAll({onPlane.x, onPlane.y}, _mask, found);
    const glm::vec3 cameraPosition = camera->GetTransform().Position();
    for (int i = 0; i < count; ++i) {
        Collider2D& collider = *found[static_cast<size_t>(i)];
        GameObject& object = collider.GetGameObject();
        RaycastResult hit;
        hit.Object = &object;
        hit.Module = this;
        const float z = collider.GetTransform().Position().z;
        hit.WorldPosition = {onPlane.x, onPlane.y, z};
        // Measured along z alone: a camera at -10 and a collider at 2 give 12.
        hit.Distance = z - cameraPosition.z;
        if (const Renderer* renderer = object.GetComponent<Renderer>()) {
            hit.SortingLayer = renderer->SortingLayer();
            hit.SortingOrder = renderer->SortingOrder();
        }
        results.push_back(hit);
    }
}

}  // namespace Engine
