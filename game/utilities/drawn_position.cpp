// The drawn position: the body's interpolated pose where it has one.
#include "game/utilities/drawn_position.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace Veltra::Utilities {

glm::vec3 DrawnPosition(const Engine::GameObject& go) {
    if (const auto* body = go.GetComponent<Engine::Rigidbody>()) {
        return body->InterpolatedPosition();
    }
    return go.GetTransform().Position();
}

}  // namespace Veltra::Utilities
