// Physics3D: the facade over the current runtime's 3-D world.
#include "engine/physics/physics_3d.h"

#include "engine/core/log.h"
#include "engine/core/vector_math.h"
#include "engine/physics/detail/message.h"
#include "engine/physics/detail/world_3d.h"

namespace Engine {

// Forwards gravity, layer and cast calls to the world that detail::World3D::Get() returns, looked
// up afresh in each call, so no state is kept here. Gravity is checked for finiteness before it is
// handed on. The ray casts are line casts in disguise: RayEnd turns the ray into an end point,
// then CastNearest answers the single-hit forms and Cast fills the caller's buffer.
glm::vec3 Physics3D::Gravity() {
    return detail::World3D::Get().Gravity();
}

bool Physics3D::SetGravity(glm::vec3 gravity) {
    if (!VectorMath::IsFinite(gravity)) {
        Log::Error(detail::Message("[Physics]: gravity (", gravity.x, ", ", gravity.y, ", ",
                                   gravity.z, ") is not finite; refused"));
        return false;
    }
    detail::World3D::Get().SetGravity(gravity);
    return true;
}

bool Physics3D::QueriesHitTriggers() {
    return detail::World3D::Get().QueriesHitTriggers();
}

void Physics3D::SetQueriesHitTriggers(bool on) {
    detail::World3D::Get().SetQueriesHitTriggers(on);
}

void Physics3D::IgnoreLayerCollision(int a, int b, bool ignore) {
    detail::World3D::Get().SetIgnoreLayerCollision(a, b, ignore);
}

bool Physics3D::GetIgnoreLayerCollision(int a, int b) {
    return detail::World3D::Get().IgnoresLayerCollision(a, b);
}

RaycastHit Physics3D::Linecast(glm::vec3 start, glm::vec3 end, LayerMask mask) {
    return detail::World3D::Get().CastNearest(start, end, mask);
}

int Physics3D::Linecast(glm::vec3 start, glm::vec3 end, LayerMask mask,
                        std::span<RaycastHit> results) {
    return detail::World3D::Get().Cast(start, end, mask, results);
}

namespace {

// Normalizing drops the direction's length, so only maxDistance sets how far the ray goes: origin
// (1, 0, 0), direction (0, 0, 5) and maxDistance 10 give the end (1, 0, 10). On false `end` is
// left unwritten and must not be read.
bool RayEnd(glm::vec3 origin, glm::vec3 direction, float maxDistance, glm::vec3& end) {
    const glm::vec3 d = VectorMath::Normalized(direction);
    // An infinite maxDistance is refused as well, because the line queries need an actual end
    // point.
    if (!VectorMath::IsFinite(origin) || d == glm::vec3(0.0f) || !std::isfinite(maxDistance) ||
        maxDistance <= 0.0f) {
        return false;
    }
    end = origin + d * maxDistance;
    return true;
}

}  // namespace

RaycastHit Physics3D::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                              LayerMask mask) {
    glm::vec3 end;
    // A ray that RayEnd rejects counts as a miss and is not logged, unlike a refused gravity.
    if (!RayEnd(origin, direction, maxDistance, end)) {
        return {};
    }
    return detail::World3D::Get().CastNearest(origin, end, mask);
}

int Physics3D::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                       std::span<RaycastHit> results) {
    glm::vec3 end;
    if (!RayEnd(origin, direction, maxDistance, end)) {
        return 0;
    }
    return detail::World3D::Get().Cast(origin, end, mask, results);
}

}  // namespace Engine
