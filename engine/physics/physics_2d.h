// Physics2D: line, ray and point queries against the enabled 2D colliders, filtered by layer.
#pragma once

#include <span>

#include <glm/vec2.hpp>

#include "engine/core/object.h"
#include "engine/physics/layer_mask.h"

namespace Engine {

class Collider2D;

struct RaycastHit2D {
    Ref<Collider2D> Collider;
    glm::vec2 Point{0.0f};
    glm::vec2 Normal{0.0f};
    float Distance = 0.0f;  // from the start of the line
    float Fraction = 0.0f;  // of the line's length
    explicit operator bool() const { return Collider.IsAlive(); }
};

// Queries write into the caller's buffer and allocate nothing once the colliders are in place.
// Hits are ordered by distance, one per collider; when the buffer is too small the nearest win.
class Physics2D {
public:
    // A collider that contains the start of a line is hit at distance 0 (on by default).
    static bool QueriesStartInColliders();
    static void SetQueriesStartInColliders(bool on);
    // Trigger colliders take part in queries (on by default).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    static int Linecast(glm::vec2 start, glm::vec2 end, LayerMask mask,
                        std::span<RaycastHit2D> results);
    static RaycastHit2D Linecast(glm::vec2 start, glm::vec2 end, LayerMask mask = LayerMask::All());
    static int Raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask,
                       std::span<RaycastHit2D> results);
    // Colliders containing the point, nearest to the viewer (smallest z) first.
    static int OverlapPointAll(glm::vec2 point, LayerMask mask, std::span<Collider2D*> results);
    static Collider2D* OverlapPoint(glm::vec2 point, LayerMask mask = LayerMask::All());
};

}  // namespace Engine
