// A tween of a canvas group's alpha, run as a routine on the group.
#pragma once

#include <functional>

#include "engine/tasks/routine.h"

namespace Engine {

class CanvasGroup;

// Moves the alpha linearly from its current value to `to` over `duration` seconds (of game
// time, or real time when `unscaled`), then calls `onComplete`. Stops with the group; stopping
// the handle leaves the alpha where it is.
RoutineHandle TweenAlpha(CanvasGroup& group, float to, float duration, bool unscaled = false,
                         std::function<void()> onComplete = nullptr);

}  // namespace Engine
