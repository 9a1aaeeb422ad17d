// Physics3D: gravity, which layers collide, and line and ray casts into the caller's buffer.
//
// The 3-D world steps once per fixed step, after the physics-step scripts and before anything that
// waits for the end of a physics step; trigger enter and exit notifications are delivered right
// after the step. Casts see the poses of the last step (and any body created since).
#pragma once

#include <span>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/physics/layer_mask.h"

namespace Engine {

class Collider;

struct RaycastHit {
    Ref<Engine::Collider> Collider;
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};
    float Distance = 0.0f;  // from the start of the ray or line
    float Fraction = 0.0f;  // of the ray's or line's length
    explicit operator bool() const { return Collider.IsAlive(); }
};

class Physics3D {
public:
    static glm::vec3 Gravity();
    // Refused (and logged) when not finite.
    static bool SetGravity(glm::vec3 gravity);

    // Trigger colliders take part in casts (on by default).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    // Colliders on layers a and b pass through each other (triggers included) when ignored.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // The nearest collider on the line from start to end, on a layer of the mask.
    static RaycastHit Linecast(glm::vec3 start, glm::vec3 end, LayerMask mask = LayerMask::All());
    // Every collider on the line, nearest first, one hit each; when the buffer is too small the
    // nearest win. Allocates nothing.
    static int Linecast(glm::vec3 start, glm::vec3 end, LayerMask mask,
                        std::span<RaycastHit> results);
    // As the line casts, from origin along direction (any length but zero) for maxDistance.
    static RaycastHit Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                              LayerMask mask = LayerMask::All());
    static int Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                       std::span<RaycastHit> results);
};

}  // namespace Engine
