// ArenaFollowCamera: keeps the camera at a fixed offset behind and above its target, looking at
// it, eased so that the view does not jolt with every step.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Engine {
class GameObject;
}

namespace Veltra::Scenes::KitArena {

class ArenaFollowCamera final : public Engine::Behaviour {
    ENGINE_TYPE(Veltra::Scenes::KitArena::ArenaFollowCamera, Engine::Behaviour)
public:
    Engine::Ref<Engine::GameObject> Target;
    glm::vec3 Offset{0.0f, 11.0f, -9.0f};
    glm::vec3 LookOffset{0.0f, 1.0f, 2.5f};
    float Sharpness = 6.0f;  // how fast the camera closes the gap, per second

    // Puts the camera where it ends up, at once.
    void Snap();

protected:
    void LateUpdate() override;
};

}  // namespace Veltra::Scenes::KitArena
