// DrawnPosition: where an object is drawn this frame. A body with interpolation on is drawn
// between its last two steps, so what hangs over it or follows it must use this, not the
// physics pose its transform holds.
#pragma once

#include <glm/vec3.hpp>

namespace Engine {
class GameObject;
}

namespace Veltra::Utilities {

glm::vec3 DrawnPosition(const Engine::GameObject& go);

}  // namespace Veltra::Utilities
