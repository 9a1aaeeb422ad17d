// PullTo: moves an object along an arc onto another, one step a frame in game time. The arc's
// height is fixed when it starts; the target's x and z are followed frame by frame.
#pragma once

#include "engine/tasks/routine.h"

namespace Engine {
class Transform;
}

namespace Veltra::Utilities {

// Ends early when either object is destroyed. Run it with Engine::StartRoutine.
Engine::Routine PullTo(Engine::Transform& source, Engine::Transform& target, float duration,
                       float height, float heightOffset);

}  // namespace Veltra::Utilities
