// FollowNode: keeps its object on a node of an animator's pose (a face on the head), turned as
// the node is, with the picture's front (its local -z) where the node looks (+z).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace Engine {
class Animator;
class Transform;
}  // namespace Engine

namespace Veltra::Utilities {

class FollowNode final : public Engine::Behaviour {
    ENGINE_TYPE(Veltra::Utilities::FollowNode, Engine::Behaviour)
public:
    const Engine::Animator* Anim = nullptr;
    const Engine::Transform* Root = nullptr;  // the object the animator's pose is drawn on
    int Node = -1;
    glm::vec3 Offset{0.0f};  // in the node's frame

protected:
    void LateUpdate() override;
};

}  // namespace Veltra::Utilities
