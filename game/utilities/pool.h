// Pool: spawning and despawning through the pool manager for code that does not hold it.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/templates.h"

namespace Veltra::Utilities {

struct Pool {
    // Null (with an error) when the pool manager is not there.
    static Engine::Transform* Spawn(const Engine::Template& target, const glm::vec3& position,
                                    const glm::quat& rotation);
    static void Despawn(Engine::GameObject& target);
    static void Despawn(Engine::Component& target);
};

}  // namespace Veltra::Utilities
