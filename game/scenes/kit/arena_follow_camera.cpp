// The follow camera's easing.
#include "game/scenes/kit/arena_follow_camera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/utilities/drawn_position.h"

namespace Veltra::Scenes::KitArena {

// Places the camera at a fixed offset from its target's drawn position, either at once or eased
// after each frame's updates. Both ways share the same goal and rotation, so easing after a snap
// starts without a jump.
void ArenaFollowCamera::Snap() {
    if (const Engine::GameObject* target = Target.Get()) {
        const glm::vec3 at = Utilities::DrawnPosition(*target);
        GetTransform().SetPosition(at + Offset);
        GetTransform().SetRotation(
            glm::quatLookAtLH(glm::normalize(LookOffset - Offset), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

void ArenaFollowCamera::LateUpdate() {
    const Engine::GameObject* target = Target.Get();
    if (target == nullptr) {
        return;
    }
    // Follows the target as drawn: its physics pose would jitter against the picture.
    const glm::vec3 wanted = Utilities::DrawnPosition(*target) + Offset;
    // Exponential easing keeps the pace independent of frame rate: at sharpness 6, one step of
    // 1/30 s closes about 18% of the gap, as do two of 1/60 s.
    const float k = 1.0f - std::exp(-Sharpness * static_cast<float>(Engine::Time::DeltaTime()));
    Engine::Transform& t = GetTransform();
    t.SetPosition(t.Position() + (wanted - t.Position()) * k);
    // Depends on the offsets alone, which must differ for the direction to exist.
    t.SetRotation(
        glm::quatLookAtLH(glm::normalize(LookOffset - Offset), glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace Veltra::Scenes::KitArena
